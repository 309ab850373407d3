#version 120
// Dusk light on the three rock layers: grass low, rock on the flanks and middle heights, snow
// on the tops. A low sun from the side brings out the relief; far ground sinks into the haze.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
varying vec4 surface; // texture coordinate, height, distance from the eye
varying vec3 normal;

void main()
{
    vec2 uv = surface.xy;
    float height = surface.z;
    vec3 n = normalize(normal);
    float steep = 1.0 - n.y;
    float rock = clamp(smoothstep(30.0, 80.0, height) + steep * 1.5, 0.0, 1.0);
    float snow = smoothstep(130.0, 175.0, height) * (1.0 - steep);
    vec3 ground = mix(texture2D(tex0, uv).rgb, texture2D(tex1, uv).rgb, rock);
    ground = mix(ground, texture2D(tex2, uv).rgb, snow);
    // The textures are soft: stretch their contrast about mid grey.
    ground = clamp((ground - 0.45) * 1.8 + 0.45, 0.0, 1.0);
    float lit = max(dot(n, vec3(-0.75, 0.4, 0.52)), 0.0);
    vec3 col = ground * (vec3(1.15, 0.66, 0.4) * lit + vec3(0.13, 0.14, 0.26));
    float haze = 1.0 - exp(-surface.w * 0.0012);
    gl_FragData[0] = vec4(mix(col, vec3(0.36, 0.22, 0.28), haze), 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, surface.w * 0.001);
}
