#version 120
// Dusk light on the three rock layers: grass low, rock on the flanks and middle heights, snow
// on the tops. A low sun from the side brings out the relief; far ground sinks into the haze.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
varying vec3 eyePosition;
varying vec3 worldNormal;
varying float height;

vec3 layer(sampler2D tex, vec2 uv)
{
    // The textures are soft: stretch their contrast about mid grey.
    return clamp((texture2D(tex, uv).rgb - 0.45) * 1.8 + 0.45, 0.0, 1.0);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(worldNormal);
    float steep = 1.0 - n.y;
    float rock = clamp(smoothstep(30.0, 80.0, height) + steep * 1.5, 0.0, 1.0);
    float snow = smoothstep(130.0, 175.0, height) * (1.0 - steep);
    vec3 ground = mix(layer(tex0, uv), layer(tex1, uv), rock);
    ground = mix(ground, layer(tex2, uv), snow);
    vec3 sun = normalize(vec3(-0.75, 0.4, 0.52));
    float lit = max(dot(n, sun), 0.0);
    vec3 col = ground * (vec3(1.15, 0.66, 0.4) * lit + vec3(0.13, 0.14, 0.26));
    float haze = 1.0 - exp(-length(eyePosition) * 0.0012);
    col = mix(col, vec3(0.36, 0.22, 0.28), haze);
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, length(eyePosition) * 0.001);
}
