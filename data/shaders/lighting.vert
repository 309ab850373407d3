#version 120
// Per-pixel lighting: eye-space position and normal for the fragment stage.
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    eyePosition = (gl_ModelViewMatrix * gl_Vertex).xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
