#version 120
// Dusk light on the three rock layers: grass low, rock on slopes and middle heights, snow on
// the tops; far ground sinks into the evening haze.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying float height;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(eyeNormal);
    float steep = 1.0 - abs(normalize(eyeNormal).y);
    float rock = clamp(smoothstep(35.0, 90.0, height) + steep * 0.8, 0.0, 1.0);
    float snow = smoothstep(140.0, 190.0, height);
    vec3 ground = mix(texture2D(tex0, uv).rgb, texture2D(tex1, uv).rgb, rock);
    ground = mix(ground, texture2D(tex2, uv).rgb, snow);
    // Low sun ahead and to the side, in eye space; a cool sky fill from above.
    vec3 sun = normalize(vec3(0.6, 0.35, -0.7));
    float lit = max(dot(n, sun), 0.0);
    vec3 col = ground * (vec3(1.0, 0.62, 0.38) * lit * 1.1 + vec3(0.16, 0.17, 0.3));
    float haze = 1.0 - exp(-length(eyePosition) * 0.0011);
    col = mix(col, vec3(0.32, 0.22, 0.3), haze);
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, length(eyePosition) * 0.001);
}
