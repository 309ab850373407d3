#version 120
// The tunnel's geometry, shaded per vertex (boxes, rails and the train are many small
// triangles): surfaces in the material's colour, lit from the viewer, tinted magenta near and
// cyan far, with light bands that sweep toward the viewer with the song time ("timer").
uniform float timer;
varying vec3 shade;
varying vec4 normalDistance; // the normal packed into 0..1 and the distance from the eye
void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    float dist = length(eye.xyz);
    float facing = abs(dot(n, eye.xyz)) / max(dist, 0.001);
    float wave = 0.5 + 0.5 * sin(dist * 0.08 + timer * 12.0);
    float bands = wave * wave;
    bands *= bands;
    bands *= bands;
    vec3 tint = mix(vec3(1.0, 0.35, 0.85), vec3(0.25, 0.75, 1.0), smoothstep(20.0, 260.0, dist));
    vec3 col = gl_FrontMaterial.diffuse.rgb * (0.3 + 0.7 * facing) * mix(vec3(1.0), tint, 0.6)
             + tint * bands * 0.7;
    shade = col * exp(-dist * 0.003);
    normalDistance = vec4(n * 0.5 + 0.5, dist * 0.001);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
