// plok notes and plok render as scripts use them, with the written files read back by
// third-party MIDI readers: Debian's python3-mido and midicsv.
#include "engine/params.h"
#include "engine/render.h"
#include "support/plok_tool.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using test::runPlok;

// mido is Debian's package: only Debian's own interpreter can import it.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMidicsv = "/usr/bin/midicsv";

using test::readFile;

// Prints what a MIDI file holds as mido reads it: its shape, then one line per note with the
// absolute ticks of its note-on and of the note-off that ends it.
constexpr const char* kMidoScript = R"(
import sys, mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'division', f.ticks_per_beat, 'tracks', len(f.tracks))
tick, sounding, notes, unmatched = 0, {}, [], 0
for m in f.tracks[0]:
    tick += m.time
    if m.type == 'set_tempo':
        print('tempo', m.tempo)
    elif m.type == 'note_on' and m.velocity > 0:
        notes.append([tick, None, m.channel, m.note, m.velocity])
        sounding.setdefault((m.channel, m.note), []).append(notes[-1])
    elif m.type in ('note_off', 'note_on'):
        queue = sounding.get((m.channel, m.note))
        if queue: queue.pop(0)[1] = tick
        else: unmatched += 1
    elif m.type != 'end_of_track':
        print('unexpected', m)
for n in notes: print('note', *n)
print('unmatched', unmatched + sum(len(q) for q in sounding.values()))
)";

struct Render {
    Args settings;
    double bpm;
    int loops;
    double gateMs;
    int channel; // 1..16 as the parameter has it
};

// The lines kMidoScript should print for a file of these notes.
std::string expectedMidoReading(const Render& r, const std::string& notesText) {
    const long gate = std::max(1L, std::lround(r.gateMs * 0.001 * r.bpm / 60 * 960));
    std::ostringstream out;
    out << "type 0 division 960 tracks 1\ntempo " << std::lround(60e6 / r.bpm) << "\n";
    std::istringstream lines(notesText);
    double beat = 0;
    int key = 0, velocity = 0;
    while (lines >> beat >> key >> velocity) {
        const long on = std::lround(beat * 960);
        out << "note " << on << " " << on + gate << " " << r.channel - 1 << " " << key << " "
            << velocity << "\n";
    }
    out << "unmatched 0\n";
    return out.str();
}

class PlokRender : public ::testing::Test {
  protected:
    test::TempFolder temp{"plok-render-test"};
    const fs::path& folder = temp.path();
};

const std::vector<Render> kRenders = {
    {{}, 120, 4, 40, 10},
    {{"--set", "Blend=Chimera", "--set", "Buzz bounces=12", "--set", "Human vel=20", "--set",
      "Human time=15", "--set", "Kick note=35", "--set", "Channel=3", "--set", "Gate=120",
      "--text-b", "K . @ K+R~"},
     93.5,
     3,
     120,
     3},
    {{"--set", "Voicing=Custom", "--set", "Note R=50", "--set", "Note L=47", "--set", "Rate=x2",
      "--set", "Swing=40%", "--set", "Channel=16", "--set", "Gate=5", "--set", "Mutate=0.5",
      "--set", "Evolve=On"},
     200,
     7,
     5,
     16},
};

TEST_F(PlokRender, MidoReadsTheNotesThatPlokNotesPrints) {
    ASSERT_TRUE(fs::exists(kPython)) << "install python3-mido (scripts/install-deps.sh)";
    for (const Render& r : kRenders) {
        Args args = r.settings;
        args.insert(args.end(),
                    {"--bpm", std::to_string(r.bpm), "--loops", std::to_string(r.loops)});
        const auto notes = runPlok("notes", args);
        ASSERT_EQ(notes.exitStatus, 0) << notes.err;
        ASSERT_FALSE(notes.out.empty());

        const fs::path file = folder / "out.mid";
        args.insert(args.end(), {"-o", file.string()});
        const auto rendered = runPlok("render", args);
        ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;

        const auto mido = test::runProcess({kPython, "-c", kMidoScript, file.string()});
        ASSERT_EQ(mido.exitStatus, 0) << mido.err;
        EXPECT_EQ(mido.out, expectedMidoReading(r, notes.out)) << r.bpm;
    }
}

