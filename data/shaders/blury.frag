#version 120
// Spreads the glow vertically and lays it over the sharp picture in the tunnel's colour.
uniform sampler2D colorMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 d = vec2(0.0, 0.007);
    vec4 c = texture2D(colorMap, uv);
    float glow = c.a * 0.3
               + (texture2D(colorMap, uv + d).a + texture2D(colorMap, uv - d).a) * 0.22
               + (texture2D(colorMap, uv + 2.5 * d).a + texture2D(colorMap, uv - 2.5 * d).a) * 0.13;
    gl_FragData[0] = vec4(c.rgb + glow * vec3(0.9, 0.45, 1.2), 1.0);
}
