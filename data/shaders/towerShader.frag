#version 120
// The tower's lamps: the shaded colour with a glow that pulses with distance and song time.
uniform float timer;
varying vec3 shade;
varying vec4 normalDistance;
void main()
{
    float pulse = 0.5 + 0.5 * sin(normalDistance.w * 300.0 - timer * 4.0);
    gl_FragData[0] = vec4(shade * (0.7 + 0.5 * pulse), 1.0);
    gl_FragData[1] = normalDistance;
}