TEST_F(PlokRender, MidicsvSeesOneTrackOfMatchedNotes) {
    ASSERT_TRUE(fs::exists(kMidicsv)) << "install midicsv (scripts/install-deps.sh)";
    const Render& r = kRenders[1];
    Args args = r.settings;
    const fs::path file = folder / "x.mid";
    args.insert(args.end(), {"--bpm", "93.5", "--loops", "3", "-o", file.string()});
    ASSERT_EQ(runPlok("render", args).exitStatus, 0);

    const auto csv = test::runProcess({kMidicsv, file.string()});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "0, 0, Header, 0, 1, 960");
    int tracks = 0, tempos = 0, ons = 0, offs = 0, ends = 0;
    while (std::getline(lines, line)) {
        tracks += line.find("Start_track") != std::string::npos;
        ends += line.find("End_track") != std::string::npos;
        if (line.find("Tempo") != std::string::npos) {
            EXPECT_EQ(line, "1, 0, Tempo, " + std::to_string(std::lround(60e6 / 93.5)));
            ++tempos;
        }
        const bool on = line.find("Note_on_c, 2,") != std::string::npos;
        const bool off = line.find("Note_off_c, 2,") != std::string::npos;
        ons += on;
        offs += off;
        if (!on && !off && line.find("_c,") != std::string::npos) ADD_FAILURE() << line;
    }
    EXPECT_EQ(tracks, 1);
    EXPECT_EQ(tempos, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(ons, 0);
    EXPECT_EQ(ons, offs);
}

// Each line "BEAT KEY VELOCITY", BEAT in the shortest text that reads back as the exact beat.
TEST_F(PlokRender, NotesMatchTheEngineAndDefaultToTheExportLoops) {
    auto params = std::make_unique<Params>();
    Timing timing;
    Keys keys;
    fillTimingAndKeys(*params, 120, timing, keys);
    const std::vector<NoteEvent> expected = render(params->settings(), timing, keys, 4);
    const auto notes = runPlok("notes", {});
    EXPECT_EQ(notes.exitStatus, 0);
    std::istringstream lines(notes.out);
    std::string line;
    std::size_t count = 0;
    for (; std::getline(lines, line); ++count) {
        ASSERT_LT(count, expected.size()) << line;
        const NoteEvent& n = expected[count];
        char* end = nullptr;
        EXPECT_EQ(std::strtod(line.c_str(), &end), n.beat) << line;
        std::string keyAndVelocity = " ";
        keyAndVelocity += std::to_string(n.note);
        keyAndVelocity += ' ';
        keyAndVelocity += std::to_string(n.velocity);
        EXPECT_EQ(std::string(end), keyAndVelocity) << line;
    }
    EXPECT_EQ(count, expected.size());
    // A person reads the beat as written, not as 0.45600000000000002.
    EXPECT_NE(notes.out.find("\n0.456 38 52\n"), std::string::npos) << notes.out;
    EXPECT_EQ(runPlok("notes", {"--set", "Export loops=4"}).out, notes.out);
    EXPECT_NE(runPlok("notes", {"--set", "Export loops=5"}).out, notes.out);
}

