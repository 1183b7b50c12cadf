// The export through the "Export MIDI" parameter, run in the host's main-thread callback.
#include "plugin_fixture.h"
#include "support/plok_tool.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

class Export : public ::testing::Test {
  protected:
    void TearDown() override { unsetenv("PLOK_EXPORT_DIR"); }

    // Requests an export, serves the callback, and returns how many times the next flushes
    // and blocks reported "Export MIDI" back to 0.
    int exportAndCountResets(Session& s) {
        s.set(kParamExportMidi, 1);
        EXPECT_EQ(s.value(kParamExportMidi), 1);
        OutputEvents out;
        s.plugin->serveMainThread(out); // the export, then the flush it asks for
        int resets = 0;
        auto count = [&](const OutputEvents& events) {
            for (std::uint32_t i = 0; i < events.size(); ++i)
                if (events.get(i)->type == CLAP_EVENT_PARAM_VALUE &&
                    events.as<clap_event_param_value_t>(i).param_id == kParamExportMidi) {
                    EXPECT_EQ(events.as<clap_event_param_value_t>(i).value, 0);
                    // The plug-in's own change: hosts must not record it as automation.
                    EXPECT_EQ(events.get(i)->flags, CLAP_EVENT_DONT_RECORD);
                    ++resets;
                }
        };
        count(out);
        out.clear();
        s.plugin->flush(InputEvents{}, out);
        count(out);
        s.activate();
        count(s.block(64, nullptr));
        return resets;
    }

    TempFolder temp{"plok-export-test"};
    const fs::path folder = temp.path() / "export";
};

TEST_F(Export, WritesTheFileAndReturnsTheParameterOnce) {
    const fs::path target = folder / "a" / "b";
    setenv("PLOK_EXPORT_DIR", target.c_str(), 1);
    Session s;
    EXPECT_EQ(exportAndCountResets(s), 1);
    EXPECT_EQ(s.value(kParamExportMidi), 0);
    const fs::path file = target / "single-paradiddle_hocket_flam-tap.mid";
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(readFile(file).substr(0, 4), "MThd");
    EXPECT_TRUE(s.host.logs.empty());
}

TEST_F(Export, AFolderThatCannotBeCreatedStillReturnsTheParameter) {
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "not a folder";
    setenv("PLOK_EXPORT_DIR", (folder / "file" / "sub").c_str(), 1);
    Session s;
    EXPECT_EQ(exportAndCountResets(s), 1);
    EXPECT_EQ(s.value(kParamExportMidi), 0);
    EXPECT_FALSE(fs::exists(folder / "file" / "sub"));
    // The failure is told in the host's log, with the file and the system's reason.
    ASSERT_EQ(s.host.logs.size(), 1u);
    EXPECT_EQ(s.host.logs[0].severity, CLAP_LOG_ERROR);
    const std::string file = (folder / "file" / "sub" / "single-paradiddle_hocket_flam-tap.mid");
    EXPECT_EQ(s.host.logs[0].message,
              "cannot write the MIDI export \"" + file + "\": Not a directory");
}

// A file that cannot replace what holds its name: the write's own reason reaches the log.
TEST_F(Export, AWriteFailureIsLoggedWithTheSystemsReason) {
    const fs::path taken = folder / "single-paradiddle_hocket_flam-tap.mid";
    fs::create_directories(taken / "inside");
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    Session s;
    EXPECT_EQ(exportAndCountResets(s), 1);
    ASSERT_EQ(s.host.logs.size(), 1u);
    EXPECT_EQ(s.host.logs[0].message,
              "cannot write the MIDI export \"" + taken.string() + "\": Is a directory");
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
}

// The store holds 0 again as soon as the export ran on the main thread, before any flush: the
// value the host reads and a saved state agree.
TEST_F(Export, TheParameterIsBackAt0AsSoonAsTheExportRan) {
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    Session s;
    s.set(kParamExportMidi, 1);
    ASSERT_TRUE(s.host.takeCallbackRequest());
    s.plugin->plugin()->on_main_thread(s.plugin->plugin());
    EXPECT_EQ(s.value(kParamExportMidi), 0);
    std::string state;
    ASSERT_TRUE(s.plugin->saveState(state));
    EXPECT_NE(state.find("\n31 0\n"), std::string::npos);
    EXPECT_TRUE(s.host.takeFlushRequest());
    EXPECT_TRUE(fs::exists(folder / "single-paradiddle_hocket_flam-tap.mid"));
}

// The export runs at the tempo of the last block; a host tempo past any real one counts as
// none, so the file is written at 120 bpm.
TEST_F(Export, AnAbsurdHostTempoExportsAt120) {
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    Session s;
    s.activate();
    const clap_event_transport_t absurd = playingAt(0, 1e300);
    s.block(64, &absurd);
    s.plugin->deactivate();
    EXPECT_EQ(exportAndCountResets(s), 1);
    const std::vector<fs::path> files{fs::directory_iterator(folder), fs::directory_iterator()};
    ASSERT_EQ(files.size(), 1u);
    const std::string bytes = readFile(files[0]);
    EXPECT_NE(bytes.find(std::string("\xFF\x51\x03\x07\xA1\x20", 6)), std::string::npos);
}

// While the values are still the loaded preset's, the file's track is named after the preset,
// byte for byte as plok render names it; a changed value ends that, and the file names the
// settings alone as before.
TEST_F(Export, AnUnchangedPresetNamesTheTrack) {
    const TempFolder presets("plok-export-presets"); // no user presets but these tests' own
    const ScopedEnv data("XDG_DATA_HOME", presets.path().string());
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    const std::string preset = "Marching/Basel Reveille";
    const auto state = runPlok("state", {"--preset", preset});
    ASSERT_EQ(state.exitStatus, 0) << state.err;
    const auto exported = [&](Session& s) {
        fs::remove_all(folder);
        EXPECT_EQ(exportAndCountResets(s), 1);
        const std::vector<fs::path> files{fs::directory_iterator(folder), {}};
        EXPECT_EQ(files.size(), 1u);
        std::ifstream in(files.at(0), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    Session s;
    ASSERT_TRUE(s.plugin->loadState(state.out));
    const std::string named = exported(s);
    EXPECT_NE(named.find("Basel Reveille \u2014 "), std::string::npos);
    EXPECT_EQ(named, runPlok("render", {"--preset", preset, "-o", "-"}).out);

    s.set(kParamSeed, s.value(kParamSeed) + 1); // the preset bar's "changed" mark
    const std::string unnamed = exported(s);
    EXPECT_EQ(unnamed.find("\xFF\x03"), std::string::npos) << "no track name";
    EXPECT_EQ(unnamed,
              runPlok("render", {"--preset", preset, "--set",
                                 "Seed=" + std::to_string(int(s.value(kParamSeed))), "-o", "-"})
                  .out);
    EXPECT_TRUE(s.host.logs.empty());
}

TEST_F(Export, ARequestWhileTheParameterIsUpExportsOnce) {
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    Session s;
    s.set(kParamExportMidi, 1);
    s.set(kParamExportMidi, 1); // no new rising edge
    s.set(kParamExportMidi, 0.6);
    EXPECT_TRUE(s.host.takeCallbackRequest());
    EXPECT_FALSE(s.host.takeCallbackRequest());
}

} // namespace
} // namespace plok::test
