// show_bench: what a frame of each scene costs, through the show's own code, with its real
// shaders and with pass-through stand-ins side by side, and the time to the first frame.
//
//   show_bench [--passes N] [--warmup N] [--breakdown N] [--size WxH]... [--passthrough-dir DIR]
//
// Run from the repository root (it reads data/ there) under an X display (xvfb-run -a when
// there is none). Each size (1280x720 and 640x360 unless --size says otherwise) runs in a child
// process of its own, in a scratch folder whose "config" asks for that size, since the window
// and every render target follow "config"; the children run with MESA_SHADER_CACHE_DISABLE set,
// so every run compiles its shaders anew. The table goes to the standard output.
//
// A child renders with the offline harness (fixed clock, no audio): the first pass runs the
// load block and presents its frame with a real swap; every later pass ends where the show
// presents with glFinish only, so a pass's time is a frame minus the swap. For each scene it
// renders as a run from the start reaches the scene's song time, warms up, then renders the
// measured passes at that time, alternating the real program set and the pass-through one pass
// by pass. Both sets live in the same process: the pass-through programs are built from the
// texts the load block read (passthrough_shaders.h) and take the real ones' places in the
// shader table for their passes, so the show's calls find the same uniform names.
//
// --breakdown N passes per scene and set are then timed piece by piece: debug hooks on GLEW's
// entry points for glBindFramebufferEXT and glUseProgram wait for the renderer (glFinish) at
// every render target bind and every program change after the first one that follows a bind,
// and time the stretch before. A piece is thus a target's clear with what its first program
// draws, or what a later program (or fixed function) draws into the same target. llvmpipe
// renders a target's binned work when another target is bound anyway, so the waits at binds
// only take away overlap; a wait inside a target splits its rendering in two sweeps. The
// show's code is untouched.
#include "offline_show.h"
#include "passthrough_shaders.h"

#include "assets.h"
#include "render.h"

#include "qrb.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// ---- what is measured

struct BenchScene {
    const char* name;
    uint32_t timeMs; // a song time where the scene is busy
};
constexpr BenchScene benchScenes[sceneCount] = {
    {"intro", 9000},
    {"tower", 30000},
    {"tunnel", 45000},
    {"road", 60000},
    {"track", 78000},
    {"road end", 84500},
    {"ending", 90000},
    {"greetings", 110000},
};

struct Size {
    int width, height;
};

struct Options {
    int passes = 40;
    int warmup = 5;
    int breakdown = 10;
    std::vector<Size> sizes;
    std::string passThroughDir;
    std::string resultsPath; // set in a child
};
Options options;

constexpr int presentSamples = 15;
// Pieces of the breakdown shorter than this in both sets are summed into one line.
constexpr double smallPieceMs = 0.05;

const char* const usage
    = "usage: show_bench [--passes N] [--warmup N] [--breakdown N] [--size WxH]... "
      "[--passthrough-dir DIR]\n";

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const double at = q * static_cast<double>(samples.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (at - static_cast<double>(below));
}

double median(const std::vector<double>& samples)
{
    return quantile(samples, 0.5);
}

// ---- the child: one size, both program sets

Clock::time_point mainStart;
double execToMainMs = -1.0; // from /proc/self/stat; -1 when it cannot be read
std::FILE* results = nullptr;

[[noreturn]] void failChild(const std::string& message)
{
    std::fprintf(stderr, "show_bench: %s\n", message.c_str());
    std::exit(1);
}

