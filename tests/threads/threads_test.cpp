// The plug-in's threads, built with ThreadSanitizer: the audio thread plays blocks without a
// pause while the main thread does everything a host and an editor do at the same time (state
// loads and saves, exports, hundreds of editor messages, parameter and playback reads). Any
// unsynchronised access between them makes ThreadSanitizer fail the run; the checks here make
// sure each path really ran.
#include "engine/params.h"
#include "plugin/entry.h"
#include "plugin/plok_plugin.h"
#include "threaded_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using test::onAudioThread;
using test::ParamEvents;
using test::processPlayingBlock;
using test::Received;
using test::ThreadedHost;

class Threads : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("plok-threads-test-" + std::to_string(getpid()));
        fs::remove_all(folder);
        setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
        const auto* factory = static_cast<const clap_plugin_factory_t*>(
            plok_entry_get_factory(CLAP_PLUGIN_FACTORY_ID));
        clap = factory->create_plugin(factory, host.clapHost(), PlokPlugin::descriptor.id);
        ASSERT_TRUE(clap && clap->init(clap));
        params =
            static_cast<const clap_plugin_params_t*>(clap->get_extension(clap, CLAP_EXT_PARAMS));
        state = static_cast<const clap_plugin_state_t*>(clap->get_extension(clap, CLAP_EXT_STATE));
        plugin = static_cast<PlokPlugin*>(static_cast<PluginBase*>(clap->plugin_data));
    }

    void TearDown() override {
        if (clap) clap->destroy(clap);
        unsetenv("PLOK_EXPORT_DIR");
        fs::remove_all(folder);
    }

    double value(clap_id id) const {
        double v = -1;
        params->get_value(clap, id, &v);
        return v;
    }

    std::string save() const {
        std::string text;
        clap_ostream_t sink{
            &text,
            [](const clap_ostream_t* s, const void* data, std::uint64_t size) -> std::int64_t {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(data), size);
                return static_cast<std::int64_t>(size);
            }};
        EXPECT_TRUE(state->save(clap, &sink));
        return text;
    }

    bool load(const std::string& text) const {
        struct Source {
            const std::string& text;
            std::size_t at;
        } source{text, 0};
        clap_istream_t stream{
            &source, [](const clap_istream_t* s, void* data, std::uint64_t size) -> std::int64_t {
                auto& src = *static_cast<Source*>(s->ctx);
                const std::size_t n = std::min<std::uint64_t>(size, src.text.size() - src.at);
                src.text.copy(static_cast<char*>(data), n, src.at);
                src.at += n;
                return static_cast<std::int64_t>(n);
            }};
        return state->load(clap, &stream);
    }

    // One gesture of the editor: begin, a few values, end.
    void gesture(std::uint32_t id, std::initializer_list<double> values) {
        plugin->handleGuiEvent({GuiEvent::kBegin, id, 0.0});
        for (const double v : values)
            plugin->handleGuiEvent({GuiEvent::kValue, id, v});
        plugin->handleGuiEvent({GuiEvent::kEnd, id, 0.0});
    }

    // What a host shows of the parameters and the playback.
    double readLikeAHost() const {
        double sum = 0.0;
        for (std::uint32_t id = 0; id < kParamCount; ++id) {
            sum += value(id);
            char text[64];
            params->value_to_text(clap, id, value(id), text, sizeof text);
        }
        const View& view = plugin->playbackView();
        return sum + view.position.load() + view.tempo.load() +
               static_cast<double>(view.loop.load()) + (view.running.load() ? 1.0 : 0.0);
    }

    // The host's main loop between two of its own tasks.
    void serveMainThread() {
        if (host.callbackRequested.exchange(false)) clap->on_main_thread(clap);
    }

    fs::path folder;
    ThreadedHost host;
    const clap_plugin_t* clap = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    PlokPlugin* plugin = nullptr;
};

// What the audio thread did while the main thread worked.
struct AudioReport {
    int blocks = 0;
    int flushes = 0;
    int notes = 0;
    int params = 0;
    int malformed = 0;
};

TEST_F(Threads, AudioPlaysWhileTheMainThreadLoadsExportsAndTheEditorSends) {
    ParamEvents setup;
    setup.add(kParamTrigger, 1);
    setup.add(kParamEvolve, 1);
    setup.add(kParamHumanTime, 5);
    Received ignored;
    params->flush(clap, &setup.list, &ignored.list);
    ASSERT_TRUE(clap->activate(clap, 48000, 1, 512));

    std::atomic<bool> stop{false};
    std::atomic<int> blocksPlayed{0};
    AudioReport report;
    std::thread audio([&] {
        onAudioThread = true;
        clap->start_processing(clap);
        std::int64_t position = 0;
        Received out;
        out.notes.reserve(1 << 16);
        for (int block = 0; !stop.load(); ++block) {
            ParamEvents in;
            if (block % 16 == 0) in.add(kParamSwing, (block / 16 % 5) / 10.0); // automation
            out.frames = 256;
            out.lastTime = 0;
            if (block % 3 == 0 && host.flushRequested.exchange(false)) {
                params->flush(clap, &in.list, &out.list);
                ++report.flushes;
                continue;
            }
            processPlayingBlock(clap, position, in, out);
            position += out.frames;
            ++report.blocks;
            blocksPlayed.store(report.blocks);
        }
        clap->stop_processing(clap);
        report.notes = static_cast<int>(out.notes.size());
        report.params = out.params;
        report.malformed = out.malformed;
    });

    while (blocksPlayed.load() < 20)
        std::this_thread::yield();

    const std::string first = save();
    gesture(kParamRudimentA, {3, 4, 5});
    // With own rudiments, which reach the audio thread through their own hand-over.
    std::string second = save();
    second += "custom a 3 >R L lR K\ncustom b 4 R~ L\n";
    int loads = 0, exports = 0, messages = 0;
    double readings = 0.0;
    for (int round = 0; round < 100; ++round) {
        const auto id = static_cast<std::uint32_t>(round % kParamExportMidi);
        gesture(id, {kParamDescs[id].min, kParamDescs[id].defaultValue, kParamDescs[id].max});
        messages += 5;
        readings += readLikeAHost();
        if (round % 10 == 5) {
            EXPECT_TRUE(load(round % 20 == 5 ? first : second));
            ++loads;
        }
        // A click on Export once the last one has been reported back as done.
        if (round % 20 == 0 && value(kParamExportMidi) == 0) {
            gesture(kParamExportMidi, {1});
            messages += 3;
            ++exports;
        }
        serveMainThread();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // The last export is reported back by the audio thread.
    for (int wait = 0; wait < 2000 && value(kParamExportMidi) != 0; ++wait) {
        serveMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    audio.join();
    clap->deactivate(clap);

    EXPECT_TRUE(std::isfinite(readings));
    EXPECT_GE(messages, 500);
    EXPECT_EQ(loads, 10);
    EXPECT_GE(exports, 2);
    EXPECT_EQ(value(kParamExportMidi), 0);
    EXPECT_GT(host.rescans.load(), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        files += entry.path().extension() == ".mid";
    EXPECT_GE(files, 1);
    EXPECT_GT(report.blocks, 100);
    EXPECT_GT(report.notes, 0);
    EXPECT_GT(report.params, 0);
    EXPECT_EQ(report.malformed, 0);
    for (const std::string& problem : host.problems())
        ADD_FAILURE() << problem;
}

} // namespace
} // namespace plok
