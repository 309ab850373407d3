// Pass-through stand-ins for the show's GLSL stages, for the benchmark: a stand-in keeps what
// the show's calls and render targets see of the real stage (its uniform names, types and
// array lengths, all in use, and the fragment outputs it writes) and does the least work
// behind them.
//
// A vertex stand-in transforms the vertex as fixed function does (ftransform) and passes
// texture set 0 and the colour on; a fragment stand-in writes the first 2D sampler read at
// texture set 0, or the interpolated colour, to every output the real stage writes. The
// other uniforms are folded into the result at a scale that leaves it unchanged, so they stay
// active; extra samplers are kept by asking their size (GL_EXT_gpu_shader4), not read.
// Stand-ins are plain text: CPU only, no OpenGL.
#pragma once

#include <set>
#include <string>
#include <vector>

// One uniform as a stage declares it at global scope.
struct PassThroughUniform {
    std::string type; // as written: "float", "vec3", "sampler2D", a struct's name...
    std::string name;
    int arrayLength; // 0 for a single value
};

// The uniforms a GLSL source declares at global scope, in order. Comments and preprocessor
// lines are skipped; an initialiser is dropped; "uniform float a, b[2];" gives two.
std::vector<PassThroughUniform> passThrough_uniforms(const std::string& source);

// The highest gl_FragData index the source writes, -1 when it writes gl_FragColor or neither.
int passThrough_lastFragData(const std::string& source);

// The stand-in of a vertex or fragment stage. keep names the uniforms to carry over (the real
// program's active ones, so unused declarations stay unused); null carries over every
// declared uniform. Uniforms of a type the stand-in cannot use (a struct) are left out.
std::string passThrough_vertexSource(
    const std::string& realSource, const std::set<std::string>* keep);
std::string passThrough_fragmentSource(
    const std::string& realSource, const std::set<std::string>* keep);
