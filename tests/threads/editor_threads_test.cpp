// The plug-in's editor beside its audio thread, built with ThreadSanitizer, on a private Xvfb
// server. The audio thread plays blocks with the transport running and the host automating a
// parameter and asking for an export, while the main thread opens the editor through the gui
// extension as a host does and serves the descriptors the plug-in registered: its wake-up
// eventfd (changes to show, the export), the editor's X connection and its frame timer. Any
// unsynchronised access between the threads makes ThreadSanitizer fail the run; the checks make
// sure each path really ran.
#include "engine/params.h"
#include "plugin/entry.h"
#include "plugin/plok_plugin.h"
#include "support/temp_folder.h"
#include "threaded_host.h"
#include "ui/virtual_display.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>

namespace plok {
namespace {

namespace fs = std::filesystem;
using test::onAudioThread;
using test::ParamEvents;
using test::processPlayingBlock;
using test::Received;
using test::ThreadedHost;

// What kind of descriptor fd is: "eventfd", "timerfd", "socket", ...
std::string kindOf(int fd) {
    char link[64] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (readlink(path.c_str(), link, sizeof link - 1) <= 0) return "?";
    const std::string target = link;
    if (target.rfind("anon_inode:[", 0) == 0) return target.substr(12, target.size() - 13);
    return target.substr(0, target.find(':'));
}

class EditorThreads : public ::testing::Test {
  protected:
    void SetUp() override {
        if (server.name().empty()) GTEST_SKIP() << "Xvfb could not start (install xvfb)";
        x = XOpenDisplay(server.name().c_str());
        ASSERT_NE(x, nullptr);
        const auto* factory = static_cast<const clap_plugin_factory_t*>(
            plok_entry_get_factory(CLAP_PLUGIN_FACTORY_ID));
        clap = factory->create_plugin(factory, host.clapHost(), PlokPlugin::descriptor.id);
        ASSERT_TRUE(clap && clap->init(clap));
        params =
            static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
        gui = static_cast<const clap_plugin_gui_t*>(clap->get_extension(clap, CLAP_EXT_GUI));
        fds = static_cast<const clap_plugin_posix_fd_support_t*>(
            clap->get_extension(clap, CLAP_EXT_POSIX_FD_SUPPORT));
        ASSERT_TRUE(params && gui && fds);
        plugin = static_cast<PlokPlugin*>(static_cast<PluginBase*>(clap->plugin_data));
    }

    void TearDown() override {
        if (clap) clap->destroy(clap);
        if (x) XCloseDisplay(x);
    }

    // The editor embedded in a host window of the test's own, as a host opens it.
    void openEditor() {
        const Window parent =
            XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1000, 680, 0, 0, 0);
        XMapWindow(x, parent);
        XSync(x, False);
        ASSERT_TRUE(gui->create(clap, CLAP_WINDOW_API_X11, false));
        clap_window_t window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE(gui->set_parent(clap, &window));
        ASSERT_TRUE(gui->show(clap));
    }

    // One pass of the host's main loop: the callback the plug-in asked for, then every watched
    // descriptor with input (waiting up to a few milliseconds for one), counted by kind.
    void serve() {
        if (host.callbackRequested.exchange(false)) clap->on_main_thread(clap);
        const std::vector<int> watched = host.watchedFds(); // a callback may change the list
        std::vector<pollfd> waiting;
        for (const int fd : watched)
            waiting.push_back({fd, POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), 4) <= 0) return;
        for (const pollfd& ready : waiting) {
            if (!(ready.revents & POLLIN)) continue;
            ++served[kindOf(ready.fd)];
            fds->on_fd(clap, ready.fd, CLAP_POSIX_FD_READ);
        }
    }

    void serveFor(std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until)
            serve();
    }

    test::VirtualDisplay server;
    Display* x = nullptr;
    ThreadedHost host;
    const clap_plugin_t* clap = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_posix_fd_support_t* fds = nullptr;
    PlokPlugin* plugin = nullptr;
    std::map<std::string, int> served; // on_fd calls by kind of descriptor
};

TEST_F(EditorThreads, TheEditorRunsOnItsDescriptorsWhileTheAudioThreadPlays) {
    test::TempFolder folder("plok-editor-threads");
    test::ScopedEnv exportDir("PLOK_EXPORT_DIR", folder.path().string());
    ParamEvents setup;
    setup.add(kParamTrigger, 1);
    Received ignored;
    params->flush(clap, &setup.list, &ignored.list);
    ASSERT_TRUE(clap->activate(clap, 48000, 1, 256));

    std::atomic<bool> stop{false};
    std::atomic<int> blocksPlayed{0};
    Received out;
    std::thread audio([&] {
        onAudioThread = true;
        clap->start_processing(clap);
        std::int64_t position = 0;
        out.notes.reserve(1 << 16);
        for (int block = 0; !stop.load(); ++block) {
            ParamEvents in;
            if (block % 8 == 0) in.add(kParamMutate, (block / 8 % 5) / 10.0); // automation
            if (block == 150) in.add(kParamExportMidi, 1);                    // the host's export
            out.frames = 256;
            out.lastTime = 0;
            if (block % 3 == 0 && host.flushRequested.exchange(false)) {
                params->flush(clap, &in.list, &out.list); // between blocks, as hosts do
                continue;
            }
            processPlayingBlock(clap, position, in, out);
            position += out.frames;
            blocksPlayed.store(block + 1);
            // About a real-time pace, leaving the main thread its share of the machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        clap->stop_processing(clap);
    });

    while (blocksPlayed.load() < 20)
        serve();
    openEditor(); // while playing, as a user opens it
    serveFor(std::chrono::milliseconds(300));
    // The user's pointer over the editor, until its X connection has had input to serve (the
    // editor also reads its events while it paints a frame, which may leave none for the host).
    for (int step = 0; step < 20 || (step < 400 && served["socket"] == 0); ++step) {
        XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, 100 + 40 * (step % 20),
                     100 + 20 * (step % 20));
        XFlush(x);
        serveFor(std::chrono::milliseconds(15));
    }
    // The editor's own export, a click on its Export MIDI, once the host's has been served.
    for (int wait = 0; wait < 2000 && blocksPlayed.load() < 160; ++wait)
        serve();
    plugin->handleGuiEvent({GuiEvent::kBegin, kParamExportMidi, 0.0});
    plugin->handleGuiEvent({GuiEvent::kValue, kParamExportMidi, 1.0});
    plugin->handleGuiEvent({GuiEvent::kEnd, kParamExportMidi, 0.0});
    serveFor(std::chrono::milliseconds(600));
    gui->destroy(clap); // while playing, as a user closes it
    serveFor(std::chrono::milliseconds(50));
    stop = true;
    audio.join();
    clap->deactivate(clap);

    EXPECT_GT(served["eventfd"], 0); // the wake-up: changes to show, the exports
    EXPECT_GT(served["timerfd"], 0); // the editor's frames
    EXPECT_GT(served["socket"], 0);  // its X connection
    int exported = 0;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        exported += entry.path().extension() == ".mid";
    EXPECT_GE(exported, 1);
    EXPECT_GT(blocksPlayed.load(), 200);
    EXPECT_GT(out.notes.size(), 0u);
    EXPECT_EQ(out.malformed, 0);
    for (const std::string& problem : host.problems())
        ADD_FAILURE() << problem;
}

} // namespace
} // namespace plok
