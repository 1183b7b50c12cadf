// The adapter base and the host proxy on their own: the extensions a plug-in class declares
// reach its virtual methods, and the host calls it makes reach the host's extensions, checked
// against the thread the standard allows them on.
#include "clap/plugin_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace plok {
namespace {

// A host whose every extension records what it was asked; `audio` makes the calling thread
// play the host's audio thread.
struct RecordingHost {
    RecordingHost() {
        host = {};
        host.clap_version = CLAP_VERSION;
        host.host_data = this;
        host.name = host.vendor = host.url = host.version = "adapter test";
        host.get_extension = getExtension;
        host.request_restart = host.request_process =
            host.request_callback = [](const clap_host_t*) {};
    }

    clap_host_t host;
    bool audio = false;
    bool partialPosixFd = false;
    std::vector<std::string> logs;
    std::vector<std::string> calls;

    static RecordingHost& from(const clap_host_t* h) {
        return *static_cast<RecordingHost*>(h->host_data);
    }
    static bool record(const clap_host_t* h, std::string call) {
        from(h).calls.push_back(std::move(call));
        return true;
    }

    static const void* getExtension(const clap_host_t* h, const char* id) {
        static const clap_host_log_t log = {
            [](const clap_host_t* host, clap_log_severity, const char* message) {
                from(host).logs.push_back(message);
            }};
        static const clap_host_thread_check_t threadCheck = {
            [](const clap_host_t* host) { return !from(host).audio; },
            [](const clap_host_t* host) { return from(host).audio; }};
        static const clap_host_gui_t gui = {
            [](const clap_host_t* host) { record(host, "resize_hints_changed"); },
            [](const clap_host_t* host, std::uint32_t w, std::uint32_t hgt) {
                return record(host,
                              "request_resize " + std::to_string(w) + "x" + std::to_string(hgt));
            },
            nullptr, nullptr, nullptr};
        static const clap_host_timer_support_t timers = {
            [](const clap_host_t* host, std::uint32_t period, clap_id* timer) {
                *timer = 42;
                return record(host, "register_timer " + std::to_string(period));
            },
            [](const clap_host_t* host, clap_id timer) {
                return record(host, "unregister_timer " + std::to_string(timer));
            }};
        static const clap_host_posix_fd_support_t fds = {
            [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
                return record(host,
                              "register_fd " + std::to_string(fd) + " " + std::to_string(flags));
            },
            [](const clap_host_t* host, int fd, clap_posix_fd_flags_t flags) {
                return record(host,
                              "modify_fd " + std::to_string(fd) + " " + std::to_string(flags));
            },
            [](const clap_host_t* host, int fd) {
                return record(host, "unregister_fd " + std::to_string(fd));
            }};
        static const clap_host_posix_fd_support_t partialFds = {fds.register_fd, nullptr,
                                                                fds.unregister_fd};
        if (!std::strcmp(id, CLAP_EXT_LOG)) return &log;
        if (!std::strcmp(id, CLAP_EXT_THREAD_CHECK)) return &threadCheck;
        if (!std::strcmp(id, CLAP_EXT_GUI)) return &gui;
        if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT)) return &timers;
        if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT))
            return from(h).partialPosixFd ? &partialFds : &fds;
        return nullptr;
    }
};

const char* const kFeatures[] = {nullptr};
const clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION, "test.adapter", "adapter", "", "", "", "", "1", "", kFeatures};

// A plug-in class that declares the gui, timer and posix fd extensions and records their calls.
class Probe final : public PluginBase {
  public:
    explicit Probe(const clap_host_t* host) : PluginBase(&kDescriptor, host) {}
    const HostProxy& proxy() const { return host(); }
    std::vector<std::string> calls;

  private:
    bool implementsGui() const override { return true; }
    bool guiIsApiSupported(const char* api, bool isFloating) override {
        return !isFloating && !std::strcmp(api, CLAP_WINDOW_API_X11);
    }
    bool implementsTimerSupport() const override { return true; }
    void onTimer(clap_id timerId) override { calls.push_back("timer " + std::to_string(timerId)); }
    bool implementsPosixFdSupport() const override { return true; }
    void onPosixFd(int fd, clap_posix_fd_flags_t flags) override {
        calls.push_back("fd " + std::to_string(fd) + " " + std::to_string(flags));
    }
};

