// Framework entry: command-line options, the "config" file, the settings and the start-up order.
//
// qrb_run reads the options and "config", opens the window, sets up OpenGL, opens the music
// track and hands control to the show's render procedure. The settings are written only here
// and read everywhere else through qrb_getValue. Every error of this stage prints one line to
// the standard output and ends the process with code 0.
#pragma once

#include <cstdint>
#include <string>

// The framework's settings: one instance, zero at process start.
struct Settings {
    uint32_t width;      // asked for in "config"; stored once the window is open
    uint32_t height;
    uint32_t mute;       // 1 after --mute / -m
    uint32_t startTime;  // milliseconds of music position, from --time / -t
    uint32_t startScene; // scene index from --scene / -s, stored bit for bit (-1 reads 4294967295)
};
extern Settings qrb_settings;

using qrb_renderProc = void (*)();

// Runs the start-up stages, then calls renderProcPtr once; returns only if it does.
void qrb_run(unsigned int argc, char** argv, qrb_renderProc renderProcPtr);

// Key 1 width, 2 height, 3 mute, 4 start time, 5 start scene; any other key gives 0.
uint32_t qrb_getValue(char key);

// What reading the command line or "config" decided: the text it printed, in order, and
// whether (and with which code) the process ends there. The exit itself is qrb_run's.
struct qrb_entry_outcome {
    std::string output;
    bool exits = false;
    int exitCode = 0;
};

// Start-up values read by the entry for itself (not settings).
struct qrb_entry_startup {
    int width = 0;
    int height = 0;
    int refreshRate = 75;
    int fullscreen = 0;
    int debug = 0;
    bool hasAudioFile = false;
    std::string audioFile;
};

// Reads the options into settings and startup; stops at the first option that ends the process.
qrb_entry_outcome qrb_entry_parseArguments(unsigned int argc, const char* const* argv,
                                           Settings& settings, qrb_entry_startup& startup);

// Reads the text of "config" (already read whole, CR LF folded to LF) into startup.
qrb_entry_outcome qrb_entry_parseConfig(const std::string& text, qrb_entry_startup& startup);

// Reads the file "config" of the working directory as text: CR LF becomes LF, and the text
// ends at the first NUL byte. Returns false when it cannot be opened or read (a folder).
bool qrb_entry_readConfigFile(const char* path, std::string& text);
