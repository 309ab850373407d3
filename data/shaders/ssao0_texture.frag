#version 120
// Ink on paper: creases and silhouettes, found where the normal or the distance (normal alpha)
// changes toward the diagonal neighbour, darken the colour. One neighbour on the diagonal sees
// edges of every direction with the fewest reads. Both targets get the result.
uniform sampler2D colorMap;
uniform sampler2D normalMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 col = texture2D(colorMap, uv).rgb;
    // White with nothing to ink: the road scenes' empty fog. Its edges are inked from the
    // neighbour's side.
    if (col == vec3(1.0)) {
        gl_FragData[0] = vec4(col, 1.0);
        gl_FragData[1] = vec4(col, 1.0);
        return;
    }
    vec4 n = texture2D(normalMap, uv);
    vec4 a = texture2D(normalMap, uv + vec2(0.0011, -0.0019));
    vec4 change = abs(n - a);
    float ink = clamp((change.r + change.g + change.b) * 1.6 + change.a * 25.0, 0.0, 1.0);
    col *= 1.0 - 0.8 * ink;
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(col, 1.0);
}