// The process's age now, from its start time in /proc (clock ticks since boot, as
// CLOCK_BOOTTIME counts): 10 ms steps with the usual 100 ticks per second.
double processAgeMs()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1.0;
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long startTicks = 0;
    for (int k = 3; k <= 22 && fields >> field; ++k)
        if (k == 22)
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
    timespec now {};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (startTicks == 0 || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    const double nowMs
        = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

// The two program sets: index is the shader handle.
struct ProgramPair {
    std::string name; // the fragment file's name without its extension
    GLuint real = 0;
    GLuint passThrough = 0;
    std::string vertexFile, fragmentFile; // "" when no file of data/shaders has the text
};
std::vector<ProgramPair> programs;
std::map<GLuint, std::string> programNames; // both sets' program objects

enum class ProgramSet { real, passThrough };

// Puts one set's program objects into the shader table, where every later call looks.
void useProgramSet(ProgramSet set)
{
    for (size_t h = 0; h < programs.size(); ++h)
        qrb_shader_table[h].program
            = set == ProgramSet::real ? programs[h].real : programs[h].passThrough;
}

struct ActiveUniform {
    std::string name;
    GLenum type;
    GLint size;
    bool operator<(const ActiveUniform& o) const { return name < o.name; }
    bool operator==(const ActiveUniform& o) const
    {
        return name == o.name && type == o.type && size == o.size;
    }
};

// The program's active uniforms apart from OpenGL's own state (gl_...), by name.
std::vector<ActiveUniform> activeUniforms(GLuint program)
{
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<ActiveUniform> list;
    std::vector<char> name(static_cast<size_t>(std::max(longest, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
            nullptr, &size, &type, name.data());
        std::string text = name.data();
        if (text.rfind("gl_", 0) == 0)
            continue;
        // An array reports its first element: the show's calls use the bare name.
        if (text.size() > 3 && text.compare(text.size() - 3, 3, "[0]") == 0)
            text.resize(text.size() - 3);
        list.push_back({text, type, size});
    }
    std::sort(list.begin(), list.end());
    return list;
}

std::string describe(const std::vector<ActiveUniform>& list)
{
    std::string text;
    for (const ActiveUniform& u : list)
        text += (text.empty() ? "" : " ") + u.name
            + (u.size > 1 ? "[" + std::to_string(u.size) + "]" : "");
    return text.empty() ? "none" : text;
}

GLuint compileStage(GLenum type, const std::string& source, const std::string& what)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        failChild("the pass-through " + what + " does not compile:\n" + log + "\n" + source);
    }
    return shader;
}

// The files of data/shaders by their text; several files can share one text (the screen
// quad's vertex stage, the road's two fragment stages).
std::multimap<std::string, std::string> shaderFilesByText()
{
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("data/shaders", error))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    std::multimap<std::string, std::string> files;
    for (const std::filesystem::path& path : paths) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        files.emplace(text.str(), path.filename().string());
    }
    return files;
}

std::vector<std::string> filesWithText(
    const std::multimap<std::string, std::string>& files, const char* text)
{
    std::vector<std::string> names;
    if (!text)
        return names;
    const auto range = files.equal_range(text);
    for (auto it = range.first; it != range.second; ++it)
        names.push_back(it->second);
    return names;
}

std::string stem(const std::string& fileName)
{
    return fileName.substr(0, fileName.rfind('.'));
}

// Names the program's two files: where a text belongs to several files, the pair whose names
// match (road_terrain.vert with road_terrain.frag), else the first in name order.
void nameFiles(const std::multimap<std::string, std::string>& files, const qrb_shader& entry,
    std::string& vertexFile, std::string& fragmentFile)
{
    const std::vector<std::string> vertexNames = filesWithText(files, entry.vertexSource);
    const std::vector<std::string> fragmentNames = filesWithText(files, entry.fragmentSource);
    vertexFile = vertexNames.empty() ? "" : vertexNames[0];
    fragmentFile = fragmentNames.empty() ? "" : fragmentNames[0];
    for (const std::string& v : vertexNames)
        for (const std::string& f : fragmentNames)
            if (stem(v) == stem(f)) {
                vertexFile = v;
                fragmentFile = f;
                return;
            }
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path);
    file << text;
    if (!file)
        failChild("cannot write " + path);
}

