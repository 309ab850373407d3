#version 120
// Adds a light buffer (tex1) onto the picture (tex0).
uniform sampler2D tex0;
uniform sampler2D tex1;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragData[0] = vec4(texture2D(tex0, uv).rgb + texture2D(tex1, uv).rgb, 1.0);
}