// A beat is the double nearest its exact value (a loop's start plus a slot, its swing and a
// grace gap, each a decimal or a fraction of a beat), so it prints as that value's decimal:
// "5.456", never a neighbouring double such as 5.4559999999999995. A run of zeros or nines deep
// in the digits is the mark of such a neighbour.
TEST_F(PlokRender, BeatsPrintAsTheDecimalsTheyAre) {
    const struct {
        Args settings;
        const char* line; // a line of the notes, with the beat where a sum of doubles missed it
    } cases[] = {
        {{"--loops", "4"}, "\n5.456 38 52\n"}, // 5.5 less a grace gap of 22 ms at 120 bpm
        {{"--set", "Rudiment A=Chatusra Jhampa 7", "--set", "Blend=A", "--set", "Swing=28%"},
         "\n3.28 38 84\n"},
        {{"--set", "Rudiment A=Flam Accent", "--set", "Blend=A"}, "\n1.6666666666666667 38 84\n"},
        {{"--set", "Rudiment A=Mill Stroke", "--set", "Blend=A", "--set", "Swing=13%", "--set",
          "Rate=0", "--set", "Grace gap=16", "--bpm", "133"},
         "\n4.565 38 84\n"},
        {{"--set", "Rudiment A=Double Ratamacue", "--set", "Blend=A", "--set", "Swing=46%", "--set",
          "Grace gap=41", "--bpm", "140", "--loops", "8"},
         ""},
        {{"--set", "Rudiment A=Six Stroke Roll", "--set", "Blend=A", "--set", "Swing=47%", "--set",
          "Rate=0", "--set", "Grace gap=55", "--bpm", "133"},
         ""},
    };
    for (const auto& [settings, line] : cases) {
        const test::ProcessResult notes = runPlok("notes", settings);
        ASSERT_EQ(notes.exitStatus, 0) << notes.err;
        EXPECT_NE(("\n" + notes.out).find(line), std::string::npos) << line << "\n" << notes.out;
        std::istringstream lines(notes.out);
        std::string beat, rest;
        while (lines >> beat && std::getline(lines, rest))
            EXPECT_TRUE(beat.find("0000000") == std::string::npos &&
                        beat.find("9999999") == std::string::npos)
                << beat << " with " << settings[1];
    }
}

TEST_F(PlokRender, WritesTheExportNameInTheCurrentFolderOrToStandardOutput) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const auto result = runPlok("render", {"--set", "Blend=Chop", "--set", "Reverse=On"});
    fs::current_path(before);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const fs::path file = folder / "single-paradiddle_chop_50_s1_rev.mid";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(result.out.find("single-paradiddle_chop_50_s1_rev.mid"), std::string::npos);

    const auto piped = runPlok("render", {"--set", "Blend=Chop", "--set", "Reverse=On", "-o", "-"});
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, readFile(file));
}

// Custom notation is not the library rudiment it stands in for, and own rudiments that play
// apart are not each other: none of their files replaces another's.
TEST_F(PlokRender, CustomNotationIsWrittenUnderItsOwnName) {
    std::ofstream(folder / "single-paradiddle.mid") << "the library rudiment's file";
    const std::vector<Args> owns = {
        {"--text-a", "R R L L"},
        {"--text-a", "R R L L", "--per-beat-a", "3"},
        {"--text-a", "R L R R"},
    };
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> names;
    for (Args own : owns) {
        own.insert(own.begin(), {"--set", "Blend=A"});
        const auto result = runPlok("render", own);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        ASSERT_EQ(result.out.rfind("wrote custom-", 0), 0u) << result.out;
        names.push_back(result.out.substr(6, result.out.find(':') - 6));
        own.insert(own.end(), {"-o", "-"});
        EXPECT_EQ(readFile(folder / names.back()), runPlok("render", own).out) << names.back();
    }
    fs::current_path(before);
    EXPECT_EQ(readFile(folder / "single-paradiddle.mid"), "the library rudiment's file");
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[0], names[2]);
    EXPECT_NE(names[1], names[2]);
}

