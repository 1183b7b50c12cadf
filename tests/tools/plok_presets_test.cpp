// plok presets and the --preset option of plok and plok-host, in a data home of the test's own.
#include "engine/factory_presets.h"
#include "support/plok_tool.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace plok::test {
namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class PlokPresets : public ::testing::Test {
  protected:
    TempFolder temp{"plok-presets-tool"};
    const fs::path& root = temp.path();
    ScopedEnv dataHome{"XDG_DATA_HOME", root.string()};
    fs::path folder = root / "plok" / "presets";
};

std::string factoryLine(const FactoryPreset& p) {
    return std::string(p.category) + "\t" + p.name + "\tfactory\t\n";
}

TEST_F(PlokPresets, ListsFactoryThenUserPresetsInBrowserOrder) {
    writeText(folder / "Jazz" / "My Waltz.plok", "plok v1\n2 1\n");
    writeText(folder / "Zebra" / "Two.plok", "plok v1\n2 2\n");
    writeText(folder / "Aardvark" / "One.plok", "plok v1\n2 3\n");
    writeText(folder / "Jazz" / "Broken.plok", "hello\n");

    std::string expected;
    for (const FactoryPreset& p : factoryPresets()) {
        expected += factoryLine(p);
        if (std::string(p.category) == "Jazz" &&
            &p + 1 != factoryPresets().data() + factoryPresets().size() &&
            std::string((&p + 1)->category) != "Jazz")
            expected +=
                "Jazz\tMy Waltz\tuser\t" + (folder / "Jazz" / "My Waltz.plok").string() + "\n";
    }
    expected += "Aardvark\tOne\tuser\t" + (folder / "Aardvark" / "One.plok").string() + "\n";
    expected += "Zebra\tTwo\tuser\t" + (folder / "Zebra" / "Two.plok").string() + "\n";

    const ProcessResult result = runPlok("presets", {});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "plok presets: warning: \"" + (folder / "Jazz" / "Broken.plok").string() +
                              "\" is left out: not a PLOK preset: it does not start with the line "
                              "\"plok v1\"\n");
}

// A user file under a factory preset's category and name, or named with a character other
// file systems refuse, is left out with its reason: every listed key names one preset, and the
// factory one is what --preset loads.
TEST_F(PlokPresets, AUserFileWithAFactoryNameOrARefusedCharacterIsLeftOut) {
    const fs::path clash = folder / "Jazz" / "Brush Waltz.plok";
    const fs::path question = folder / "Mine" / "Why?.plok";
    writeText(clash, "plok v1\n2 4\n");
    writeText(question, "plok v1\n2 4\n");
    const ProcessResult result = runPlok("presets", {});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::string expected;
    for (const FactoryPreset& p : factoryPresets())
        expected += factoryLine(p);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "plok presets: warning: \"" + clash.string() +
                              "\" is left out: a factory preset of that category has the same "
                              "name\nplok presets: warning: \"" +
                              question.string() +
                              "\" is left out: the name holds a ?, which other file systems "
                              "refuse\n");
    const std::string loaded = runPlok("state", {"--preset", "Jazz/Brush Waltz"}).out;
    fs::remove(clash);
    EXPECT_EQ(loaded, runPlok("state", {"--preset", "Jazz/Brush Waltz"}).out);
}

TEST_F(PlokPresets, AListingThatCannotBeWrittenFails) {
    const ProcessResult full =
        runProcess({"/bin/sh", "-c", "\"$@\" >/dev/full", "sh", PLOK_TOOL, "presets"});
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    EXPECT_EQ(runPlok("presets", {"extra"}).exitStatus, 2);
}

// The value plok params shows for a parameter (its fifth column).
std::string valueOf(const std::string& params, const std::string& name) {
    const std::size_t at = params.find("\t" + name + "\t");
    if (at == std::string::npos) return "?";
    std::size_t field = at; // the tab before the name; the value follows the default's
    for (int i = 0; i < 3; ++i)
        field = params.find('\t', field + 1);
    return params.substr(field + 1, params.find('\t', field + 1) - field - 1);
}

TEST_F(PlokPresets, APresetIsASettingAppliedInOrderKeepingTheSetUp) {
    writeText(folder / "Mine" / "Own.plok", "plok v1\n2 0\ncustom a 4 R K L K\n");
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> values; // name, value
    } cases[] = {
        {{"--set", "Trigger=Transport", "--set", "Channel=3", "--set", "Export loops=9", "--set",
          "Roll styles=5", "--set", "Blend=Chop", "--preset", "Jazz/Brush Waltz"},
         {{"Trigger", "1"},
          {"Channel", "3"},
          {"Export loops", "9"},
          {"Roll styles", "5"},
          {"Blend", "0"},
          {"Swing", "0.33"},
          {"Tap vel", "64"}}},
        {{"--preset", "Jazz/Brush Waltz", "--set", "Swing=10%"}, {{"Swing", "0.1"}}},
        {{"--preset", "Jazz/Brush Waltz", "--preset", "Practice/Flam Taps"},
         {{"Swing", "0"}, {"Rudiment A", "21"}, {"Blend", "0"}}},
    };
    for (const auto& c : cases) {
        const ProcessResult result = runPlok("params", c.args);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        for (const auto& [name, value] : c.values)
            EXPECT_EQ(valueOf(result.out, name), value) << name << " after " << c.args.back();
    }
    const ProcessResult own = runPlok("state", {"--preset", "Mine/Own"});
    EXPECT_NE(own.out.find("\ncustom a 4 R K L K\n"), std::string::npos) << own.out;
}

