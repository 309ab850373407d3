#version 120
// Edges from the normals: where neighbouring normals part, a bright line is drawn over the
// colour.
uniform sampler2D colorMap;
uniform sampler2D normalMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 dx = vec2(0.0012, 0.0), dy = vec2(0.0, 0.002);
    vec3 n = texture2D(normalMap, uv).rgb;
    vec3 a = texture2D(normalMap, uv + dx).rgb;
    vec3 b = texture2D(normalMap, uv + dy).rgb;
    float edge = clamp((length(n - a) + length(n - b)) * 2.0, 0.0, 1.0);
    vec3 col = texture2D(colorMap, uv).rgb;
    gl_FragData[0] = vec4(col + edge * vec3(0.5, 0.8, 1.0), 1.0);
}
