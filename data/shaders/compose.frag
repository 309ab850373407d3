#version 120
// Joins the title layer (tex0, premultiplied over black) and the picture (tex1) with the fade
// level: 0 is black and 1 the full picture, on a curve that opens quickly from black; below 0
// the picture burns out to white, reaching it at -0.5.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform float fade;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 picture = texture2D(tex1, uv).rgb;
    vec3 title = texture2D(tex0, uv).rgb;
    float closed = 1.0 - clamp(fade, 0.0, 1.0);
    vec3 col = picture * (1.0 - closed * closed * closed);
    col = mix(col, vec3(1.0), clamp(-fade * 2.0, 0.0, 1.0));
    gl_FragData[0] = vec4(col + title, 1.0);
}
