#version 120
// The shaded colour to the first target; normal and distance to the second, from which the
// post pass draws the ink lines.
varying vec3 shade;
varying vec4 normalDistance;
void main()
{
    gl_FragData[0] = vec4(shade, 1.0);
    gl_FragData[1] = normalDistance;
}
