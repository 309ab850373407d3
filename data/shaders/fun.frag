#version 120
// Colour cycling over a picture: hue bands that drift with the song time.
uniform sampler2D colorMap;
uniform float timer;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 c = texture2D(colorMap, uv).rgb;
    vec3 tint = 0.5 + 0.5 * cos(6.2832 * (uv.y + timer * 0.1) + vec3(0.0, 2.1, 4.2));
    gl_FragData[0] = vec4(c * tint, 1.0);
}
