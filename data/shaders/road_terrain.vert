#version 120
// Road landscape: a flat corridor along the track (x = 0, rails at y = 4) between mountains.
// The land runs toward -z with the track, 200 units per second ("timer" is the song time).
// The height and its slope come from one evaluation (the derivatives are worked out by hand):
// vertices are shaded on one thread, so every sine counts.
uniform float timer;
varying vec4 surface; // texture coordinate, height, how much of the ground shows through the fog
varying vec3 normal;  // in the world

// Height, d/dx and d/dz of the land at p (world x, z along the moving land).
vec3 land(vec2 p)
{
    float side = abs(p.x);
    float sideSign = p.x < 0.0 ? -1.0 : 1.0;
    float bend = 0.006 * p.y + 2.0 * sin(0.004 * p.x);
    float a2 = 0.017 * p.y + 0.009 * p.x;
    float c1 = 70.0 * cos(bend), c2 = 35.0 * cos(a2);
    float ridges = 70.0 * sin(bend) + 35.0 * sin(a2);
    vec2 ridgesSlope = vec2(c1 * 0.008 * cos(0.004 * p.x) + c2 * 0.009, c1 * 0.006 + c2 * 0.017);
    float mountain = 20.0 + side * 0.45 + ridges;
    vec2 mountainSlope = ridgesSlope + vec2(0.45 * sideSign, 0.0);
    float u = clamp((side - 40.0) / 220.0, 0.0, 1.0);
    float rise = u * u * (3.0 - 2.0 * u);
    float riseSlope = 6.0 * u * (1.0 - u) / 220.0 * sideSign;
    float h = 2.5 + rise * (mountain - 2.5);
    vec2 slope = rise * mountainSlope + vec2(riseSlope * (mountain - 2.5), 0.0);
    return vec3(h, slope);
}

void main()
{
    vec4 v = gl_Vertex;
    vec2 p = vec2(v.x - 500.0, v.z - 500.0 + timer * 200.0);
    // Beyond 800 units the land is lost in the white fog, its ink outlines too: it stays flat,
    // which spares both the height maths and the pixels of mountains no one can see.
    v.y = 2.5;
    vec3 h = vec3(2.5, 0.0, 0.0);
    float dist = length((gl_ModelViewMatrix * v).xyz);
    if (dist < 840.0) {
        h = land(p);
        v.y = h.x;
        dist = length((gl_ModelViewMatrix * v).xyz);
        if (dist > 800.0) {
            h = vec3(2.5, 0.0, 0.0);
            v.y = h.x;
        }
    }
    normal = normalize(vec3(-h.y, 1.0, -h.z));
    surface = vec4(p * 0.02, h.x, exp(-gl_Fog.density * gl_Fog.density * dist * dist));
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
