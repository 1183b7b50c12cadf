// plok sheet as scripts use it, with MuseScore 3 as the reader: every sheet must import without a
// complaint, and the MIDI file MuseScore plays from it must hold the strokes plok notes plays for
// the same settings, key by key and tick by tick. The MIDI files are read by Debian's
// python3-mido. All sheets go through one MuseScore process (its batch mode), which keeps the
// suite fast.
#include "engine/factory_presets.h"
#include "engine/library.h"
#include "support/plok_tool.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using test::runPlok;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kMuseScore = "/usr/bin/mscore3";

// Velocities that tell the notes plok notes prints apart: main strokes from 100 up, graces 1,
// and the later bounces of a buzz (70% of a main stroke with two bounces) in between.
const Args kTellApart = {"--set", "Accent vel=120", "--set", "Tap vel=110",
                         "--set", "Ghost vel=100",  "--set", "Grace vel=1",
                         "--set", "Buzz bounces=2", "--set", "Swing=0",
                         "--set", "Human vel=0",    "--set", "Human time=0"};
constexpr int kMainVelocity = 100;
constexpr int kGraceVelocity = 1;

// The note-ons of MIDI files as mido reads them: per file a line "file DIVISION", then
// "TICK KEY" for every note-on of every track.
constexpr const char* kMidoScript = R"(
import sys, mido
for path in sys.argv[1:]:
    f = mido.MidiFile(path)
    print('file', f.ticks_per_beat)
    for track in f.tracks:
        tick = 0
        for m in track:
            tick += m.time
            if m.type == 'note_on' and m.velocity > 0:
                print(tick, m.note)
)";

struct Case {
    std::string name;
    Args settings;
};

using test::readFile;

