#version 120
// Intro landscape: the flat grid raised into a valley between mountains, with an embankment
// along the track (x = 200, rails at y = 50) so the train runs on ground, not in the air.
varying vec3 eyePosition;
varying vec3 worldNormal;
varying float height;

float hills(vec2 p)
{
    float across = abs(p.x - 200.0);
    float valley = -28.0 + 7.0 * sin(p.y * 0.009 + p.x * 0.013) + 4.0 * sin(p.y * 0.023 - 1.0);
    float ridges = sin(p.x * 0.021 + 1.3) * cos(p.y * 0.011) * 45.0
                 + sin(p.y * 0.017 + p.x * 0.007) * 30.0
                 + sin(p.x * 0.053 + p.y * 0.041) * 9.0;
    float mountains = valley + max(across - 105.0, 0.0) * 1.25
                    + ridges * smoothstep(90.0, 200.0, across);
    // The embankment: level under the ballast, its flanks falling 2.6 per unit to the valley.
    float bank = 48.4 - max(across - 4.0, 0.0) * 2.6;
    return max(bank, mountains);
}

void main()
{
    vec4 v = gl_Vertex;
    v.y = hills(v.xz);
    vec3 n = normalize(vec3(hills(v.xz - vec2(2.0, 0.0)) - hills(v.xz + vec2(2.0, 0.0)), 4.0,
                            hills(v.xz - vec2(0.0, 2.0)) - hills(v.xz + vec2(0.0, 2.0))));
    height = v.y;
    eyePosition = (gl_ModelViewMatrix * v).xyz;
    worldNormal = n; // the grid is drawn untranslated: its frame is the world's
    gl_TexCoord[0] = gl_MultiTexCoord0 * 3.0;
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