// Builds the pass-through program of every handle the load block returned, and checks that it
// has the real program's active uniforms.
void buildPassThroughSet()
{
    const std::multimap<std::string, std::string> files = shaderFilesByText();
    for (int32_t h = 0; h <= qrb_shader_lastHandle; ++h) {
        const qrb_shader& entry = qrb_shader_table[h];
        ProgramPair pair;
        pair.real = entry.program;
        nameFiles(files, entry, pair.vertexFile, pair.fragmentFile);
        pair.name
            = pair.fragmentFile.empty() ? "program " + std::to_string(h) : stem(pair.fragmentFile);

        GLint realLinked = GL_FALSE;
        glGetProgramiv(pair.real, GL_LINK_STATUS, &realLinked);
        if (!realLinked)
            std::fprintf(results, "warning\tthe real %s does not link: the show draws without it\n",
                pair.name.c_str());
        const std::vector<ActiveUniform> realUniforms = activeUniforms(pair.real);
        std::set<std::string> keep;
        for (const ActiveUniform& u : realUniforms)
            keep.insert(u.name);

        pair.passThrough = glCreateProgram();
        std::string vertexSource, fragmentSource;
        if (entry.vertexSource) {
            vertexSource = passThrough_vertexSource(entry.vertexSource, &keep);
            glAttachShader(pair.passThrough,
                compileStage(GL_VERTEX_SHADER, vertexSource, "vertex stage of " + pair.name));
        }
        if (entry.fragmentSource) {
            fragmentSource = passThrough_fragmentSource(entry.fragmentSource, &keep);
            glAttachShader(pair.passThrough,
                compileStage(GL_FRAGMENT_SHADER, fragmentSource, "fragment stage of " + pair.name));
        }
        glLinkProgram(pair.passThrough);
        GLint linked = GL_FALSE;
        glGetProgramiv(pair.passThrough, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = "";
            glGetProgramInfoLog(pair.passThrough, sizeof log, nullptr, log);
            failChild("the pass-through of " + pair.name + " does not link:\n" + log);
        }
        const std::vector<ActiveUniform> standInUniforms = activeUniforms(pair.passThrough);
        if (!(standInUniforms == realUniforms))
            std::fprintf(results,
                "warning\tthe pass-through of %s has other active uniforms: real %s, pass-through "
                "%s\n",
                pair.name.c_str(), describe(realUniforms).c_str(),
                describe(standInUniforms).c_str());

        if (!options.passThroughDir.empty()) {
            if (!pair.vertexFile.empty())
                writeText(options.passThroughDir + "/" + pair.vertexFile, vertexSource);
            if (!pair.fragmentFile.empty())
                writeText(options.passThroughDir + "/" + pair.fragmentFile, fragmentSource);
        }
        programNames[pair.real] = pair.name;
        programNames[pair.passThrough] = pair.name;
        programs.push_back(pair);
    }
}

// ---- the breakdown's hook

struct Piece {
    GLuint framebuffer;
    std::vector<GLuint> programs; // made current in the piece (at most one), 0 left out
    double ms;
};

bool timingPieces = false;
std::vector<Piece> pieces;
Clock::time_point pieceStart;
Piece piece;
bool programSinceBind = false;
PFNGLBINDFRAMEBUFFEREXTPROC realBindFramebuffer = nullptr;
PFNGLUSEPROGRAMPROC realUseProgram = nullptr;

// Waits for everything drawn since the last boundary and books it to the piece that ends.
void closePiece()
{
    glFinish();
    const Clock::time_point now = Clock::now();
    piece.ms = std::chrono::duration<double, std::milli>(now - pieceStart).count();
    pieces.push_back(piece);
    piece.programs.clear();
    pieceStart = now;
}

void GLAPIENTRY timedBindFramebuffer(GLenum target, GLuint framebuffer)
{
    closePiece();
    realBindFramebuffer(target, framebuffer);
    piece.framebuffer = framebuffer;
    programSinceBind = false;
}

// The first program after a bind joins the bind's piece, so the clear is not rendered alone.
void GLAPIENTRY timedUseProgram(GLuint program)
{
    if (programSinceBind)
        closePiece();
    programSinceBind = true;
    realUseProgram(program);
    if (program != 0)
        piece.programs.push_back(program);
}

// GLEW calls through these pointers, the framework's calls included.
void installPieceHook()
{
    realBindFramebuffer = __glewBindFramebufferEXT;
    realUseProgram = __glewUseProgram;
    __glewBindFramebufferEXT = timedBindFramebuffer;
    __glewUseProgram = timedUseProgram;
}

