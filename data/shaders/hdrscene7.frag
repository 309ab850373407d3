#version 120
// The ending and the greetings: exposure with bloom from blurMap, grain and a white flash that
// follow noise (the flash falls off faster than the grain), and the fade to black. Where
// nothing was drawn in the greetings (from 94.2 s) a night sky shows.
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
    vec3 sharp = texture2D(colorMap, uv).rgb;
    vec3 hdr = sharp + texture2D(blurMap, uv).rgb * 0.5;
    vec3 col = vec3(1.0) - exp(-hdr * exposure * 4.0);
    if (timer > 94.2 && dot(sharp, vec3(1.0)) == 0.0)
        col = mix(vec3(0.07, 0.08, 0.16), vec3(0.01, 0.01, 0.04), uv.y);
    float grain = hash(uv * 613.0 + fract(timer * 5.31)) - 0.5;
    float flash = noise * noise;
    col += flash * flash * 0.8 + grain * noise * 0.12;
    gl_FragData[0] = vec4(col * fade, 1.0);
}
