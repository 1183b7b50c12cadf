// plok-host --gui: the plug-in's editor embedded in a window of plok-host's own, as a DAW
// embeds it, while the plug-in plays in real time.
#pragma once

#include "checks.h"
#include "host.h"
#include "plugin_library.h"

#include <cstdint>
#include <string>

namespace plok::host {

struct LiveOptions {
    double rate = 48000.0;
    std::uint32_t block = 256;
    double bpm = 120.0;
    double start = 0.0;     // the transport's beat when playing starts
    bool transport = true;  // give the plug-in a playing transport
    int holdKey = -1;       // a key held from the first block on, -1 none
    double seconds = 0.0;   // end after this long; 0: when the window is closed
    std::string screenshot; // a PNG of the editor's window saved before the end
};

// Creates the editor (API "x11", embedded), sets its parent to a new top-level window and
// shows it; serves the host's timers and watched descriptors with poll on the main thread, and
// process on an audio thread of its own, block by block in real time, until the window is
// closed or the time is up. The window follows its user's resizing through the plug-in's
// adjust_size and set_size. Returns the exit status (0, or 1 when something failed, with a
// line on standard error).
int runLive(const LiveOptions& options, PluginInstance& instance, Host& host, Problems& problems);

} // namespace plok::host
