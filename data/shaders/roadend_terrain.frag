#version 120
// Paper and ink: the rock textures washed out to pale paper, shaded softly, with contour lines
// every 12 units of height drawn as thin ink, all fading into the scene's white fog.
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D tex2;
varying vec4 surface; // texture coordinate, height, how much of the ground shows through the fog
varying vec3 normal;

void main()
{
    float height = surface.z;
    float clear = surface.w;
    vec3 n = normalize(normal);
    // Ground lost in the fog is plain paper; the textures are read only where they show, and
    // the upper layers only above the corridor.
    float grey = 0.62;
    if (clear > 0.04) {
        vec3 ground = texture2D(tex0, surface.xy).rgb;
        if (height > 10.0)
            ground = mix(ground, texture2D(tex1, surface.xy).rgb, smoothstep(10.0, 60.0, height));
        if (height > 110.0)
            ground = mix(ground, texture2D(tex2, surface.xy).rgb, smoothstep(110.0, 170.0, height));
        grey = mix(grey, dot(ground, vec3(0.3, 0.5, 0.2)), clear);
    }
    float lit = 0.78 + 0.25 * max(dot(n, vec3(-0.43, 0.86, 0.28)), 0.0);
    float level = height / 12.0;
    float contour = 1.0 - abs(fract(level) - 0.5) * 2.0;
    float ink = 1.0 - smoothstep(0.0, fwidth(level) * 2.0, contour);
    vec3 col = mix(vec3(0.95, 0.93, 0.88), vec3(grey), 0.25) * lit * (1.0 - 0.55 * ink * step(4.0, height));
    gl_FragData[0] = vec4(mix(gl_Fog.color.rgb, col, clear), 1.0);
    // The fog's clearness stands in for the distance: it falls as the ground recedes.
    gl_FragData[1] = vec4(n * 0.5 + 0.5, 1.0 - clear);
}
