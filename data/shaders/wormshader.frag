#version 120
// Soft paper shading of the material's diffuse colour in the scene's fog; the second target
// gets the normal and the distance, from which the post pass draws the ink lines.
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 toLight = normalize(vec3(-0.3, 0.9, 0.4));
    float lit = 0.45 + 0.55 * max(dot(n, toLight), 0.0);
    float rim = pow(1.0 - abs(n.z), 3.0);
    vec3 base = gl_FrontMaterial.diffuse.rgb * 0.7 + gl_FrontMaterial.ambient.rgb * 0.3;
    vec3 col = base * lit * 1.2 + rim * 0.15;
    float dist = length(eyePosition);
    if (gl_Fog.density > 0.0 && gl_Fog.color.r > 0.5) {
        float f = exp(-pow(gl_Fog.density * dist, 2.0));
        col = mix(gl_Fog.color.rgb, col, clamp(f, 0.0, 1.0));
    }
    gl_FragData[0] = vec4(col, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, dist * 0.001);
}