void removePieceHook()
{
    __glewBindFramebufferEXT = realBindFramebuffer;
    __glewUseProgram = realUseProgram;
}

// ---- presenting

// The first frame is presented as the show presents it.
void presentFirstFrame()
{
    qrb_swapBuffers();
    glFinish();
}

// Later frames only wait until they are drawn.
void finishFrame()
{
    if (timingPieces)
        closePiece();
    else
        glFinish();
}

double timedPass(uint32_t timeMs)
{
    const Clock::time_point start = Clock::now();
    const OfflineFrame frame = offlineShow_renderPass(timeMs);
    const double ms = msSince(start);
    if (frame.presented == 0)
        failChild("nothing is shown at " + std::to_string(timeMs) + " ms");
    return ms;
}

std::vector<Piece> piecesOfPass(uint32_t timeMs)
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    pieces.clear();
    piece = Piece {static_cast<GLuint>(framebuffer), {}, 0.0};
    programSinceBind = false;
    timingPieces = true;
    installPieceHook();
    pieceStart = Clock::now();
    timedPass(timeMs);
    removePieceHook();
    timingPieces = false;
    return pieces;
}

std::string targetName(GLuint framebuffer)
{
    if (framebuffer == 0)
        return "window";
    if (framebuffer == sceneFbo.framebuffer)
        return "scene target";
    const qrb_fbo* const targets[] = {&fboA, &fboB, &fboC, &fboD, &fboE};
    for (int k = 0; k < 5; ++k)
        if (targets[k]->framebuffer == framebuffer)
            return std::string("target ") + static_cast<char>('A' + k);
    return "framebuffer " + std::to_string(framebuffer);
}

// The program a piece made current, or "-" (a clear, or fixed function).
std::string programList(const std::vector<GLuint>& list)
{
    std::string text;
    for (GLuint program : list) {
        const auto found = programNames.find(program);
        text += (text.empty() ? "" : ", ")
            + (found != programNames.end() ? found->second
                                           : "program object " + std::to_string(program));
    }
    return text.empty() ? "-" : text;
}

// Medians of each piece over the passes; passes whose sequence differs from the first pass's
// are left out (a fixed song time draws the same sequence every pass).
std::vector<Piece> medianPieces(const std::vector<std::vector<Piece>>& passes)
{
    std::vector<Piece> result;
    if (passes.empty())
        return result;
    const std::vector<Piece>& first = passes[0];
    for (size_t j = 0; j < first.size(); ++j) {
        std::vector<double> samples;
        for (const std::vector<Piece>& pass : passes)
            if (pass.size() == first.size())
                samples.push_back(pass[j].ms);
        result.push_back({first[j].framebuffer, first[j].programs, median(samples)});
    }
    return result;
}

void benchScene(int index)
{
    const BenchScene& scene = benchScenes[index];
    for (ProgramSet set : {ProgramSet::real, ProgramSet::passThrough}) {
        useProgramSet(set);
        offlineShow_renderAsPlayed(scene.timeMs);
    }
    for (int w = 0; w < options.warmup; ++w)
        for (ProgramSet set : {ProgramSet::real, ProgramSet::passThrough}) {
            useProgramSet(set);
            timedPass(scene.timeMs);
        }

    // Pass by pass, each set first every other time: drift of a shared machine hits both.
    std::vector<double> real, passThrough;
    for (int i = 0; i < options.passes; ++i) {
        const bool realFirst = i % 2 == 0;
        for (int k = 0; k < 2; ++k) {
            const bool isReal = (k == 0) == realFirst;
            useProgramSet(isReal ? ProgramSet::real : ProgramSet::passThrough);
            (isReal ? real : passThrough).push_back(timedPass(scene.timeMs));
        }
    }
    std::fprintf(results, "scene\t%d\t%u\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", index,
        scene.timeMs, median(real), quantile(real, 0.25), quantile(real, 0.75), median(passThrough),
        quantile(passThrough, 0.25), quantile(passThrough, 0.75));

    if (options.breakdown <= 0)
        return;
    std::vector<std::vector<Piece>> realPieces, passThroughPieces;
    for (int i = 0; i < options.breakdown; ++i) {
        useProgramSet(ProgramSet::real);
        realPieces.push_back(piecesOfPass(scene.timeMs));
        useProgramSet(ProgramSet::passThrough);
        passThroughPieces.push_back(piecesOfPass(scene.timeMs));
    }
    const std::vector<Piece> realMedians = medianPieces(realPieces);
    const std::vector<Piece> passThroughMedians = medianPieces(passThroughPieces);
    for (size_t j = 0; j < realMedians.size(); ++j) {
        const Piece& r = realMedians[j];
        // Both sets draw the same sequence; the programs differ only in their objects.
        const double other = j < passThroughMedians.size() ? passThroughMedians[j].ms : -1.0;
        std::fprintf(results, "piece\t%d\t%s\t%s\t%.3f\t%.3f\n", index,
            targetName(r.framebuffer).c_str(), programList(r.programs).c_str(), r.ms, other);
    }
    if (realMedians.size() != passThroughMedians.size())
        std::fprintf(results,
            "warning\tscene %d: the pass-through set draws %zu pieces, the real one %zu\n", index,
            passThroughMedians.size(), realMedians.size());
}

