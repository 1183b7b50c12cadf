// The export timer: a host with timer support gets a pending export served from a main-thread
// timer that the plug-in registers at activate and unregisters at deactivate, even when the
// host ignores request_callback. The built plok.clap, driven by a small fake host of its own.
// A host that watches descriptors gets no timer: the plug-in's wake descriptor serves instead.
#include "engine/params.h"
#include "plok-host/blocks.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/plugin_library.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

enum class Timers { kNone, kPartial, kFull };

// A host on one thread that ignores request_callback and offers timer support as configured.
class TimerHost {
  public:
    explicit TimerHost(Timers timers) : timers_(timers) {
        host_ = {};
        host_.clap_version = CLAP_VERSION;
        host_.host_data = this;
        host_.name = host_.vendor = host_.url = host_.version = "timer test";
        host_.get_extension = getExtension;
        host_.request_restart = host_.request_process =
            host_.request_callback = [](const clap_host_t*) {};
    }
    const clap_host_t* clapHost() const { return &host_; }

    static constexpr clap_id kTimerId = 7;
    std::vector<std::uint32_t> registered; // periods
    std::vector<clap_id> unregistered;
    std::vector<std::string> logs;
    bool flushRequested = false;

  private:
    static TimerHost& from(const clap_host_t* host) {
        return *static_cast<TimerHost*>(host->host_data);
    }
    static const void* getExtension(const clap_host_t* h, const char* id) {
        static const clap_host_log_t log = {
            [](const clap_host_t* host, clap_log_severity, const char* message) {
                from(host).logs.push_back(message);
            }};
        static const clap_host_params_t params = {
            [](const clap_host_t*, std::uint32_t) {},
            [](const clap_host_t*, clap_id, std::uint32_t) {},
            [](const clap_host_t* host) { from(host).flushRequested = true; }};
        static const clap_host_timer_support_t timers = {
            [](const clap_host_t* host, std::uint32_t period, clap_id* timer) {
                from(host).registered.push_back(period);
                *timer = kTimerId;
                return true;
            },
            [](const clap_host_t* host, clap_id timer) {
                from(host).unregistered.push_back(timer);
                return true;
            }};
        static const clap_host_timer_support_t partial = {timers.register_timer, nullptr};
        const TimerHost& self = from(h);
        if (!std::strcmp(id, CLAP_EXT_LOG)) return &log;
        if (!std::strcmp(id, CLAP_EXT_PARAMS)) return &params;
        if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) && self.timers_ != Timers::kNone)
            return self.timers_ == Timers::kFull ? &timers : &partial;
        return nullptr;
    }

    Timers timers_;
    clap_host_t host_;
};

class ExportTimer : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
        std::string error;
        library = host::PluginLibrary::open(PLOK_CLAP, error);
        ASSERT_TRUE(library) << error;
    }
    void TearDown() override { unsetenv("PLOK_EXPORT_DIR"); }

    const clap_plugin_t* create(const TimerHost& host) {
        const clap_plugin_factory_t& factory = library->factory();
        const clap_plugin_t* plugin =
            factory.create_plugin(&factory, host.clapHost(), "org.plok-audio.plok");
        EXPECT_TRUE(plugin && plugin->init(plugin));
        return plugin;
    }

    static void pressExport(const clap_plugin_t* plugin) {
        const auto* params = static_cast<const clap_plugin_params_t*>(
            plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        host::InputEvents in;
        in.add(host::paramValueEvent(kParamExportMidi, 1));
        host::OutputEvents out;
        params->flush(plugin, in.list(), out.list());
    }

    static double exportValue(const clap_plugin_t* plugin) {
        const auto* params = static_cast<const clap_plugin_params_t*>(
            plugin->get_extension(plugin, CLAP_EXT_PARAMS));
        double value = -1;
        params->get_value(plugin, kParamExportMidi, &value);
        return value;
    }

    fs::path file() const { return folder / "single-paradiddle_hocket_flam-tap.mid"; }

    TempFolder temp{"plok-timer-test"};
    const fs::path folder = temp.path() / "export";
    std::unique_ptr<host::PluginLibrary> library;
};

