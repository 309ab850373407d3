#version 120
// Light 0 per pixel: ambient, diffuse and a Blinn highlight with the material's colours.
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 halfway = normalize(toLight - normalize(eyePosition));
    float diffuse = max(dot(n, toLight), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), gl_FrontMaterial.shininess) : 0.0;
    vec4 col = gl_FrontLightModelProduct.sceneColor + gl_FrontLightProduct[0].ambient
             + gl_FrontLightProduct[0].diffuse * diffuse + gl_FrontLightProduct[0].specular * specular;
    gl_FragData[0] = vec4(col.rgb, 1.0);
    gl_FragData[1] = vec4(n * 0.5 + 0.5, length(eyePosition) * 0.001);
}
