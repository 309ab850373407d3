// Offline rendering of the show: the show's own frame loop at chosen song times, without
// audio and without presenting, for the frame tool, the benchmark and the tests.
//
// A fixed clock stands in for the music's (the music layer's seam), so a pass renders exactly
// the position asked for; the frame that a block would present is read back from the window's
// back buffer instead. Everything else is the show's code path: load block, scene blocks, GL
// state carried from pass to pass.
#pragma once

#include "render.h"

#include <cstdint>
#include <string>
#include <vector>

// One frame read back: RGBA rows from the top of the picture down.
struct OfflineFrame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    int presented = 0; // frames the pass presented (0 past the last scene; 2 across a cut)
};

// Installs the fixed clock; call before the music is opened (before qrb_run, or before
// qrb_music_init in a test that opens the window itself).
void offlineShow_installClock();

// Renders one pass of the show at positionMs and returns the last frame it presented. The
// first call runs the load block, starts the music where the settings ask (start scene or
// start time, 0 by default) and renders that start position whatever positionMs says; later
// positions must not lie before the start.
OfflineFrame offlineShow_renderPass(uint32_t positionMs);

// Presents with present in place of the capture from the next pass on; null restores the
// capture. A pass that presents this way returns a frame with no pixels, only its count.
void offlineShow_setPresent(PresentFn present);

// Reads the window's back buffer now, as the capture does when a pass presents (presented 0).
OfflineFrame offlineShow_readBack();

// As a run from the start reaches positionMs: one pass inside each scene before its own (so
// the state it inherits is a played run's), one pass at positionMs to settle the state one
// pass carries to the next, then the frame itself.
OfflineFrame offlineShow_renderAsPlayed(uint32_t positionMs);

// Writes the frame as a PNG; false when it cannot be written.
bool offlineShow_writePNG(const OfflineFrame& frame, const std::string& path);

// Puts frames side by side, columns per row, each scaled down by an integer factor.
OfflineFrame offlineShow_contactSheet(const std::vector<OfflineFrame>& frames, int columns,
                                      int shrink);