// The costs that stand beside a pass in a real frame: the swap, and the read-back that the
// frame tool does in its place.
void benchPresenting()
{
    const uint32_t timeMs = benchScenes[0].timeMs;
    useProgramSet(ProgramSet::real);
    offlineShow_renderAsPlayed(timeMs);
    std::vector<double> readBack, swap;
    for (int i = 0; i < presentSamples; ++i) {
        timedPass(timeMs);
        Clock::time_point start = Clock::now();
        offlineShow_readBack();
        readBack.push_back(msSince(start));
        timedPass(timeMs);
        start = Clock::now();
        qrb_swapBuffers();
        glFinish();
        swap.push_back(msSince(start));
    }
    std::fprintf(results, "present\t%.3f\t%.3f\n", median(readBack), median(swap));
}

void benchProc()
{
    const double startUpMs = msSince(mainStart);
    const Clock::time_point firstPassStart = Clock::now();
    offlineShow_renderPass(0);
    const double firstPassMs = msSince(firstPassStart);
    const double mainToFirstFrameMs = msSince(mainStart);
    offlineShow_setPresent(finishFrame);

    std::fprintf(
        results, "renderer\t%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fprintf(results, "first\t%.1f\t%.1f\t%.1f\t%.1f\n",
        execToMainMs >= 0 ? execToMainMs + mainToFirstFrameMs : -1.0, execToMainMs, startUpMs,
        firstPassMs);

    buildPassThroughSet();
    for (int k = 0; k < sceneCount; ++k)
        benchScene(k);
    benchPresenting();
    std::fputs("end\n", results);
    std::fclose(results);
    std::exit(0);
}

int childMain()
{
    results = std::fopen(options.resultsPath.c_str(), "w");
    if (!results)
        failChild("cannot write " + options.resultsPath);
    if (!options.passThroughDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.passThroughDir, error);
    }
    offlineShow_installClock();
    offlineShow_setPresent(presentFirstFrame);
    char name[] = "show_bench";
    char* entryArgv[] = {name, nullptr};
    qrb_run(1, entryArgv, benchProc);
    return 1; // qrb_run returns only when the render procedure does
}

// ---- the parent: one child per size, then the table

struct ChildResult {
    Size size;
    std::vector<std::vector<std::string>> lines; // tab-separated fields
};

std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string absolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

