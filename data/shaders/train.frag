#version 120
// Neon tunnel: surfaces take the material colour, lit by a cold light from the viewer and by
// light bands that sweep toward the viewer with the song time ("timer"); the normal goes to
// the second target for the outline pass.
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
    vec3 base = gl_FrontMaterial.diffuse.rgb;
    vec3 col = base * (0.25 + 0.75 * facing) + vec3(0.6, 0.2, 0.9) * bands * 0.6;
    col *= exp(-dist * 0.004);
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, dist * 0.001);
}
