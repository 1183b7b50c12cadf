// plok-host --jack: the plug-in as a JACK MIDI instrument, with or without its editor, until
// the window is closed, a SIGINT or SIGTERM, the time is up or the server goes away.
#pragma once

#include "plok-host/checks.h"
#include "plok-host/host.h"
#include "plok-host/jack_client.h"
#include "plok-host/plugin_library.h"

#include <string>
#include <vector>

namespace plok::host {

struct JackRunOptions {
    std::string clientName = "plok";
    std::vector<std::string> connectIn;  // ports connected to plok:in at the start
    std::vector<std::string> connectOut; // ports plok:out is connected to at the start
    double bpm = 120.0;                  // while no timebase master gives a tempo
    bool transport = true;               // false: the plug-in's transport stays stopped
    double seconds = 0.0;                // end after this long; 0: at a signal or window close
    bool gui = false;
    std::string screenshot; // with gui: a PNG of the editor's window saved before the end
};

enum class JackEnd {
    Finished,   // the run ended as asked
    ServerGone, // the server went away mid-run
    Failed,     // nothing played: no server, or the plug-in or JACK refused to start
};

// Runs the plug-in in JACK until the end, then deactivates it; the main thread serves its
// timers, descriptors and editor meanwhile. Says on standard error what went wrong. When stats
// is given, it receives what the client measured.
JackEnd runJack(const JackRunOptions& options, PluginInstance& instance, Host& host,
                Problems& problems, JackStats* stats = nullptr);

} // namespace plok::host
