// plok-host --gui: the plug-in's editor embedded in a window of plok-host's own, as a DAW
// embeds it, while the plug-in plays in real time.
#pragma once

#include "plok-host/checks.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"
#include "plok-host/soak_events.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plok::host {

// The plug-in's editor (API "x11", embedded) in a top-level window of plok-host's own, on a
// connection to the X display of its own. The window follows its user's resizing through the
// plug-in's adjust_size and set_size. Main thread.
class EditorWindow {
  public:
    // Creates the editor, sets its parent to a new window and shows it. Null, with error set
    // to one line, when there is no display or the plug-in refuses.
    // With logKeys, each key press the window itself receives (one the editor passed on) is
    // written to standard error: "plok-host: key NAME", NAME the X keysym's name after the
    // modifiers held ("Ctrl+z", "Ctrl+Shift+z").
    static std::unique_ptr<EditorWindow> open(PluginInstance& instance, std::string& error,
                                              bool logKeys = false);
    ~EditorWindow(); // destroys the editor, then its window

    // The X connection: readable when handleEvents has something to do.
    int fd() const;
    // Handles the window's events: true while it stays open.
    bool handleEvents();
    // Whether the window still exists: asked to close, it does until the editor goes.
    bool hasWindow() const;
    // The window's pixels as a PNG file; false when they cannot be read or written.
    bool saveScreenshot(const std::string& path) const;

  private:
    struct State;
    explicit EditorWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// For a soak: what the audio thread adds to its blocks, and the editor cycles (see
// runEditorCycles) once the time is up.
struct LiveSoak {
    std::optional<Sweep> sweep;
    std::optional<ProgramChanges> programs;
    int editorCycles = 0;
};

struct LiveOptions {
    double rate = 48000.0;
    std::uint32_t block = 256;
    double bpm = 120.0;
    double start = 0.0;     // the transport's beat when playing starts
    bool transport = true;  // give the plug-in a playing transport
    int holdKey = -1;       // a key held from the first block on, -1 none
    double seconds = 0.0;   // end after this long; 0: when the window is closed
    std::string screenshot; // a PNG of the editor's window saved before the end
    bool logKeys = false;   // see EditorWindow::open
    bool editor = true;     // false: play live without opening the editor
    // From this second on, count the main thread's calls into the plug-in (MainThreadCalls) and
    // print them at the end; below 0: count none.
    double countCallsAfter = -1.0;
    LiveSoak soak;
};

// Opens the editor in an EditorWindow (unless options.editor is false); serves the host's
// timers and watched descriptors with poll on the main thread, and process on an audio thread
// of its own, block by block in real time, until the window is closed, a SIGINT or SIGTERM, or
// the time is up: each ends the run the same way. Returns the exit status (0, or 1 when
// something failed, with a line on standard error). With countCallsAfter, the last line on
// standard output is "main-thread calls after S s: N (on_timer T, on_fd F, on_main_thread M)".
// With editorCycles, the editor is closed when the time is up and cycled while the plug-in goes
// on playing.
int runLive(const LiveOptions& options, PluginInstance& instance, Host& host, Problems& problems);

} // namespace plok::host
