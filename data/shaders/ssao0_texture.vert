#version 120
// Screen quad: positions are already in clip space; every unit shares the quad's coordinates.
void main()
{
    gl_Position = gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
