#include "plok-host/editor_cycles.h"

#include "plok-host/gui.h"
#include "plok-host/x_resources.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace plok::host {
namespace {

// Long enough for the editor to draw about 15 frames each time, most of them in part, where the
// playing moves.
constexpr auto kShown = std::chrono::milliseconds(250);

// What an editor may leave behind: descriptors of this process and resources in the X server.
struct Footprint {
    int descriptors = 0;
    XResources x;
    bool operator==(const Footprint&) const = default;
};

int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1; // the one the listing itself holds open
}

std::optional<Footprint> footprint(XResourceCounter& counter) {
    const auto x = counter.count();
    if (!x) return std::nullopt;
    return Footprint{openDescriptors(), *x};
}

std::string describe(const Footprint& f) {
    return std::to_string(f.descriptors) + " descriptors, " + std::to_string(f.x.resources) +
           " X resources of " + std::to_string(f.x.clients) + " clients";
}

// The X server learns that a connection closed only when it next reads from it, so a count
// taken at once may still hold the connection of an editor just destroyed: a count is taken
// again until it equals expected, for up to a second.
std::optional<Footprint> settled(XResourceCounter& counter,
                                 const std::optional<Footprint>& expected) {
    std::optional<Footprint> now;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::optional<Footprint> previous = now;
        now = footprint(counter);
        if (!now) return now;
        if (expected ? *now == *expected : previous && *now == *previous) return now;
    }
    return now;
}

// Serves the main loop with the editor open; false when a signal asked to end.
bool serveShown(EditorWindow& editor, MainLoop& loop, SignalPipe& signals) {
    const Clock::time_point end = Clock::now() + kShown;
    while (Clock::now() < end && editor.handleEvents()) {
        pollfd own[] = {{signals.readFd(), POLLIN, 0}, {editor.fd(), POLLIN, 0}};
        loop.runOnce(own, end - Clock::now());
        if ((own[0].revents & POLLIN) && signals.takeSignal()) return false;
    }
    return true;
}

} // namespace

bool runEditorCycles(int cycles, PluginInstance& instance, MainLoop& loop, SignalPipe& signals,
                     Problems& problems) {
    XResourceCounter counter;
    const std::optional<Footprint> before = settled(counter, std::nullopt);
    if (!before) {
        problems.push_back("--editor-cycles cannot count the X server's resources (no X-Resource "
                           "extension?)");
        return false;
    }
    int done = 0;
    for (bool going = true; going && done < cycles;) {
        std::string error;
        auto editor = EditorWindow::open(instance, error);
        if (!editor) {
            problems.push_back("editor cycle " + std::to_string(done + 1) + ": " + error);
            return false;
        }
        going = serveShown(*editor, loop, signals);
        editor.reset();
        ++done;
        const std::optional<Footprint> after = settled(counter, before);
        if (after != before) {
            problems.push_back("editor cycle " + std::to_string(done) + " left " +
                               (after ? describe(*after) : "no X count") + ", against " +
                               describe(*before) + " before the first");
            return false;
        }
    }
    std::printf("editor cycles: %d, each back to %s\n", done, describe(*before).c_str());
    return true;
}

} // namespace plok::host
