#version 120
// Neon tunnel: surfaces in the material's colour, lit from the viewer, tinted magenta near and
// cyan far, with light bands that sweep toward the viewer with the song time ("timer"); the
// normal and distance go to the second target for the outline pass.
uniform float timer;
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    float dist = length(eyePosition);
    float facing = max(dot(n, normalize(-eyePosition)), 0.0);
    float bands = pow(0.5 + 0.5 * sin(dist * 0.08 + timer * 12.0), 8.0);
    vec3 tint = mix(vec3(1.0, 0.35, 0.85), vec3(0.25, 0.75, 1.0), smoothstep(20.0, 260.0, dist));
    vec3 base = gl_FrontMaterial.diffuse.rgb;
    vec3 col = base * (0.3 + 0.7 * facing) * mix(vec3(1.0), tint, 0.6) + tint * bands * 0.7;
    col *= exp(-dist * 0.003);
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, dist * 0.001);
}
