#version 120
// Keeps the picture sharp and carries a glow beside it: rgb is the centre texel untouched,
// alpha the horizontal blur of the bright parts, which the vertical pass spreads in turn.
uniform sampler2D colorMap;
float bright(vec4 c) { return max(dot(c.rgb, vec3(0.3, 0.5, 0.2)) - 0.35, 0.0); }
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 d = vec2(0.004, 0.0);
    vec4 c = texture2D(colorMap, uv);
    float glow = bright(c) * 0.3
               + (bright(texture2D(colorMap, uv + d)) + bright(texture2D(colorMap, uv - d))) * 0.22
               + (bright(texture2D(colorMap, uv + 2.5 * d)) + bright(texture2D(colorMap, uv - 2.5 * d))) * 0.13;
    gl_FragData[0] = vec4(c.rgb, glow);
}
