// Framework entry: options, "config", settings and the start-up order.
#include "entry.h"

#include "music.h"
#include "text_file.h"
#include "window.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// qrb_run resets mute, start time and start scene, but writes width and height only after
// qrb_window_open, so qrb_getValue(1) and (2) read 0 until the window is open.
Settings qrb_settings{};

namespace {

constexpr const char* configPath = "config";
// The track opened is always this path; the audiofile value from "config" is stored but only
// printed in debug mode.
constexpr const char* musicTrackPath = "data/test.mp3";

// An option with a value reads the next argument without consuming it. Returns false when the
// option is the last argument; otherwise converts like scanf "%d" and leaves value unchanged
// when that fails.
bool readOptionValue(unsigned int argc, const char* const* argv, unsigned int index,
                     uint32_t& value, bool& converted)
{
    // With argc 3 and "-t" at index 2, 3 >= 3 holds: the option has no value, and the caller ends
    // the process.
    if (index + 1 >= argc)
        return false;
    int parsed = 0;
    // "%d" takes a leading integer, so "12abc" gives 12; "-1" is stored as 4294967295. On failure
    // the earlier value stays, 0 unless the option came before.
    converted = std::sscanf(argv[index + 1], "%d", &parsed) == 1;
    if (converted)
        value = static_cast<uint32_t>(parsed);
    return true;
}

std::string helpScreen(const char* programName)
{
    std::string text;
    text += " *** qrb-framework v2 ***\n";
    text += "--help -h\t\tdisplay helpscreen \n";
    text += "--scene -s\t\tset startscene, default 0 \n";
    text += "--mute -m\t\trun in mute-mode (still uses the music as timing but volume is set to 0db)\n";
    text += "--debug -d\t\tdump location of every object in all renderlists\n";
    text += "--time -t\t\t\tstart from given time (in milliseconds)\n";
    text += qrb_text_format("\n(example) to start in scene2 with mute:\n %s -s 2 -m\n\n",
                   programName ? programName : "(null)");
    return text;
}

// The collected output is printed in every case; only an outcome marked exits ends the process,
// otherwise qrb_run goes on to its next stage.
void finish(const qrb_entry_outcome& outcome)
{
    std::fputs(outcome.output.c_str(), stdout);
    if (outcome.exits)
        std::exit(outcome.exitCode);
}

} // namespace

qrb_entry_outcome qrb_entry_parseArguments(unsigned int argc, const char* const* argv,
                                           Settings& settings, qrb_entry_startup& startup)
{
    qrb_entry_outcome outcome;
    // A value is not consumed, so the next pass sees it as an argument; it matches no option and
    // is skipped, as is any unknown argument. With "-s -m", -s reports a failed conversion and -m
    // still sets mute.
    for (unsigned int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Parsing stops at the first null entry, whatever argc says.
        if (!arg)
            break;
        const auto is = [arg](const char* longForm, const char* shortForm) {
            return std::strcmp(arg, longForm) == 0 || std::strcmp(arg, shortForm) == 0;
        };
        if (is("--time", "-t")) {
            bool converted = false;
            if (!readOptionValue(argc, argv, i, settings.startTime, converted)) {
                outcome.output += "Invalid argument to --time/-t\n";
                outcome.exits = true;
                // The lines of earlier options stay in the output and are printed before the exit.
                return outcome;
            }
            // A failed conversion does not end the process: "-t x" prints this line, then
            // "starting from 0ms (0.000000 seconds)".
            if (!converted)
                outcome.output += "Invalid argument to --time/-t (conversion)\n";
            // The cast makes a value above 2147483647 print as negative under %d.
            outcome.output += qrb_text_format("starting from %dms (%f seconds)\n",
                                     static_cast<int32_t>(settings.startTime),
                                     static_cast<double>(settings.startTime) / 1000.0);
        } else if (is("--scene", "-s")) {
            bool converted = false;
            if (!readOptionValue(argc, argv, i, settings.startScene, converted)) {
                outcome.output += "Invalid argument to --scene/-s\n";
                outcome.exits = true;
                return outcome;
            }
            if (!converted)
                outcome.output += "Invalid argument to --scene/-s (conversion)\n";
            outcome.output += qrb_text_format("starting from scene %d\n",
                                     static_cast<int32_t>(settings.startScene));
        } else if (is("--mute", "-m")) {
            settings.mute = 1;
        } else if (is("--debug", "-d")) {
            startup.debug = 1;
            outcome.output += "*** running in debug-mode ***\n";
        } else if (is("--help", "-h")) {
            // Options after --help are never read.
            outcome.output += helpScreen(argc > 0 ? argv[0] : nullptr);
            outcome.exits = true;
            return outcome;
        }
    }
    return outcome;
}

