#version 120
// Wide horizontal blur for the glow: five bilinear taps, each between two texels.
uniform sampler2D colorMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 d = vec2(0.006, 0.0);
    vec4 c = texture2D(colorMap, uv) * 0.28
           + (texture2D(colorMap, uv + d) + texture2D(colorMap, uv - d)) * 0.22
           + (texture2D(colorMap, uv + 2.4 * d) + texture2D(colorMap, uv - 2.4 * d)) * 0.14;
    gl_FragData[0] = c;
}
