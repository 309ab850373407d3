#version 120
// Intro landscape: the flat grid raised into hills, with a level shelf along the track
// (x = 200, rails at y = 50) so the train runs on ground, not in the air.
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying float height;

float hills(vec2 p)
{
    float h = sin(p.x * 0.011 + 1.3) * cos(p.y * 0.007) * 60.0
            + sin(p.y * 0.013 + p.x * 0.004) * 40.0
            + sin(p.x * 0.031 + p.y * 0.027) * 12.0
            + sin(p.y * 0.061 - p.x * 0.043) * 5.0;
    float distance = abs(p.x - 200.0);
    float shelf = smoothstep(25.0, 110.0, distance);
    return mix(44.0, 70.0 + h + distance * 0.35, shelf);
}

void main()
{
    vec4 v = gl_Vertex;
    v.y = hills(v.xz);
    vec3 n = normalize(vec3(hills(v.xz - vec2(2.0, 0.0)) - hills(v.xz + vec2(2.0, 0.0)), 4.0,
                            hills(v.xz - vec2(0.0, 2.0)) - hills(v.xz + vec2(0.0, 2.0))));
    height = v.y;
    eyePosition = (gl_ModelViewMatrix * v).xyz;
    eyeNormal = gl_NormalMatrix * n;
    gl_TexCoord[0] = gl_MultiTexCoord0 * 3.0;
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
