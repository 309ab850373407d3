#version 120
// Paper and ink: the rock textures washed out to pale paper, shaded softly, with contour lines
// every 12 units of height drawn as thin ink, all fading into the scene's white fog.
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
    float rock = smoothstep(10.0, 60.0, height);
    float snow = smoothstep(110.0, 170.0, height);
    vec3 ground = mix(texture2D(tex0, uv).rgb, texture2D(tex1, uv).rgb, rock);
    ground = mix(ground, texture2D(tex2, uv).rgb, snow);
    float grey = dot(ground, vec3(0.3, 0.5, 0.2));
    vec3 paper = mix(vec3(0.93, 0.91, 0.86), vec3(grey), 0.3);
    float lit = 0.72 + 0.28 * max(dot(n, normalize(vec3(-0.4, 0.8, 0.3))), 0.0);
    float level = height / 12.0;
    float contour = abs(fract(level) - 0.5) * 2.0;
    float ink = 1.0 - smoothstep(0.0, fwidth(level) * 2.0, 1.0 - contour);
    vec3 col = paper * lit * (1.0 - 0.55 * ink * step(4.0, height));
    float dist = length(eyePosition);
    float f = exp(-pow(gl_Fog.density * dist, 2.0));
    col = mix(gl_Fog.color.rgb, col, clamp(f, 0.0, 1.0));
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, dist * 0.001);
}
