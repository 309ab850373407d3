#version 120
// The tunnel's geometry: eye-space position and normal, and the world depth along the track.
varying vec3 eyePosition;
varying vec3 eyeNormal;
void main()
{
    eyePosition = (gl_ModelViewMatrix * gl_Vertex).xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
