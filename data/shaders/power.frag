#version 120
// Contrast by a power curve: exponent above 1 deepens the shadows.
uniform sampler2D colorMap;
uniform float exponent;
void main()
{
    vec3 c = texture2D(colorMap, gl_TexCoord[0].st).rgb;
    gl_FragData[0] = vec4(pow(max(c, vec3(0.0)), vec3(max(exponent, 0.01))), 1.0);
}
