#version 120
// Road end landscape: the corridor of the road as the scene before left it, cut by a gorge
// that opens before the last rails (from z -655 on), into which the train falls.
const float timer = 83.5; // the land where the track ends, standing still
varying vec3 eyePosition;
varying vec3 eyeNormal;
varying float height;

float land(vec2 p)
{
    float side = abs(p.x);
    float ridges = sin(p.y * 0.006 + sin(p.x * 0.004) * 2.0) * 70.0
                 + sin(p.y * 0.017 + p.x * 0.009) * 35.0
                 + sin(p.x * 0.041 - p.y * 0.033) * 9.0;
    float rise = smoothstep(40.0, 260.0, side);
    float ground = mix(2.5, 20.0 + side * 0.45 + ridges, rise);
    return ground - smoothstep(-655.0, -600.0, p.y - timer * 200.0) * (ground + 200.0);
}

void main()
{
    vec4 v = gl_Vertex;
    float travel = timer * 200.0;
    vec2 p = vec2(v.x - 500.0, v.z - 500.0 + travel);
    v.y = land(p);
    vec3 n = normalize(vec3(land(p - vec2(3.0, 0.0)) - land(p + vec2(3.0, 0.0)), 6.0,
                            land(p - vec2(0.0, 3.0)) - land(p + vec2(0.0, 3.0))));
    height = v.y;
    eyePosition = (gl_ModelViewMatrix * v).xyz;
    eyeNormal = gl_NormalMatrix * n;
    gl_TexCoord[0] = vec4(p * 0.02, 0.0, 1.0);
    gl_Position = gl_ModelViewProjectionMatrix * v;
}