// Some hosts take no timer inside init: the plug-in asks for it at activate. An export set
// before then (a host restoring a project through the flush) waits for the timer.
TEST_F(ExportTimer, ServesAPendingExportWhileActiveAndIsUnregisteredAtDeactivate) {
    TimerHost host(Timers::kFull);
    const clap_plugin_t* plugin = create(host);
    EXPECT_TRUE(host.registered.empty()) << "no timer inside init";
    const auto* timers = static_cast<const clap_plugin_timer_support_t*>(
        plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    ASSERT_TRUE(timers && timers->on_timer);
    timers->on_timer(plugin, TimerHost::kTimerId); // no timer yet, nothing pending
    EXPECT_FALSE(fs::exists(folder));

    pressExport(plugin);
    ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
    ASSERT_EQ(host.registered.size(), 1u);
    EXPECT_LE(host.registered[0], 100u);
    timers->on_timer(plugin, TimerHost::kTimerId + 1); // not the plug-in's timer
    EXPECT_FALSE(fs::exists(file()));
    timers->on_timer(plugin, TimerHost::kTimerId);
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(exportValue(plugin), 0);
    EXPECT_TRUE(host.flushRequested);

    // Served once: a later callback or tick finds nothing to do.
    fs::remove(file());
    plugin->on_main_thread(plugin);
    timers->on_timer(plugin, TimerHost::kTimerId);
    EXPECT_FALSE(fs::exists(file()));

    EXPECT_TRUE(host.unregistered.empty());
    plugin->deactivate(plugin);
    EXPECT_EQ(host.unregistered, std::vector<clap_id>{TimerHost::kTimerId});
    // Activated again, it asks again; destroyed, it unregisters what it holds, and only that.
    ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    EXPECT_EQ(host.registered.size(), 2u);
    EXPECT_EQ(host.unregistered, (std::vector<clap_id>{TimerHost::kTimerId, TimerHost::kTimerId}));
    EXPECT_TRUE(host.logs.empty()) << host.logs.front();
}

// Without usable timer support nothing is registered or unregistered, and the main-thread
// callback still serves the export.
TEST_F(ExportTimer, WithoutTimerSupportTheCallbackServes) {
    for (const Timers timers : {Timers::kNone, Timers::kPartial}) {
        TimerHost host(timers);
        const clap_plugin_t* plugin = create(host);
        pressExport(plugin);
        plugin->on_main_thread(plugin);
        EXPECT_TRUE(fs::exists(file()));
        ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        EXPECT_TRUE(host.registered.empty());
        EXPECT_TRUE(host.unregistered.empty());
        const std::vector<std::string> expected =
            timers == Timers::kPartial
                ? std::vector<std::string>{"clap_host_timer_support is partially implemented"}
                : std::vector<std::string>{};
        EXPECT_EQ(host.logs, expected);
        fs::remove_all(folder);
    }
}

// An export requested on the audio thread, by a host that ignores request_callback: with
// posix-fd-support the wake descriptor serves it and no timer is ever registered; without,
// the export timer does, as before.
TEST_F(ExportTimer, AHostWatchingDescriptorsIsWokenInsteadOfTimed) {
    for (const bool fdSupport : {true, false}) {
        SCOPED_TRACE(fdSupport ? "posix-fd-support" : "timers only");
        host::Host host(host::HostConfig{.ignoresCallbacks = true, .posixFdSupport = fdSupport});
        std::string error;
        auto plugin = host::PluginInstance::create(*library, host, "", error);
        ASSERT_TRUE(plugin) << error;
        ASSERT_TRUE(plugin->activate(48000, 512));
        EXPECT_EQ(host.timers().size(), fdSupport ? 0u : 1u);
        EXPECT_EQ(host.watchedFds().size(), fdSupport ? 1u : 0u);
        plugin->serveReadyFds();
        EXPECT_EQ(plugin->mainThreadCalls().total(), 0) << "nothing to do yet";

        host::InputEvents in;
        in.add(host::paramValueEvent(kParamExportMidi, 1));
        host::OutputEvents out;
        const clap_event_transport_t transport = host::transportAt(0.0, 120.0, 48000, 0);
        ASSERT_EQ(plugin->process(512, &transport, in, out), CLAP_PROCESS_CONTINUE);
        EXPECT_FALSE(fs::exists(file()));
        plugin->serveMainThread(out);
        if (fdSupport)
            plugin->serveReadyFds();
        else
            plugin->fireTimers();
        EXPECT_TRUE(fs::exists(file()));
        EXPECT_EQ(plugin->paramValue(kParamExportMidi), 0);
        const host::MainThreadCalls calls = plugin->mainThreadCalls();
        EXPECT_EQ(calls.onMainThread, 0);
        EXPECT_EQ(calls.onFd, fdSupport ? 1 : 0);
        EXPECT_EQ(calls.onTimer, fdSupport ? 0 : 1);
        plugin->serveReadyFds();
        EXPECT_EQ(plugin->mainThreadCalls().total(), 1) << "woken once, then quiet";

        plugin->deactivate();
        EXPECT_TRUE(host.timers().empty());
        EXPECT_TRUE(host.watchedFds().empty());
        EXPECT_TRUE(host.violations.empty()) << host.violations.front();
        fs::remove_all(folder);
    }
}

} // namespace
} // namespace plok::test
