#version 120
// Lit models for the ink-and-paper passes, shaded per vertex (the models are many small
// triangles, so the fragment stage only interpolates): soft paper light on the material's
// colours and the scene's fog where it is white.
varying vec3 shade;
varying vec4 normalDistance; // the normal packed into 0..1 and the distance from the eye

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    float dist = length(eye.xyz);
    // Both faces are lit alike: the light direction is fixed in the eye's frame.
    float lit = 0.45 + 0.55 * abs(dot(n, vec3(-0.29, 0.87, 0.39)));
    vec3 base = gl_FrontMaterial.diffuse.rgb * 0.7 + gl_FrontMaterial.ambient.rgb * 0.3;
    vec3 col = base * lit * 1.2;
    if (gl_Fog.color.r > 0.5)
        col = mix(gl_Fog.color.rgb, col, exp(-gl_Fog.density * gl_Fog.density * dist * dist));
    shade = col;
    normalDistance = vec4(n * 0.5 + 0.5, dist * 0.001);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
