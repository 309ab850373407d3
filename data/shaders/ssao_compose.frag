#version 120
// Darkens the picture (colorMap) by the occlusion (occlusionMap).
uniform sampler2D colorMap;
uniform sampler2D occlusionMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragData[0] = vec4(texture2D(colorMap, uv).rgb * texture2D(occlusionMap, uv).r, 1.0);
}
