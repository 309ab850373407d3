#version 120
// The shaded colour to the first target; normal and distance to the second, for the outline.
// "timer" moves the light bands (the vertex stage uses it; declared here as well, so both
// stages agree on it).
uniform float timer;
varying vec3 shade;
varying vec4 normalDistance;
void main()
{
    gl_FragData[0] = vec4(shade, 1.0);
    gl_FragData[1] = normalDistance;
}
