#version 120
// Exposure, bloom, swirl and grain for the intro and the tower. warp turns the picture about
// its centre, most at the edges (positive one way, negative the other); noise adds grain and,
// as it grows, torn lines; exposure maps the sharp picture plus its blur through a soft film
// curve. Where nothing was drawn (the target's clear black) the sky shows: dusk in the intro,
// night with stars from 13 s on.
uniform sampler2D colorMap;
uniform sampler2D blurMap;
uniform float warp;
uniform float noise;
uniform float exposure;
uniform float timer;

// A hash without sines (they are slow in software): fractions of scaled coordinates mixed.
float hash(vec2 p)
{
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

vec3 sky(vec2 uv)
{
    float up = clamp(uv.y * 1.6 - 0.45, 0.0, 1.0);
    if (timer < 13.0)
        return mix(vec3(0.62, 0.3, 0.28), vec3(0.07, 0.08, 0.2), sqrt(up));
    vec2 cell = floor(uv * vec2(320.0, 180.0));
    float star = step(0.996, hash(cell)) * (0.5 + 0.5 * sin(timer * 3.0 + hash(cell.yx) * 40.0));
    return mix(vec3(0.05, 0.06, 0.12), vec3(0.0, 0.0, 0.02), up) + star * 0.5;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 p = uv - 0.5;
    float angle = warp * 0.0065 * dot(p, p);
    float s = sin(angle), c = cos(angle);
    p = vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    // Torn lines: whole rows slide sideways as the noise grows.
    if (noise > 0.0) {
        float row = floor(uv.y * 90.0);
        float tear = step(1.0 - noise * 0.012, hash(vec2(row, floor(timer * 24.0))));
        p.x += tear * (hash(vec2(row, timer * 13.0)) - 0.5) * 0.06;
    }
    uv = p + 0.5;

    vec3 sharp = texture2D(colorMap, uv).rgb;
    vec3 glow = texture2D(blurMap, uv).rgb;
    vec3 hdr = sharp + glow * (0.2 + exposure * 0.14);
    vec3 col = vec3(1.0) - exp(-hdr * exposure);
    if (dot(sharp, vec3(1.0)) == 0.0)
        col += sky(uv);
    if (noise > 0.0)
        col += (hash(gl_FragCoord.xy + fract(timer * 7.13) * 517.0) - 0.5) * noise * 0.012;
    gl_FragData[0] = vec4(col, 1.0);
}