// The cases the sheet must write exactly.
std::vector<Case> sheetCases() {
    std::vector<Case> cases;
    for (int i = 0; i < kLibrarySize; ++i)
        cases.push_back({std::string("rudiment ") + kLibrary[i].name,
                         {"--set", "Blend=A", "--set", "Rudiment A=" + std::to_string(i)}});
    for (int blend = 0; blend < kBlendCount; ++blend)
        cases.push_back({std::string("blend ") + kBlendNames[blend],
                         {"--set", "Rudiment A=Single Paradiddle", "--set", "Rudiment B=Flam Tap",
                          "--set", "Blend=" + std::to_string(blend), "--set", "Evolve=On"}});
    // Every steps-per-beat count through an own rudiment of two beats, with graces, accents,
    // ghosts, buzzes, split steps, kicks and rests among its steps.
    const char* const kWords[] = {">R", "L",  "lR", "(L)", "R+K", "-", "RL",  "rrL",
                                  "R~", ".L", "R.", "K",   "LR",  "@", ">rL", "RLR"};
    for (int perBeat = 1; perBeat <= 16; ++perBeat) {
        std::string text;
        for (int step = 0; step < 2 * perBeat; ++step)
            text += std::string(step ? " " : "") + kWords[(step * 7 + perBeat) % 16];
        cases.push_back(
            {"own rudiment at " + std::to_string(perBeat) + " steps per beat",
             {"--set", "Blend=A", "--text-a", text, "--per-beat-a", std::to_string(perBeat)}});
    }
    cases.push_back({"split steps",
                     {"--set", "Blend=A", "--text-a", "RL R. .L R+K RLR - LRLR .R.L",
                      "--per-beat-a", "4", "--set", "Rate=x2"}});
    cases.push_back({"split steps at half rate",
                     {"--set", "Blend=A", "--text-a", "RL R. .L RLR R L", "--per-beat-a", "3",
                      "--set", "Rate=0"}});
    cases.push_back({"graces into kicks", {"--set", "Blend=A", "--text-a", "lK R rrK+L >K"}});
    cases.push_back({"buzzes", {"--set", "Blend=A", "--text-a", "R~ L~ >R~ (L~) R~L~ K+R~"}});
    cases.push_back({"buzzes with graces",
                     {"--set", "Blend=A", "--text-a", "lR~ L rrR~ L R~ lR", "--per-beat-a", "2"}});
    cases.push_back({"toms", {"--set", "Voicing=High / Low Tom", "--set", "Blend=Duet"}});
    cases.push_back({"congas",
                     {"--set", "Voicing=Congas", "--set", "Rudiment A=Flamacue", "--set",
                      "Blend=Chain", "--set", "Kick note=35", "--text-b", "K . @ K+R~ llR"}});
    cases.push_back({"custom keys with a hi-hat on the right",
                     {"--set", "Voicing=Custom", "--set", "Note R=42", "--set", "Note L=38",
                      "--set", "Rudiment A=Drag Paradiddle No. 2", "--set", "Blend=A"}});
    // Loops that end between the notes a measure can end on: they run on across barlines.
    for (const char* blend : {"Chain", "Splice"})
        cases.push_back(
            {std::string(blend) + " of a triplet and a straight rudiment",
             {"--set", "Rudiment A=Flam Accent", "--set", "Rudiment B=Single Paradiddle", "--set",
              std::string("Blend=") + blend, "--loops", "3"}});
    cases.push_back(
        {"Chain of a triplet and a straight rudiment at half rate",
         {"--set", "Rudiment A=Swiss Army Triplet", "--set", "Rudiment B=Single Paradiddle",
          "--set", "Blend=Chain", "--set", "Rate=x1/2", "--loops", "3"}});
    for (const char* grid : {"3", "5", "6", "7"})
        cases.push_back({std::string("grid ") + grid + " of Single Paradiddle",
                         {"--set", "Rudiment A=Single Paradiddle", "--set", "Blend=A", "--set",
                          std::string("Grid=") + grid, "--loops", "3"}});
    cases.push_back({"own rudiment of 5 to the beat with split steps, off the beat, from a rest",
                     {"--set", "Blend=A", "--text-a", "- RL R .L R+K lR RLR", "--per-beat-a", "5",
                      "--loops", "3"}});
    cases.push_back({"own rudiment of 7 to the beat with split steps, off the beat",
                     {"--set", "Blend=A", "--text-a", ">R LR L. R rrL .L RL K R~", "--per-beat-a",
                      "7", "--loops", "3"}});
    // Every factory preset, as a user would print it.
    for (const FactoryPreset& preset : factoryPresets()) {
        const std::string key = std::string(preset.category) + "/" + preset.name;
        cases.push_back({"preset " + key, {"--preset", key}});
    }
    // Random settings, the same on every run.
    std::mt19937 random(25);
    auto pick = [&random](int n) { return std::to_string(random() % static_cast<unsigned>(n)); };
    for (int i = 0; i < 24; ++i)
        cases.push_back(
            {"random settings " + std::to_string(i), {"--set",   "Rudiment A=" + pick(kLibrarySize),
                                                      "--set",   "Rudiment B=" + pick(kLibrarySize),
                                                      "--set",   "Blend=" + pick(kBlendCount),
                                                      "--set",   "Amount=0." + pick(10),
                                                      "--set",   "Seed=" + pick(1000),
                                                      "--set",   "Evolve=" + pick(2),
                                                      "--set",   "Mutate=0." + pick(8),
                                                      "--set",   "Phase=" + pick(5),
                                                      "--set",   "Drift=" + pick(3),
                                                      "--set",   "Rotate=" + pick(7),
                                                      "--set",   "Reverse=" + pick(2),
                                                      "--set",   "Invert=" + pick(2),
                                                      "--set",   "Voicing=" + pick(16),
                                                      "--set",   "Rate=" + pick(3),
                                                      "--set",   "Grid=" + pick(9),
                                                      "--loops", "3"}});
    return cases;
}

struct Stroke {
    long tick;
    int key;
};

// What plok notes plays, in MIDI ticks at division to the beat.
struct PlokNotes {
    std::vector<Stroke> strokes; // the main strokes
    std::vector<Stroke> graces;
    std::vector<Stroke> buzzes; // the main strokes that bounce on
};

PlokNotes readPlokNotes(const std::string& text, long division) {
    PlokNotes notes;
    std::istringstream lines(text);
    double beat = 0;
    int key = 0, velocity = 0;
    while (lines >> beat >> key >> velocity) {
        const Stroke stroke{std::lround(beat * static_cast<double>(division)), key};
        if (velocity >= kMainVelocity) notes.strokes.push_back(stroke);
        if (velocity == kGraceVelocity) notes.graces.push_back(stroke);
        if (velocity > kGraceVelocity && velocity < kMainVelocity) {
            // A bounce: the last main stroke of its key buzzes.
            for (auto it = notes.strokes.rbegin(); it != notes.strokes.rend(); ++it)
                if (it->key == key) {
                    if (notes.buzzes.empty() || notes.buzzes.back().tick != it->tick ||
                        notes.buzzes.back().key != key)
                        notes.buzzes.push_back(*it);
                    break;
                }
        }
    }
    return notes;
}

