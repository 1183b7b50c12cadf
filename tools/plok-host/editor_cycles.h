// plok-host --editor-cycles: the editor created, shown and destroyed again and again while the
// plug-in plays, with a check after each time that nothing was left behind.
#pragma once

#include "plok-host/checks.h"
#include "plok-host/main_loop.h"
#include "plok-host/plugin_library.h"
#include "plok-host/signal_pipe.h"

namespace plok::host {

// Opens the editor in an EditorWindow, serves the main loop a moment, and closes it, cycles
// times in a row; after each, the process's open descriptors and the X server's resources must
// be back where they were before the first. Prints one line with those figures. False, with a
// problem, at the first cycle that leaves anything behind; a signal ends the cycles early.
bool runEditorCycles(int cycles, PluginInstance& instance, MainLoop& loop, SignalPipe& signals,
                     Problems& problems);

} // namespace plok::host
