#version 120
// Lit models for the ink-and-paper passes: eye-space position and normal, and the colours the
// model's material set (the current colour tracks the specular one).
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    eyePosition = (gl_ModelViewMatrix * gl_Vertex).xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