// Compares what MuseScore played with what plok notes plays. A notation program plays a grace
// on its stroke's beat and may delay the stroke by the grace's length: a stroke that has graces
// may sound up to a quarter of a beat late, every other stroke on its tick (give or take the
// rounding of a tuplet to whole ticks), and what is left must be the graces, key by key.
std::string compare(const std::vector<Stroke>& played, long division, const PlokNotes& notes) {
    const std::vector<Stroke>& strokes = notes.strokes;
    const std::vector<Stroke>& graces = notes.graces;
    constexpr long kRounding = 2;
    const long latest = division / 4;
    std::multimap<int, long> left; // key -> tick
    for (const Stroke& s : played)
        left.emplace(s.key, s.tick);
    // plok notes starts the graces of the first stroke at 0, not before it, where those on the
    // stroke's key merge with it: a stroke at 0 may have graces the listing does not show.
    auto graced = [&](long tick) {
        return tick == 0 || std::any_of(graces.begin(), graces.end(), [&](const Stroke& g) {
                   return g.tick <= tick && g.tick >= tick - division;
               });
    };
    auto take = [&left](int key, long from, long to) {
        auto [first, last] = left.equal_range(key);
        auto best = last;
        for (auto it = first; it != last; ++it)
            if (it->second >= from && it->second <= to &&
                (best == last || it->second < best->second))
                best = it;
        if (best == last) return false;
        left.erase(best);
        return true;
    };
    std::vector<long> gracedTicks;
    for (const Stroke& s : strokes) {
        if (take(s.key, s.tick - kRounding, s.tick + kRounding)) continue;
        if (graced(s.tick) && take(s.key, s.tick, s.tick + latest)) continue;
        return "stroke of key " + std::to_string(s.key) + " at tick " + std::to_string(s.tick) +
               " is missing";
    }
    // A buzz is written with tremolo slashes, which the reader plays as repeated notes of its
    // key: those from the buzz on, within its beat, before the next stroke of its key and before
    // any stroke with graces (whose graces are played from that stroke on).
    auto nextStroke = [&strokes](long after, auto&& which) {
        long next = std::numeric_limits<long>::max();
        for (const Stroke& s : strokes)
            if (s.tick > after && which(s)) next = std::min(next, s.tick);
        return next;
    };
    for (const Stroke& buzz : notes.buzzes) {
        const long end = std::min(
            {buzz.tick + division,
             nextStroke(buzz.tick, [&](const Stroke& s) { return s.key == buzz.key; }) - kRounding,
             nextStroke(buzz.tick, [&](const Stroke& s) { return graced(s.tick); }) - kRounding});
        auto [first, last] = left.equal_range(buzz.key);
        for (auto it = first; it != last;)
            it = it->second >= buzz.tick && it->second < end ? left.erase(it) : std::next(it);
    }
    // Per key, the notes left over must be the graces the listing shows, and at most those of
    // the first stroke besides (the earliest left over).
    std::map<int, std::vector<long>> leftOver;
    for (const auto& [key, tick] : left)
        leftOver[key].push_back(tick);
    // MuseScore 3 plays no graces before a note with tremolo slashes: the graces of a buzz are
    // on the sheet but not in its playback.
    auto leadsIntoABuzz = [&](const Stroke& g) {
        const long stroke = nextStroke(g.tick - 1, [](const Stroke&) { return true; });
        return std::any_of(notes.buzzes.begin(), notes.buzzes.end(),
                           [stroke](const Stroke& b) { return b.tick == stroke; });
    };
    std::map<int, long> graceCount;
    for (const Stroke& g : graces)
        if (g.tick > 0 && !leadsIntoABuzz(g)) ++graceCount[g.key];
    for (const auto& [key, count] : graceCount)
        if (leftOver[key].size() < static_cast<std::size_t>(count))
            return std::to_string(count - static_cast<long>(leftOver[key].size())) +
                   " graces of key " + std::to_string(key) + " are missing";
    for (auto& [key, ticks] : leftOver) {
        std::sort(ticks.begin(), ticks.end());
        const std::size_t ofFirstStroke = ticks.size() - static_cast<std::size_t>(graceCount[key]);
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const long tick = ticks[i];
            if (i < ofFirstStroke && tick > latest)
                return "extra note of key " + std::to_string(key) + " at tick " +
                       std::to_string(tick);
            const bool nearAStroke =
                std::any_of(strokes.begin(), strokes.end(), [&](const Stroke& s) {
                    return graced(s.tick) && tick >= s.tick - kRounding && tick <= s.tick + latest;
                });
            if (!nearAStroke)
                return "grace of key " + std::to_string(key) + " at tick " + std::to_string(tick) +
                       " leads into no stroke";
        }
    }
    return "";
}