// Runs one size in its own scratch folder; false, with the folder kept, when it fails.
bool runChild(const Size& size, bool writePassThrough, ChildResult& result)
{
    char folder[] = "/tmp/show_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        std::fputs("show_bench: cannot make a scratch folder\n", stderr);
        return false;
    }
    const std::string dir = folder;
    {
        std::ofstream config(dir + "/config");
        config << "resolution=" << size.width << "x" << size.height
               << "@60\nfullscreen=0\naudiofile=data/test.mp3\n";
    }
    if (symlink(absolutePath("data").c_str(), (dir + "/data").c_str()) != 0) {
        std::fputs("show_bench: cannot link data/ into the scratch folder\n", stderr);
        return false;
    }
    const std::string resultsPath = dir + "/results", logPath = dir + "/show.log";

    std::vector<std::string> args = {"show_bench", "--child", resultsPath, "--passes",
        std::to_string(options.passes), "--warmup", std::to_string(options.warmup), "--breakdown",
        std::to_string(options.breakdown)};
    if (writePassThrough && !options.passThroughDir.empty()) {
        args.push_back("--passthrough-dir");
        args.push_back(absolutePath(options.passThroughDir));
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // The framework's own lines go to the log; errors stay on the standard error.
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
            dup2(log, STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    std::ifstream file(resultsPath);
    bool ended = false;
    for (std::string line; std::getline(file, line);) {
        if (line == "end")
            ended = true;
        else
            result.lines.push_back(splitTabs(line));
    }
    result.size = size;
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr,
            "show_bench: the %dx%d run did not finish; its folder is kept: %s (show.log has the "
            "show's output)\n",
            size.width, size.height, dir.c_str());
        return false;
    }
    for (const char* name : {"config", "data", "results", "show.log"})
        unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
    return true;
}

double field(const std::vector<std::string>& fields, size_t i)
{
    return i < fields.size() ? std::strtod(fields[i].c_str(), nullptr) : 0.0;
}

