#version 120
// Road end landscape: the corridor of the road as the scene before left it, standing still,
// cut by a gorge that opens before the last rails (from z -655 on), into which the train falls.
// The height and its slope come from one evaluation (the derivatives are worked out by hand):
// vertices are shaded on one thread, so every sine counts.
const float timer = 83.5; // where the road scenes left the land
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
    // The gorge: the ground falls to 200 below zero across z -655 .. -600.
    float g = clamp((p.y - timer * 200.0 + 655.0) / 55.0, 0.0, 1.0);
    float gorge = g * g * (3.0 - 2.0 * g);
    float gorgeSlope = 6.0 * g * (1.0 - g) / 55.0;
    return vec3(h - gorge * (h + 200.0), slope * (1.0 - gorge) - vec2(0.0, gorgeSlope * (h + 200.0)));
}

void main()
{
    vec4 v = gl_Vertex;
    vec2 p = vec2(v.x - 500.0, v.z - 500.0 + timer * 200.0);
    vec3 h = land(p);
    v.y = h.x;
    vec4 eye = gl_ModelViewMatrix * v;
    float dist = length(eye.xyz);
    normal = normalize(vec3(-h.y, 1.0, -h.z));
    surface = vec4(p * 0.02, h.x, exp(-gl_Fog.density * gl_Fog.density * dist * dist));
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
