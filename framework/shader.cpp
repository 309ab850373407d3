// Shader programs and uniforms, on GLEW's OpenGL 2.0 entry points.
#include "shader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

qrb_shader qrb_shader_table[qrb_shader_tableSize]{};
int32_t qrb_shader_lastHandle = -1;

namespace {

constexpr int shaderExitCode = -1;
constexpr uint32_t maxUniformComponents = 4;

std::string formatLine(const char* fmt, const char* text)
{
    const int length = std::snprintf(nullptr, 0, fmt, text);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::snprintf(line.data(), line.size() + 1, fmt, text);
    return line;
}

[[noreturn]] void failWith(const std::string& message)
{
    std::fputs(message.c_str(), stdout);
    std::exit(shaderExitCode);
}

// Handles that no load returned end the process instead of indexing past the table.
const qrb_shader& entryOf(int32_t handle)
{
    const std::string message = qrb_shader_checkHandle(handle);
    if (!message.empty())
        failWith(message);
    return qrb_shader_table[handle];
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

GLuint compileStage(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    // No length array: the NUL ends the text, handed over exactly as read.
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

std::string qrb_shader_checkLoad(int32_t handle, const char* vertexPath, const char* fragmentPath)
{
    if (handle >= qrb_shader_tableSize)
        return "[!] Maximum amount of shaders reached.\n";
    if (!vertexPath && !fragmentPath)
        return "[!] No files given to function loadShader()\n";
    return "";
}

std::string qrb_shader_checkHandle(int32_t handle)
{
    if (handle >= 0 && handle <= qrb_shader_lastHandle && handle < qrb_shader_tableSize)
        return "";
    char line[64];
    std::snprintf(line, sizeof line, "[!] Invalid shader handle %d\n", static_cast<int>(handle));
    return line;
}

std::string qrb_shader_checkUniformCount(uint32_t count, bool& exits)
{
    exits = false;
    if (count > maxUniformComponents)
        return "[!] The quorbin framework only supports float4\n Any complains? Go to hell.\n";
    if (count == 0) {
        exits = true;
        return "[!] qrb_shader_sendUniformValue was given an invalid count-value check argument 4 "
               "and redo.. *sadface* :(\n";
    }
    return "";
}

char* qrb_shader_tryReadFile(const char* path, std::string& message)
{
    if (!path) {
        message = "[!] Couldn't load shaderfile (null)\n";
        return nullptr;
    }
    const std::string cannotLoad = formatLine("[!] Couldn't load shaderfile %s\n", path);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path, "r"));
    if (!file) {
        message = cannotLoad;
        return nullptr;
    }
    // A directory opens for reading but has no text; its seek end can be any number.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
        message = cannotLoad;
        return nullptr;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        message = cannotLoad;
        return nullptr;
    }
    const long end = std::ftell(file.get());
    if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        message = cannotLoad;
        return nullptr;
    }
    // NOTE: sized in size_t, so length + 1 cannot wrap; a failed allocation is never written.
    const size_t length = static_cast<size_t>(end);
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (!text) {
        message = "[!] Couldn't allocate memory\n";
        return nullptr;
    }
    const size_t got = std::fread(text, 1, length, file.get());
    text[got] = '\0';
    return text;
}

char* qrb_shader_readFile(const char* path)
{
    std::string message;
    char* text = qrb_shader_tryReadFile(path, message);
    if (!text)
        failWith(message);
    return text;
}

int32_t loadShader(const char* vertexPath, const char* fragmentPath)
{
    // NOTE: the counter moves before the checks; a failed load ends the process anyway.
    const int32_t handle = ++qrb_shader_lastHandle;
    const std::string message = qrb_shader_checkLoad(handle, vertexPath, fragmentPath);
    if (!message.empty())
        failWith(message);

    qrb_shader& entry = qrb_shader_table[handle];
    // Both files are read before any OpenGL call; a missing vertex file stops before the other.
    if (vertexPath)
        entry.vertexSource = qrb_shader_readFile(vertexPath);
    if (fragmentPath)
        entry.fragmentSource = qrb_shader_readFile(fragmentPath);

    entry.program = glCreateProgram();
    if (vertexPath)
        entry.vertexShader = compileStage(GL_VERTEX_SHADER, entry.vertexSource);
    if (fragmentPath)
        entry.fragmentShader = compileStage(GL_FRAGMENT_SHADER, entry.fragmentSource);
    if (vertexPath)
        glAttachShader(entry.program, entry.vertexShader);
    if (fragmentPath)
        glAttachShader(entry.program, entry.fragmentShader);
    // Compile and link status are never queried: a GLSL error yields a handle like any other.
    glLinkProgram(entry.program);
    return handle;
}

void qrb_shader_use(int32_t handle)
{
    glUseProgram(entryOf(handle).program);
}

void qrb_shader_disable()
{
    glUseProgram(0);
}

void qrb_shader_sendUniformValue(int32_t handle, const char* name, const float* values,
                                 uint32_t count)
{
    // Looked up anew on every call; -1 (an unknown name) is passed on and OpenGL ignores it.
    const GLint location = glGetUniformLocation(entryOf(handle).program, name);
    bool exits = false;
    const std::string message = qrb_shader_checkUniformCount(count, exits);
    if (exits)
        failWith(message);
    if (!message.empty()) {
        std::fputs(message.c_str(), stdout);
        return;
    }
    switch (count) {
    case 1: glUniform1f(location, values[0]); break;
    case 2: glUniform2f(location, values[0], values[1]); break;
    case 3: glUniform3f(location, values[0], values[1], values[2]); break;
    default: glUniform4f(location, values[0], values[1], values[2], values[3]); break;
    }
}

void qrb_shader_sendUniformInt(int32_t handle, const char* name, int32_t value)
{
    glUniform1i(glGetUniformLocation(entryOf(handle).program, name), value);
}