// The track of a file is named after the preset --preset loads while no later option changes a
// value it sets, as mido reads the name; a file of a changed preset, or of none, has no name.
TEST_F(PlokRender, AnUnchangedPresetNamesTheTrack) {
    ASSERT_TRUE(fs::exists(kPython)) << "install python3-mido (scripts/install-deps.sh)";
    const test::ScopedEnv data("XDG_DATA_HOME", (folder / "data").string());
    const fs::path user = folder / "data" / "plok" / "presets" / "Mine" / "Bai\u00e3o.plok";
    fs::create_directories(user.parent_path());
    std::ofstream(user) << runPlok("state", {"--set", "Blend=Morph", "--set", "Seed=9"}).out;
    constexpr const char* kTrackName = R"(
import sys, mido
f = mido.MidiFile(sys.argv[1], charset='utf-8')
print([m.name for m in f.tracks[0] if m.type == 'track_name'])
)";
    struct Case {
        Args args;
        std::string names; // as Python prints the list
    };
    const Case cases[] = {
        {{"--preset", "Marching/Basel Reveille"},
         "['Basel Reveille \u2014 Tagwacht / Reveille Stroke \u2013 Graft \u2013 4-Stroke Ruff']"},
        {{"--preset", "Mine/Bai\u00e3o"},
         "['Bai\u00e3o \u2014 Single Paradiddle \u2013 Morph \u2013 Flam Tap']"},
        {{"--preset", "Mine/Bai\u00e3o", "--set", "Seed=9"},
         "['Bai\u00e3o \u2014 Single Paradiddle \u2013 Morph \u2013 Flam Tap']"},
        {{"--preset", "Mine/Bai\u00e3o", "--set", "Seed=10"}, "[]"},
        {{"--preset", "Mine/Bai\u00e3o", "--text-b", "R L"}, "[]"},
        {{"--set", "Blend=Morph", "--set", "Seed=9"}, "[]"},
        {{"--set", "Export loops=2", "--preset", "Mine/Bai\u00e3o"},
         "['Bai\u00e3o \u2014 Single Paradiddle \u2013 Morph \u2013 Flam Tap']"},
    };
    for (const Case& c : cases) {
        Args args = c.args;
        const std::string file = (folder / "out.mid").string();
        args.insert(args.end(), {"-o", file});
        const auto result = runPlok("render", args);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        const auto mido = test::runProcess({kPython, "-c", kTrackName, file});
        ASSERT_EQ(mido.exitStatus, 0) << mido.err;
        EXPECT_EQ(mido.out, c.names + "\n") << c.args.back();
    }
}

TEST_F(PlokRender, BadInputExitsWith2AndWritesNothing) {
    const std::string out = (folder / "x.mid").string();
    const std::vector<Args> cases = {
        {"--loops", "0"},
        {"--loops", "4097"},
        {"--loops", "2.5"},
        {"--loops"},
        {"--bpm", "0"},
        {"--bpm", "-120"},
        {"--bpm", "nan"},
        {"--bpm", "1e9"},
        {"--bpm", "fast"},
        {"--set", "Nope=1"},
        {"--set", "Gate=loud"},
        {"--text-a", "R X"},
        {"--state", "/missing"},
        {"--frobnicate"},
        {"-o"},
    };
    for (const Args& c : cases) {
        for (const char* command : {"notes", "render"}) {
            Args args = c;
            if (std::string(command) == "render" && c != Args{"-o"})
                args.insert(args.end(), {"-o", out});
            const auto result = runPlok(command, args);
            EXPECT_EQ(result.exitStatus, 2) << command << " " << c[0];
            EXPECT_FALSE(result.err.empty()) << command << " " << c[0];
            EXPECT_EQ(result.out, "") << command << " " << c[0];
        }
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(PlokRender, AFailedWriteKeepsWhatWasThere) {
    std::ofstream(folder / "file") << "keep";
    fs::create_directories(folder / "taken.mid" / "inside");
    for (const fs::path& target : {folder / "file" / "x.mid", folder / "taken.mid"}) {
        const auto result = runPlok("render", {"-o", target.string()});
        EXPECT_EQ(result.exitStatus, 1) << target;
        EXPECT_NE(result.err.find("cannot write"), std::string::npos) << target;
    }
    EXPECT_EQ(readFile(folder / "file"), "keep");
    EXPECT_TRUE(fs::is_directory(folder / "taken.mid" / "inside"));
}

} // namespace
} // namespace plok