qrb_entry_outcome qrb_entry_parseConfig(const std::string& text, qrb_entry_startup& startup)
{
    qrb_entry_outcome outcome;
    // Keys are found by a plain substring search of the whole text; the first occurrence counts,
    // wherever it stands, even inside another key's value.
    const char* const begin = text.c_str();

    if (const char* key = std::strstr(begin, "resolution")) {
        // The key must be followed directly by "=": "resolution = 1280x720@60" fails and ends the
        // process. Without the key the defaults stay: 0x0 at 75.
        if (std::sscanf(key, "resolution=%dx%d@%d", &startup.width, &startup.height,
                        &startup.refreshRate) != 3) {
            outcome.output += "Unable to parse resolution in configfile\n";
            outcome.exits = true;
            return outcome;
        }
    }

    if (const char* key = std::strstr(begin, "audiofile")) {
        const char* separator = key + std::strlen("audiofile");
        // Unlike the other two keys, this failure is only reported; parsing goes on.
        if (*separator == '\n') {
            outcome.output += "Unable to parse audiofile in config\n";
        } else {
            // The separator is skipped whatever it is; the value runs to the end of its line.
            const char* value = *separator ? separator + 1 : separator;
            const char* lineEnd = std::strchr(value, '\n');
            startup.hasAudioFile = true;
            startup.audioFile.assign(value, lineEnd ? static_cast<size_t>(lineEnd - value)
                                                    : std::strlen(value));
        }
    }

    if (const char* key = std::strstr(begin, "fullscreen")) {
        // Any nonzero number asks for a full-screen window.
        if (std::sscanf(key, "fullscreen=%d", &startup.fullscreen) != 1) {
            outcome.output += "Unable to parse fullscreen in configfile\n";
            outcome.exits = true;
            return outcome;
        }
    }
    return outcome;
}

bool qrb_entry_readConfigFile(const char* path, std::string& text)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::vector<char> bytes;
    char chunk[4096];
    size_t got = 0;
    // fread returns 0 both at the end of the file and on an error; ferror below tells them apart.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // A folder named "config" opens on Linux but fails to read: it is no config file either.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed)
        return false;

    // Text mode as on the system the format comes from: CR LF reads as LF, and the text is
    // searched as a C string, so it ends at the first NUL.
    text.clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            break;
        // A lone CR, not followed by LF, is kept in the text.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(bytes[i]);
    }
    return true;
}

uint32_t qrb_getValue(char key)
{
    // The keys are the numbers 1 to 5, not the characters '1' to '5'.
    switch (key) {
    case 1: return qrb_settings.width;
    case 2: return qrb_settings.height;
    case 3: return qrb_settings.mute;
    case 4: return qrb_settings.startTime;
    case 5: return qrb_settings.startScene;
    default: return 0;
    }
}

void qrb_run(unsigned int argc, char** argv, qrb_renderProc renderProcPtr)
{
    qrb_settings.mute = 0;
    qrb_settings.startTime = 0;
    qrb_settings.startScene = 0;
    qrb_entry_startup startup;

    // Options are read before "config" is opened, so --help works without one.
    finish(qrb_entry_parseArguments(argc, argv, qrb_settings, startup));

    std::string configText;
    if (!qrb_entry_readConfigFile(configPath, configText))
        finish({"Unable to open configfile\n", true, 0});
    finish(qrb_entry_parseConfig(configText, startup));

    // Printed after "config" is parsed, so these are the values the window will use.
    if (startup.debug) {
        std::printf("Resolution set to %dx%d@%d\n", startup.width, startup.height,
                    startup.refreshRate);
        std::printf("Using audiofile '%s'\n",
                    startup.hasAudioFile ? startup.audioFile.c_str() : "(null)");
        std::printf("Fullscreen = %d\n", startup.fullscreen);
        // The whole address: a 32-bit %x would cut a 64-bit pointer.
        std::printf("renderProcPtr = 0x%" PRIxPTR "\n", reinterpret_cast<uintptr_t>(renderProcPtr));
    }

    // A null procedure ends the process only after the options and "config" have been handled, and
    // before any window opens.
    if (!renderProcPtr)
        finish({"No functionpointer given to renderProcPtr. maybe in testmode?\n", true, 0});

    qrb_window_open(startup.width, startup.height, startup.fullscreen != 0);
    // Stored only after the window opens; render targets read them through qrb_getValue for their
    // projection.
    qrb_settings.width = static_cast<uint32_t>(startup.width);
    qrb_settings.height = static_cast<uint32_t>(startup.height);

    qrb_gl_init();
    qrb_music_init(musicTrackPath);

    // The show's procedure runs once the window, OpenGL and the music track are set up; the window
    // closes only if it returns.
    renderProcPtr();

    qrb_window_close();
}
