#version 120
// Exposure with bloom from blurMap, a flash and grain driven by noise, and the fade to black.
uniform sampler2D colorMap;
uniform sampler2D blurMap;
uniform float exposure;
uniform float noise;
uniform float timer;
uniform float fade;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 hdr = texture2D(colorMap, uv).rgb + texture2D(blurMap, uv).rgb * 0.5;
    vec3 col = vec3(1.0) - exp(-hdr * exposure * 4.0);
    float grain = hash(uv * 613.0 + fract(timer * 5.31)) - 0.5;
    col += noise * (0.25 + grain * 0.2);
    gl_FragData[0] = vec4(col * fade, 1.0);
}
