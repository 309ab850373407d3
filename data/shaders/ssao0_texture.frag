#version 120
// Ink on paper: creases and silhouettes, found where the normals or the depth (normal alpha)
// change between neighbours, darken the colour.
uniform sampler2D colorMap;
uniform sampler2D normalMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 dx = vec2(0.0011, 0.0), dy = vec2(0.0, 0.0019);
    vec4 n = texture2D(normalMap, uv);
    vec4 a = texture2D(normalMap, uv + dx);
    vec4 b = texture2D(normalMap, uv - dy);
    float crease = length(n.rgb - a.rgb) + length(n.rgb - b.rgb);
    float depthStep = abs(n.a - a.a) + abs(n.a - b.a);
    float ink = clamp(crease * 1.5 + depthStep * 40.0, 0.0, 1.0);
    vec3 col = texture2D(colorMap, uv).rgb * (1.0 - 0.8 * ink);
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(col, 1.0);
}
