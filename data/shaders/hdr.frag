#version 120
// Exposure, bloom, swirl and grain. warp turns the picture about its centre, most at the
// edges (positive one way, negative the other); noise adds grain and torn lines; exposure
// maps the sharp picture plus its blur through a soft film curve.
uniform sampler2D colorMap;
uniform sampler2D blurMap;
uniform float warp;
uniform float noise;
uniform float exposure;
uniform float timer;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 p = uv - 0.5;
    float r = length(p);
    float angle = warp * 0.004 * r * r * 4.0;
    float s = sin(angle), c = cos(angle);
    p = vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    // Torn lines: whole rows slide sideways as the noise grows.
    float row = floor(uv.y * 90.0);
    float tear = step(1.0 - noise * 0.02, hash(vec2(row, floor(timer * 24.0))));
    p.x += tear * (hash(vec2(row, timer)) - 0.5) * 0.08;
    uv = p + 0.5;

    vec3 sharp = texture2D(colorMap, uv).rgb;
    vec3 glow = texture2D(blurMap, uv).rgb;
    vec3 hdr = sharp + glow * 0.6;
    vec3 col = vec3(1.0) - exp(-hdr * exposure);
    float grain = hash(uv * 731.0 + fract(timer * 7.13)) - 0.5;
    col += grain * noise * 0.015;
    gl_FragData[0] = vec4(col, 1.0);
}
