// Pass-through stand-ins for the show's GLSL stages.
#include "passthrough_shaders.h"

#include <cctype>
#include <cstdlib>

namespace {

// Small enough that adding it to a colour or a clip coordinate changes nothing, yet no
// compiler may drop it: a uniform folded in at this scale stays active and costs one
// multiply-add.
constexpr const char* vanishingScale = "1e-30";

std::string stripComments(const std::string& source)
{
    std::string text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n')
                ++i;
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 2;
            text += ' ';
        } else {
            text += source[i++];
        }
    }
    return text;
}

// The text without preprocessor lines; the #version line, if any, goes to version.
std::string stripPreprocessor(const std::string& text, std::string& version)
{
    std::string kept;
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] == '#') {
            if (line.compare(first, 8, "#version") == 0 && version.empty())
                version = line.substr(first);
        } else {
            kept += line;
            kept += '\n';
        }
        lineStart = lineEnd + 1;
    }
    return kept;
}

// The statements at global scope, without their semicolons; function bodies and struct
// bodies are skipped with the text before them.
std::vector<std::string> globalStatements(const std::string& text)
{
    std::vector<std::string> statements;
    std::string current;
    int depth = 0;
    for (char c : text) {
        if (c == '{') {
            if (depth == 0)
                current.clear();
            ++depth;
        } else if (c == '}') {
            if (depth > 0)
                --depth;
            if (depth == 0)
                current.clear();
        } else if (depth == 0) {
            if (c == ';') {
                statements.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
    }
    return statements;
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Words (names, numbers) and single punctuation marks.
std::vector<std::string> tokens(const std::string& statement)
{
    std::vector<std::string> list;
    for (size_t i = 0; i < statement.size();) {
        const char c = statement[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (isWordChar(c)) {
            size_t end = i;
            while (end < statement.size() && isWordChar(statement[end]))
                ++end;
            list.push_back(statement.substr(i, end - i));
            i = end;
        } else {
            list.emplace_back(1, c);
            ++i;
        }
    }
    return list;
}

// "[ N ]" at tokens[i]: the length (-1 when N is no plain number), i moved past it.
int readArrayLength(const std::vector<std::string>& list, size_t& i)
{
    if (i + 2 >= list.size() || list[i] != "[" || list[i + 2] != "]")
        return 0;
    char* end = nullptr;
    const long length = std::strtol(list[i + 1].c_str(), &end, 10);
    i += 3;
    return (*end == '\0' && length > 0) ? static_cast<int>(length) : -1;
}

void parseUniformStatement(
    const std::vector<std::string>& list, std::vector<PassThroughUniform>& out)
{
    size_t i = 1; // past "uniform"
    while (i < list.size() && (list[i] == "highp" || list[i] == "mediump" || list[i] == "lowp"))
        ++i;
    if (i >= list.size())
        return;
    const std::string type = list[i++];
    const int typeArrayLength = readArrayLength(list, i); // "uniform float[4] a;"
    while (i < list.size()) {
        PassThroughUniform uniform {type, list[i++], typeArrayLength};
        if (const int length = readArrayLength(list, i))
            uniform.arrayLength = length;
        // An initialiser runs to the next comma outside parentheses.
        int parens = 0;
        while (i < list.size() && !(parens == 0 && list[i] == ",")) {
            if (list[i] == "(")
                ++parens;
            else if (list[i] == ")")
                --parens;
            ++i;
        }
        out.push_back(uniform);
        ++i; // the comma
    }
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The element the stand-in reads: the last one of an array, since the linker trims an array
// after its last element in use and the show's calls must find the whole array.
std::string reference(const PassThroughUniform& uniform)
{
    if (uniform.arrayLength > 0)
        return uniform.name + "[" + std::to_string(uniform.arrayLength - 1) + "]";
    return uniform.name;
}

// The size query that keeps a sampler active without reading a texel (GL_EXT_gpu_shader4),
// or "" for a sampler type it does not cover.
std::string samplerSize(const std::string& type, const std::string& ref)
{
    if (type == "sampler1D" || type == "sampler1DShadow")
        return "textureSize1D(" + ref + ", 0)";
    if (type == "sampler2D" || type == "sampler2DShadow")
        return "textureSize2D(" + ref + ", 0).x";
    if (type == "sampler3D")
        return "textureSize3D(" + ref + ", 0).x";
    if (type == "samplerCube" || type == "samplerCubeShadow")
        return "textureSizeCube(" + ref + ", 0).x";
    return "";
}

// The uniform's value as one float expression, or "" for a type the stand-in cannot use.
std::string valueAsFloat(const PassThroughUniform& uniform)
{
    const std::string& type = uniform.type;
    const std::string ref = reference(uniform);
    if (type == "float")
        return ref;
    if (type == "int" || type == "uint" || type == "bool")
        return "float(" + ref + ")";
    if (startsWith(type, "vec"))
        return ref + ".x";
    if (startsWith(type, "ivec") || startsWith(type, "uvec") || startsWith(type, "bvec"))
        return "float(" + ref + ".x)";
    if (startsWith(type, "mat"))
        return ref + "[0][0]";
    if (startsWith(type, "sampler")) {
        const std::string size = samplerSize(type, ref);
        return size.empty() ? "" : "float(" + size + ")";
    }
    return "";
}

// What both stages share: the header, the declarations kept, and the sum that keeps the
// uniforms other than colourSampler in use ("" when there are none).
struct StandIn {
    std::string header;
    std::string colourSampler; // the fragment stage's colour source, or ""
    std::string keepSum;
};

StandIn makeStandIn(
    const std::string& realSource, const std::set<std::string>* keep, bool takeColourSampler)
{
    std::string version;
    stripPreprocessor(stripComments(realSource), version);

    StandIn standIn;
    std::string declarations;
    bool needsSizeQueries = false;
    for (const PassThroughUniform& uniform : passThrough_uniforms(realSource)) {
        if (uniform.arrayLength < 0 || (keep && keep->count(uniform.name) == 0))
            continue;
        const std::string value = valueAsFloat(uniform);
        if (value.empty())
            continue;
        declarations += "uniform " + uniform.type + " " + uniform.name;
        if (uniform.arrayLength > 0)
            declarations += "[" + std::to_string(uniform.arrayLength) + "]";
        declarations += ";\n";
        if (takeColourSampler && standIn.colourSampler.empty() && uniform.type == "sampler2D") {
            standIn.colourSampler = reference(uniform);
            continue;
        }
        if (startsWith(uniform.type, "sampler"))
            needsSizeQueries = true;
        standIn.keepSum += (standIn.keepSum.empty() ? "" : " + ") + value;
    }

    if (!version.empty())
        standIn.header += version + "\n";
    if (needsSizeQueries)
        standIn.header += "#extension GL_EXT_gpu_shader4 : require\n";
    standIn.header += "// Pass-through stand-in (show_bench): the real stage's uniforms, in use; "
                      "no work behind them.\n";
    standIn.header += declarations;
    return standIn;
}

} // namespace

std::vector<PassThroughUniform> passThrough_uniforms(const std::string& source)
{
    std::string version;
    const std::string text = stripPreprocessor(stripComments(source), version);
    std::vector<PassThroughUniform> uniforms;
    for (const std::string& statement : globalStatements(text)) {
        const std::vector<std::string> list = tokens(statement);
        if (!list.empty() && list[0] == "uniform")
            parseUniformStatement(list, uniforms);
    }
    return uniforms;
}

int passThrough_lastFragData(const std::string& source)
{
    const std::string text = stripComments(source);
    if (text.find("gl_FragColor") != std::string::npos)
        return -1;
    int last = -1;
    constexpr const char* word = "gl_FragData";
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        size_t i = at + std::char_traits<char>::length(word);
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size() || text[i] != '[')
            continue;
        const int index = std::atoi(text.c_str() + i + 1); // a computed index reads as 0
        if (index > last)
            last = index;
    }
    return last;
}

std::string passThrough_vertexSource(
    const std::string& realSource, const std::set<std::string>* keep)
{
    const StandIn standIn = makeStandIn(realSource, keep, false);
    std::string source = standIn.header;
    source += "void main()\n{\n";
    source += "    gl_Position = ftransform();\n";
    source += "    gl_TexCoord[0] = gl_MultiTexCoord0;\n";
    source += "    gl_FrontColor = gl_Color;\n";
    if (!standIn.keepSum.empty())
        source += "    gl_Position.x += (" + standIn.keepSum + ") * " + vanishingScale + ";\n";
    source += "}\n";
    return source;
}

std::string passThrough_fragmentSource(
    const std::string& realSource, const std::set<std::string>* keep)
{
    const StandIn standIn = makeStandIn(realSource, keep, true);
    std::string source = standIn.header;
    source += "void main()\n{\n";
    if (standIn.colourSampler.empty())
        source += "    vec4 colour = gl_Color;\n";
    else
        source
            += "    vec4 colour = texture2D(" + standIn.colourSampler + ", gl_TexCoord[0].st);\n";
    if (!standIn.keepSum.empty())
        source += "    colour.a += (" + standIn.keepSum + ") * " + vanishingScale + ";\n";
    const int lastFragData = passThrough_lastFragData(realSource);
    if (lastFragData < 0) {
        source += "    gl_FragColor = colour;\n";
    } else {
        for (int i = 0; i <= lastFragData; ++i)
            source += "    gl_FragData[" + std::to_string(i) + "] = colour;\n";
    }
    source += "}\n";
    return source;
}