class PlokSheet : public ::testing::Test {
  protected:
    // Runs MuseScore once over every sheet, converting each to the outputs with the given
    // extension; returns what it printed. MuseScore runs headless, its settings in the test's
    // folder.
    test::ProcessResult convertAll(const std::vector<fs::path>& sheets, const std::string& ext) {
        std::ofstream job(folder / "job.json");
        job << "[";
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            fs::path out = sheets[i];
            out.replace_extension(ext);
            job << (i ? ",\n" : "") << "{\"in\": \"" << sheets[i].string() << "\", \"out\": \""
                << out.string() << "\"}";
        }
        job << "]\n";
        job.close();
        const std::string home = (folder / "home").string();
        fs::create_directories(folder / "home" / "runtime");
        fs::permissions(folder / "home" / "runtime", fs::perms::owner_all);
        return test::runProcess(
            {"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "HOME=" + home,
             "XDG_CONFIG_HOME=" + home + "/config", "XDG_DATA_HOME=" + home + "/data",
             "XDG_CACHE_HOME=" + home + "/cache", "XDG_RUNTIME_DIR=" + home + "/runtime",
             kMuseScore, "-j", (folder / "job.json").string()});
    }

    test::TempFolder temp{"plok-sheet-test"};
    const fs::path& folder = temp.path();
};

TEST_F(PlokSheet, MuseScoreImportsEverySheetAndPlaysTheStrokesOfPlokNotes) {
    ASSERT_TRUE(fs::exists(kMuseScore)) << "install musescore3 (scripts/install-deps.sh)";
    ASSERT_TRUE(fs::exists(kPython)) << "install python3-mido (scripts/install-deps.sh)";
    const std::vector<Case> cases = sheetCases();
    std::vector<fs::path> sheets, midis;
    std::vector<std::string> notes;
    std::vector<const Case*> written;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const fs::path sheet = folder / ("case" + std::to_string(i) + ".musicxml");
        Args args = cases[i].settings;
        args.insert(args.end(), kTellApart.begin(), kTellApart.end());
        if (std::find(args.begin(), args.end(), "--loops") == args.end())
            args.insert(args.end(), {"--loops", "2"});
        args.insert(args.end(), {"--bpm", "100"});
        const auto listed = runPlok("notes", args);
        ASSERT_EQ(listed.exitStatus, 0) << cases[i].name << ": " << listed.err;
        args.insert(args.end(), {"-o", sheet.string()});
        const auto result = runPlok("sheet", args);
        ASSERT_EQ(result.exitStatus, 0) << cases[i].name << ": " << result.err;
        sheets.push_back(sheet);
        midis.push_back(fs::path(sheet).replace_extension(".mid"));
        notes.push_back(listed.out);
        written.push_back(&cases[i]);
    }

    const auto converted = convertAll(sheets, ".mid");
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;
    for (const char* complaint : {"not a valid MusicXML file", "Error at line"})
        EXPECT_EQ(converted.out.find(complaint) + converted.err.find(complaint),
                  2 * std::string::npos)
            << complaint << "\n"
            << converted.out << converted.err;

    Args readArgs = {kPython, "-c", kMidoScript};
    for (const fs::path& midi : midis)
        readArgs.push_back(midi.string());
    const auto read = test::runProcess(readArgs);
    ASSERT_EQ(read.exitStatus, 0) << read.err;
    std::istringstream lines(read.out);
    std::string word;
    long division = 0;
    std::vector<std::vector<Stroke>> played;
    std::vector<long> divisions;
    while (lines >> word) {
        if (word == "file") {
            lines >> division;
            played.emplace_back();
            divisions.push_back(division);
            continue;
        }
        Stroke s{std::stol(word), 0};
        lines >> s.key;
        played.back().push_back(s);
    }
    ASSERT_EQ(played.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(compare(played[i], divisions[i], readPlokNotes(notes[i], divisions[i])), "")
            << written[i]->name << " (" << sheets[i] << ")";
    }
}

