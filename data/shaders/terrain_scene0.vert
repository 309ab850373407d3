#version 120
// Intro landscape: the flat grid raised into a valley between mountains, with an embankment
// along the track (x = 200, rails at y = 50) so the train runs on ground, not in the air.
// Height and slope come from one evaluation (derivatives worked out by hand): vertices are
// shaded on one thread, so every sine counts.
varying vec4 surface; // texture coordinate, height, distance from the eye
varying vec3 normal;  // in the world: the grid is drawn untranslated

// A smooth maximum would blur the embankment's edge; the plain one keeps it crisp, and its
// slope is the slope of whichever side is higher.
vec3 hills(vec2 p)
{
    float across = abs(p.x - 200.0);
    float acrossSign = p.x < 200.0 ? -1.0 : 1.0;
    float a1 = p.y * 0.009 + p.x * 0.013, a2 = p.y * 0.023 - 1.0;
    float valley = -28.0 + 7.0 * sin(a1) + 4.0 * sin(a2);
    vec2 valleySlope = vec2(7.0 * 0.013 * cos(a1), 7.0 * 0.009 * cos(a1) + 4.0 * 0.023 * cos(a2));
    float b1x = p.x * 0.021 + 1.3, b1y = p.y * 0.011;
    float b2 = p.y * 0.017 + p.x * 0.007, b3 = p.x * 0.053 + p.y * 0.041;
    float s1 = sin(b1x), k1 = cos(b1y);
    float ridges = 45.0 * s1 * k1 + 30.0 * sin(b2) + 9.0 * sin(b3);
    vec2 ridgesSlope = vec2(45.0 * 0.021 * cos(b1x) * k1 + 30.0 * 0.007 * cos(b2) + 9.0 * 0.053 * cos(b3),
                            -45.0 * 0.011 * s1 * sin(b1y) + 30.0 * 0.017 * cos(b2) + 9.0 * 0.041 * cos(b3));
    float u = clamp((across - 90.0) / 110.0, 0.0, 1.0);
    float weight = u * u * (3.0 - 2.0 * u);
    float weightSlope = 6.0 * u * (1.0 - u) / 110.0 * acrossSign;
    float climb = max(across - 105.0, 0.0);
    float mountains = valley + climb * 1.25 + ridges * weight;
    vec2 mountainsSlope = valleySlope + ridgesSlope * weight
                        + vec2((climb > 0.0 ? 1.25 * acrossSign : 0.0) + ridges * weightSlope, 0.0);
    // The embankment: level under the ballast, its flanks falling 2.6 per unit to the valley.
    float bank = 48.4 - max(across - 4.0, 0.0) * 2.6;
    vec2 bankSlope = vec2(across > 4.0 ? -2.6 * acrossSign : 0.0, 0.0);
    return bank > mountains ? vec3(bank, bankSlope) : vec3(mountains, mountainsSlope);
}

void main()
{
    vec4 v = gl_Vertex;
    vec3 h = hills(v.xz);
    v.y = h.x;
    normal = normalize(vec3(-h.y, 1.0, -h.z));
    vec4 eye = gl_ModelViewMatrix * v;
    surface = vec4(gl_MultiTexCoord0.st * 3.0, h.x, length(eye.xyz));
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