// One that declares none of them.
class Bare final : public PluginBase {
  public:
    explicit Bare(const clap_host_t* host) : PluginBase(&kDescriptor, host) {}
};

template <typename Plugin>
struct Instance {
    explicit Instance(RecordingHost& host) : object(new Plugin(&host.host)) {
        plugin = object->clapPlugin();
        EXPECT_TRUE(plugin->init(plugin));
    }
    ~Instance() { plugin->destroy(plugin); }
    template <typename T>
    const T* extension(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    Plugin* object;
    const clap_plugin_t* plugin;
};

TEST(ClapAdapter, DeclaredExtensionsReachTheVirtualMethods) {
    RecordingHost host;
    Instance<Probe> probe(host);
    const auto* timers = probe.extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    const auto* fds = probe.extension<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    const auto* gui = probe.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_TRUE(timers && fds && gui);
    timers->on_timer(probe.plugin, 3);
    fds->on_fd(probe.plugin, 5, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR);
    EXPECT_TRUE(gui->is_api_supported(probe.plugin, "x11", false));
    EXPECT_FALSE(gui->is_api_supported(probe.plugin, "x11", true));
    EXPECT_EQ(probe.object->calls, (std::vector<std::string>{"timer 3", "fd 5 5"}));
    // Both are main-thread calls: from elsewhere they are reported, and made all the same.
    host.audio = true;
    timers->on_timer(probe.plugin, 4);
    host.audio = false;
    EXPECT_EQ(probe.object->calls.back(), "timer 4");
    EXPECT_EQ(host.logs,
              std::vector<std::string>{"timer_support on_timer called outside the main thread"});

    Instance<Bare> bare(host);
    EXPECT_EQ(bare.plugin->get_extension(bare.plugin, CLAP_EXT_TIMER_SUPPORT), nullptr);
    EXPECT_EQ(bare.plugin->get_extension(bare.plugin, CLAP_EXT_POSIX_FD_SUPPORT), nullptr);
    EXPECT_EQ(bare.plugin->get_extension(bare.plugin, CLAP_EXT_GUI), nullptr);
}

TEST(ClapAdapter, HostCallsReachTheHostWithTheirThreadChecks) {
    RecordingHost host;
    Instance<Probe> probe(host);
    const HostProxy& proxy = probe.object->proxy();
    ASSERT_TRUE(proxy.hasTimerSupport() && proxy.hasPosixFdSupport());
    clap_id timer = CLAP_INVALID_ID;
    EXPECT_TRUE(proxy.registerTimer(16, timer));
    EXPECT_EQ(timer, 42u);
    EXPECT_TRUE(proxy.unregisterTimer(timer));
    EXPECT_TRUE(proxy.registerPosixFd(9, CLAP_POSIX_FD_READ));
    EXPECT_TRUE(proxy.modifyPosixFd(9, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_WRITE));
    EXPECT_TRUE(proxy.unregisterPosixFd(9));
    EXPECT_TRUE(host.logs.empty());

    // The gui requests may come from any thread; the others are logged and made all the same.
    host.audio = true;
    EXPECT_TRUE(proxy.requestResize(800, 544));
    proxy.resizeHintsChanged();
    EXPECT_TRUE(host.logs.empty());
    EXPECT_TRUE(proxy.registerTimer(30, timer));
    host.audio = false;
    EXPECT_EQ(host.calls, (std::vector<std::string>{"register_timer 16", "unregister_timer 42",
                                                    "register_fd 9 1", "modify_fd 9 3",
                                                    "unregister_fd 9", "request_resize 800x544",
                                                    "resize_hints_changed", "register_timer 30"}));
    EXPECT_EQ(host.logs, std::vector<std::string>{
                             "timer_support register_timer called outside the main thread"});
}

TEST(ClapAdapter, APartialExtensionIsReportedAndNeverCalled) {
    RecordingHost host;
    host.partialPosixFd = true;
    Instance<Probe> probe(host);
    const HostProxy& proxy = probe.object->proxy();
    EXPECT_FALSE(proxy.hasPosixFdSupport());
    EXPECT_FALSE(proxy.registerPosixFd(9, CLAP_POSIX_FD_READ));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.logs,
              std::vector<std::string>{"clap_host_posix_fd_support is partially implemented"});
}

} // namespace
} // namespace plok