TEST_F(PlokSheet, WritesTheExportNameInTheCurrentFolderOrToStandardOutput) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const auto result = runPlok("sheet", {"--set", "Blend=Chop", "--set", "Reverse=On"});
    fs::current_path(before);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const fs::path file = folder / "single-paradiddle_chop_50_s1_rev.musicxml";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(result.out.rfind("wrote single-paradiddle_chop_50_s1_rev.musicxml: ", 0), 0u)
        << result.out;

    const auto piped = runPlok("sheet", {"--set", "Blend=Chop", "--set", "Reverse=On", "-o", "-"});
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, readFile(file));
    EXPECT_EQ(piped.err, "");

    for (const char* loops : {"1", "3"}) {
        const std::string named = (folder / "named.musicxml").string();
        const auto written = runPlok("sheet", {"--loops", loops, "--bpm", "96", "-o", named});
        EXPECT_EQ(written.out, "wrote " + named + ": " + loops +
                                   (std::string(loops) == "1" ? " loop" : " loops") +
                                   " at 96 bpm\n");
    }
}

// The sheet's title leads with the preset --preset loads while no later option changes a
// value it sets; the file keeps the name of what it plays.
TEST_F(PlokSheet, AnUnchangedPresetLeadsTheTitle) {
    const test::ScopedEnv data("XDG_DATA_HOME", (folder / "data").string());
    const auto titleOf = [](const Args& args) {
        const auto result = runPlok("sheet", args);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const std::size_t from = result.out.find("<movement-title>") + 16;
        return result.out.substr(from, result.out.find("</movement-title>") - from);
    };
    const Args preset = {"--preset", "Marching/Basel Reveille", "-o", "-"};
    const std::string plain = titleOf({"--set", "Blend=A", "-o", "-"});
    const std::string named = titleOf(preset);
    EXPECT_EQ(named.rfind("Basel Reveille \u2014 ", 0), 0u) << named;
    Args changed = preset;
    changed.insert(changed.begin() + 2, {"--set", "Seed=77"});
    EXPECT_EQ(titleOf(changed), named.substr(named.find("\u2014 ") + 4));
    EXPECT_EQ(plain, "Single Paradiddle");
}

TEST_F(PlokSheet, ErrorsExitWithoutWritingAFile) {
    struct Failure {
        Args args;
        int status;
        const char* message;
    };
    const std::vector<Failure> failures = {
        // Beats split into 5, 7, 11, 13, 17, 19 and 23 parts: no count of a quarter holds them.
        {{"--set", "Blend=A", "--per-beat-a", "1", "--text-a",
          ".R... .R..... .R......... .R........... .R............... .R................. "
          ".R....................."},
         1,
         "plok sheet: cannot write these settings as a sheet: its beats split into so many "
         "different tuplets that no common count of a quarter note holds them all\n"},
        {{"--loops", "0"}, 2, "plok sheet: --loops needs"},
        {{"--bpm", "fast"}, 2, "plok sheet: --bpm needs"},
        {{"--frobnicate"}, 2, "plok sheet: unknown option --frobnicate; see 'plok --help'\n"},
        {{"-o", (folder / "missing" / "x.musicxml").string()}, 1, "plok sheet: cannot write \""},
    };
    for (const Failure& f : failures) {
        Args args = f.args;
        if (std::find(args.begin(), args.end(), "-o") == args.end())
            args.insert(args.end(), {"-o", (folder / "x.musicxml").string()});
        const auto result = runPlok("sheet", args);
        EXPECT_EQ(result.exitStatus, f.status) << f.message;
        EXPECT_EQ(result.err.rfind(f.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
} // namespace plok
