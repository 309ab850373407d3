#version 120
// Wide vertical blur for the glow: four taps, two each side, on a smooth bell.
uniform sampler2D colorMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 d = vec2(0.0, 0.008);
    gl_FragData[0] = (texture2D(colorMap, uv + d) + texture2D(colorMap, uv - d)) * 0.32
                   + (texture2D(colorMap, uv + 2.6 * d) + texture2D(colorMap, uv - 2.6 * d)) * 0.18;
}
