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

// A hash without sines (they are slow in software): fractions of scaled coordinates mixed.
float hash(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 sharp = texture2D(colorMap, uv).rgb;
    vec3 hdr = sharp + texture2D(blurMap, uv).rgb * 0.5;
    vec3 col = vec3(1.0) - exp(-hdr * exposure * 4.0);
    if (timer > 94.2 && dot(sharp, vec3(1.0)) == 0.0)
        col = mix(vec3(0.07, 0.08, 0.16), vec3(0.01, 0.01, 0.04), uv.y);
    if (noise > 0.0) {
        float grain = hash(gl_FragCoord.xy + fract(timer * 5.31) * 613.0) - 0.5;
        float flash = noise * noise;
        col += flash * flash * 0.8 + grain * noise * 0.12;
    }
    gl_FragData[0] = vec4(col * fade, 1.0);
}