TEST_F(PlokPresets, AnUnknownPresetIsBadUsage) {
    for (const char* key : {"Jazz/Nope", "Jazz", "/Brush Waltz", "jazz/brush waltz"}) {
        const ProcessResult result = runPlok("notes", {"--preset", key});
        EXPECT_EQ(result.exitStatus, 2) << key;
        EXPECT_EQ(result.err, std::string("plok notes: unknown preset \"") + key +
                                  "\" (plok presets lists them)\n");
    }
    EXPECT_EQ(runPlok("notes", {"--preset"}).exitStatus, 2);
}

// A hand-edited user preset still loads, and each line that did not load as written is warned
// of with the file and its line number, by plok on standard error and by plok-host from the
// plug-in's log. A factory preset gives no warning.
TEST_F(PlokPresets, AHandEditedPresetWarnsOfEachLineItSkipsOrChanges) {
    const std::string file = (folder / "Mine" / "Rough.plok").string();
    writeText(file, "plok v1\n34 1\n3 abc\n5 999\ncustom a 4 R X\nnonsense\n");
    const std::string quoted = "\"" + file + "\" ";
    const std::vector<std::string> lines = {
        "line 2: parameter 34 is unknown to this version: skipped",
        "line 3: parameter 3 (Amount): \"abc\" is not a number: skipped",
        "line 4: parameter 5 (Evolve): 999 is out of range (0 to 1): set to 1",
        "line 5: the custom line is skipped, its card plays its library rudiment: the notation "
        "has an error at 2: unknown character",
        "line 6: \"nonsense\" is not a line PLOK reads: skipped"};
    std::string fromPlok, fromHost;
    for (const std::string& line : lines) {
        fromPlok += "plok state: warning: " + quoted + line + "\n";
        fromHost += "plug-in log (warning): preset " + quoted + line + "\n";
    }
    const ProcessResult plok = runPlok("state", {"--preset", "Mine/Rough"});
    EXPECT_EQ(plok.exitStatus, 0) << plok.err;
    EXPECT_EQ(plok.err, fromPlok);
    const ProcessResult host =
        runProcess({PLOK_HOST, PLOK_CLAP, "--preset", "Mine/Rough", "--beats", "0"});
    EXPECT_EQ(host.exitStatus, 0) << host.err;
    EXPECT_EQ(host.err, fromHost);
    EXPECT_EQ(runPlok("state", {"--preset", "Jazz/Brush Waltz"}).err, "");
}

// --preset naming a user file that is there but is no preset says why, in plok and plok-host.
TEST_F(PlokPresets, APresetFileThatIsNoPresetSaysWhy) {
    fs::create_directories(folder / "Mine" / "Folder.plok");
    writeText(folder / "Mine" / "Binary.plok", std::string("plok v1\n\0\x01\x02", 11));
    writeText(folder / "Mine" / "Letter.plok", "Dear drummer,\n");
    const struct {
        const char* key;
        std::string why;
    } cases[] = {
        {"Mine/Folder",
         (folder / "Mine" / "Folder.plok").string() + ": a folder, not a preset file"},
        {"Mine/Binary", (folder / "Mine" / "Binary.plok").string() + ": binary data, not a preset"},
        {"Mine/Letter", (folder / "Mine" / "Letter.plok").string() +
                            ": not a PLOK preset: it does not start with the line \"plok v1\""},
    };
    for (const auto& [key, why] : cases) {
        const std::string said =
            std::string("the preset \"") + key + "\" cannot be loaded: its file " + why + "\n";
        const ProcessResult plok = runPlok("notes", {"--preset", key});
        EXPECT_EQ(plok.exitStatus, 2) << key;
        EXPECT_EQ(plok.err, "plok notes: " + said);
        const ProcessResult host = runProcess({PLOK_HOST, PLOK_CLAP, "--preset", key});
        EXPECT_EQ(host.exitStatus, 2) << key;
        EXPECT_NE(host.err.find(said), std::string::npos) << host.err;
    }
}

// plok-host loads a preset through the plug-in's preset-load, in order with the other settings:
// the plug-in then saves the very state plok makes of the same settings, naming the preset, own
// rudiments included.
TEST_F(PlokPresets, PlokHostAppliesThePresetAsPlokDoes) {
    writeText(folder / "Mine" / "Own.plok", "plok v1\ncustom a 4 R K L K\n");
    for (const std::string key :
         {"Jazz/Brush Waltz", "Experimental/Mutant Paradiddle", "Mine/Own"}) {
        const std::vector<std::string> settings = {"--set", "Channel=3", "--preset",
                                                   key,     "--set",     "Seed=9"};
        std::vector<std::string> host = {PLOK_HOST, PLOK_CLAP};
        host.insert(host.end(), settings.begin(), settings.end());
        host.insert(host.end(), {"--save-state", "-", "--beats", "0"});
        const ProcessResult played = runProcess(host);
        ASSERT_EQ(played.exitStatus, 0) << played.err;
        EXPECT_EQ(played.out, runPlok("state", settings).out) << key;
    }
    const ProcessResult own = runProcess(
        {PLOK_HOST, PLOK_CLAP, "--preset", "Mine/Own", "--save-state", "-", "--beats", "0"});
    ASSERT_EQ(own.exitStatus, 0) << own.err;
    EXPECT_EQ(own.out, runPlok("state", {"--preset", "Mine/Own"}).out);
    EXPECT_NE(own.out.find("\ncustom a 4 R K L K\n"), std::string::npos) << own.out;
    const ProcessResult unknown = runProcess({PLOK_HOST, PLOK_CLAP, "--preset", "Jazz/Nope"});
    EXPECT_EQ(unknown.exitStatus, 2);
    EXPECT_NE(unknown.err.find("unknown preset \"Jazz/Nope\""), std::string::npos);
}

} // namespace
} // namespace plok::test
