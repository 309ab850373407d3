#version 120
// The tower's lamps: surfaces in their material colour, with a glow that pulses up the shaft.
uniform float timer;
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    vec3 n = normalize(eyeNormal);
    float facing = abs(dot(n, normalize(-eyePosition)));
    float pulse = 0.5 + 0.5 * sin(eyePosition.y * 0.3 - timer * 4.0);
    vec3 col = gl_FrontMaterial.ambient.rgb * (0.4 + 0.6 * facing) + gl_FrontMaterial.diffuse.rgb * pulse * 0.3;
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, length(eyePosition) * 0.001);
}
