// Shader programs: GLSL vertex and fragment sources read from files, compiled and linked through
// GLEW's OpenGL 2.0 entry points, addressed by a handle into a fixed table of 2047 entries.
//
// Handles count from 0 in load order. Entries, their source texts and their OpenGL objects are
// never released: they live until the process ends. Compile and link errors are not reported.
// Uniforms are set by name on every call: the location comes from the handle's program, the
// value goes to the program that is current, so callers make the handle's program current first.
// Errors print to the standard output and end the process with code -1.
#pragma once

#include <cstdint>
#include <string>

#include <GL/glew.h>

// One table entry: the two source texts (heap, NUL-terminated; null for a missing stage),
// the two shader objects (0 for a missing stage) and the program object.
struct qrb_shader {
    char* vertexSource;
    char* fragmentSource;
    GLuint vertexShader;
    GLuint fragmentShader;
    GLuint program;
};

constexpr int qrb_shader_tableSize = 2047;

// The shader table, filled in load order and never emptied.
extern qrb_shader qrb_shader_table[qrb_shader_tableSize];
// The handle of the last program loaded; -1 before the first load.
extern int32_t qrb_shader_lastHandle;

// Reads, compiles and links a program from a vertex and a fragment file (either may be null,
// not both) and returns its handle. A full table, two null paths or an unreadable file print
// their message and end the process with code -1.
int32_t loadShader(const char* vertexPath, const char* fragmentPath);

// Makes the handle's program current.
void qrb_shader_use(int32_t handle);

// Returns drawing to the fixed-function pipeline (no program current).
void qrb_shader_disable();

// Sets the float uniform name (count 1 to 4 components) of the current program, looking its
// location up in the handle's program. Count 0 ends the process with code -1; a count above 4
// prints a message and sets nothing.
void qrb_shader_sendUniformValue(int32_t handle, const char* name, const float* values,
                                 uint32_t count);

// Sets the int (or sampler) uniform name of the current program, located as above.
void qrb_shader_sendUniformInt(int32_t handle, const char* name, int32_t value);

// The file's whole text in a heap buffer that is never freed; a file that cannot be opened or
// a buffer that cannot be taken ends the process with code -1. A directory, or a file whose
// length cannot be found, counts as a file that cannot be opened.
char* qrb_shader_readFile(const char* path);

// What qrb_shader_readFile decides: the text (heap, NUL-terminated), or null with the message
// that it prints before it ends the process.
char* qrb_shader_tryReadFile(const char* path, std::string& message);

// The message that ends a load whose new handle is handle, or "" when it may go on.
std::string qrb_shader_checkLoad(int32_t handle, const char* vertexPath, const char* fragmentPath);

// The message for a handle that no load returned, or "" for a handle of a loaded program.
std::string qrb_shader_checkHandle(int32_t handle);

// The message qrb_shader_sendUniformValue prints for a count, and whether the process ends there.
std::string qrb_shader_checkUniformCount(uint32_t count, bool& exits);
