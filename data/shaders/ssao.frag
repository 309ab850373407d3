#version 120
// Ambient occlusion from the normal buffer (normals in rgb, distance in alpha): neighbours
// that stand closer than the centre and face it darken it. Writes the occlusion as grey.
uniform sampler2D normalMap;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 centre = texture2D(normalMap, uv);
    float occlusion = 0.0;
    for (int i = 0; i < 4; ++i) {
        float a = float(i) * 1.5708 + 0.785;
        vec2 offset = vec2(cos(a), sin(a)) * 0.006;
        vec4 s = texture2D(normalMap, uv + offset);
        occlusion += clamp((centre.a - s.a) * 200.0, 0.0, 1.0) * (1.0 - dot(centre.rgb * 2.0 - 1.0, s.rgb * 2.0 - 1.0));
    }
    float lightLevel = 1.0 - clamp(occlusion * 0.5, 0.0, 1.0);
    gl_FragData[0] = vec4(vec3(lightLevel), 1.0);
}