std::string sizeName(const Size& size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Half the interquartile range against the median, as a percentage.
double spreadPercent(double median, double p25, double p75)
{
    return median > 0 ? (p75 - p25) / 2.0 / median * 100.0 : 0.0;
}

void printReport(const std::vector<ChildResult>& runs)
{
    std::string renderer = "?";
    for (const ChildResult& run : runs)
        for (const auto& f : run.lines)
            if (f[0] == "renderer" && f.size() > 1)
                renderer = f[1];
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("show_bench: %s; llvmpipe threads: %s; nproc %ld\n", renderer.c_str(),
        threads ? threads : "LP_NUM_THREADS unset (one per CPU)", sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("MESA_SHADER_CACHE_DISABLE=true; per scene and set: %d measured passes after %d "
                "warm-up passes, "
                "the two sets alternating pass by pass\n",
        options.passes, options.warmup);
    std::printf("A frame is one pass of the show's frame loop at a fixed song time, ending in "
                "glFinish where the show\n"
                "presents (no swap). Medians; spread is half the interquartile range.\n\n");

    std::printf("%-9s %-13s %7s | %9s %7s %6s | %9s %7s %6s | %7s\n", "size", "scene", "song ms",
        "real ms", "fps", "spread", "pass ms", "fps", "spread", "real/pt");
    for (const ChildResult& run : runs)
        for (const auto& f : run.lines) {
            if (f[0] != "scene")
                continue;
            const int index = static_cast<int>(field(f, 1));
            const double real = field(f, 3), passThrough = field(f, 6);
            const std::string scene = std::to_string(index) + " " + benchScenes[index].name;
            std::printf("%-9s %-13s %7.0f | %9.2f %7.1f %5.0f%% | %9.2f %7.1f %5.0f%% | %7.2f\n",
                sizeName(run.size).c_str(), scene.c_str(), field(f, 2), real, 1000.0 / real,
                spreadPercent(real, field(f, 4), field(f, 5)), passThrough, 1000.0 / passThrough,
                spreadPercent(passThrough, field(f, 7), field(f, 8)), real / passThrough);
        }
    std::printf("(pass ms, fps: the pass-through set: same passes, geometry and targets, shaders "
                "that only copy)\n\n");

    std::printf(
        "Time to the first frame (process start to the end of the first pass: start-up, load "
        "block,\n"
        "first frame with its swap; real shaders, fixed clock in place of the audio device):\n");
    for (const ChildResult& run : runs)
        for (const auto& f : run.lines)
            if (f[0] == "first")
                std::printf("  %-9s %7.0f ms  (exec to main %.0f ms, window, GL and music %.0f ms, "
                            "load block "
                            "and first frame %.0f ms)\n",
                    sizeName(run.size).c_str(), field(f, 1), field(f, 2), field(f, 3), field(f, 4));
    std::printf("Presenting, beside a pass (median of %d): ", presentSamples);
    for (const ChildResult& run : runs)
        for (const auto& f : run.lines)
            if (f[0] == "present")
                std::printf("%s swap %.2f ms, read-back %.2f ms; ", sizeName(run.size).c_str(),
                    field(f, 2), field(f, 1));
    std::printf("\n");

    if (options.breakdown > 0) {
        std::printf("\nPieces of a pass, ms (median of %d passes), with glFinish at each render "
                    "target bind and program\n"
                    "change: a target's clear with what its first program draws, then what each "
                    "later program draws there\n"
                    "(\"-\": a clear, or fixed function). Window pieces between targets are the "
                    "clear each unbind does.\n",
            options.breakdown);
        for (const ChildResult& run : runs) {
            int scene = -1;
            double realSum = 0, passSum = 0, smallReal = 0, smallPass = 0;
            int smallCount = 0;
            const auto finishScene = [&] {
                if (scene < 0)
                    return;
                if (smallCount > 0)
                    std::printf("    %-47s %9.2f %9.2f\n",
                        (std::to_string(smallCount) + " pieces under 0.05 ms").c_str(), smallReal,
                        smallPass);
                std::printf("    %-47s %9.2f %9.2f\n", "sum", realSum, passSum);
            };
            for (const auto& f : run.lines) {
                if (f[0] != "piece")
                    continue;
                const int index = static_cast<int>(field(f, 1));
                if (index != scene) {
                    finishScene();
                    scene = index;
                    realSum = passSum = smallReal = smallPass = 0;
                    smallCount = 0;
                    const std::string title = sizeName(run.size) + ", " + std::to_string(index)
                        + " " + benchScenes[index].name + " at "
                        + std::to_string(benchScenes[index].timeMs) + " ms";
                    std::printf("  %-49s %9s %9s\n", title.c_str(), "real", "pass");
                }
                const double real = field(f, 4), passThrough = field(f, 5);
                realSum += real;
                passSum += passThrough;
                if (real < smallPieceMs && passThrough < smallPieceMs) {
                    smallReal += real;
                    smallPass += passThrough;
                    ++smallCount;
                    continue;
                }
                std::printf(
                    "    %-14s %-32s %9.2f %9.2f\n", f[2].c_str(), f[3].c_str(), real, passThrough);
            }
            finishScene();
        }
    }
    for (const ChildResult& run : runs)
        for (const auto& f : run.lines)
            if (f[0] == "warning")
                std::printf("warning (%s): %s\n", sizeName(run.size).c_str(),
                    f.size() > 1 ? f[1].c_str() : "");
}

bool parseCount(const char* text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed < 0 || parsed > 100000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    mainStart = Clock::now();
    execToMainMs = processAgeMs();

    bool child = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = hasValue;
        if (arg == "--child" && hasValue) {
            child = true;
            options.resultsPath = argv[++i];
        } else if (arg == "--passes" && hasValue) {
            ok = parseCount(argv[++i], options.passes) && options.passes > 0;
        } else if (arg == "--warmup" && hasValue) {
            ok = parseCount(argv[++i], options.warmup);
        } else if (arg == "--breakdown" && hasValue) {
            ok = parseCount(argv[++i], options.breakdown);
        } else if (arg == "--passthrough-dir" && hasValue) {
            options.passThroughDir = argv[++i];
        } else if (arg == "--size" && hasValue) {
            Size size {};
            ok = std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) == 2 && size.width > 0
                && size.height > 0;
            options.sizes.push_back(size);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (child)
        return childMain();

    if (options.sizes.empty())
        options.sizes = {{1280, 720}, {640, 360}};
    // Mesa's shader cache would make a second run compile nothing: every run starts cold.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::vector<ChildResult> runs;
    for (size_t k = 0; k < options.sizes.size(); ++k) {
        std::fprintf(stderr, "show_bench: %s...\n", sizeName(options.sizes[k]).c_str());
        ChildResult run;
        if (!runChild(options.sizes[k], k == 0, run))
            return 1;
        runs.push_back(std::move(run));
    }
    printReport(runs);
    return 0;
}
