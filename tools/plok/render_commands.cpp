// plok notes, plok render and plok sheet: the notes an export plays, as text, as the MIDI file
// itself, or as a drum sheet.
#include "engine/compiler.h"
#include "engine/export.h"
#include "engine/render.h"
#include "engine/sheet.h"
#include "engine/smf.h"
#include "files/preset_list.h"
#include "files/user_files.h"
#include "files/user_presets.h"
#include "plok/commands.h"
#include "plok/number_text.h"
#include "plok/options.h"
#include "plok/settings_args.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace plok::cli {
namespace {

// Far beyond any export (at most 64 loops), low enough to keep a rendering in memory.
constexpr std::int64_t kMaxLoops = 4096;
constexpr double kMaxBpm = 1000.0;

struct Job {
    SettingsArgs args;
    double bpm = 120.0;
    std::int32_t loops = 0; // the Export loops parameter unless --loops is given
    const char* output = nullptr;
    Timing timing;
    Keys keys;
};

bool readLoops(const char* text, std::int32_t& loops) {
    std::int64_t value = 0;
    if (!text || !readInteger(text, value) || value < 1 || value > kMaxLoops) return false;
    loops = static_cast<std::int32_t>(value);
    return true;
}

bool readBpm(const char* text, double& bpm) {
    double value = 0;
    if (!text || !readNumber(text, value) || value < kSlowestBpm || value > kMaxBpm) return false;
    bpm = value;
    return true;
}

// Reads SETTINGS, --loops and --bpm, and -o when output is allowed. False after printing why.
bool readJob(const char* command, int argc, char** argv, bool allowOutput, Job& job) {
    std::vector<char*> rest;
    if (!readCommandSettings(command, argc, argv, job.args, rest)) return false;
    bool loopsGiven = false;
    for (std::size_t i = 0; i < rest.size(); i += 2) {
        const std::string option = rest[i];
        const char* value = i + 1 < rest.size() ? rest[i + 1] : nullptr;
        const char* problem = nullptr;
        if (option == "--loops") {
            loopsGiven = readLoops(value, job.loops);
            if (!loopsGiven) problem = "a whole number of loops from 1 to 4096";
        } else if (option == "--bpm") {
            if (!readBpm(value, job.bpm))
                problem = "a tempo from 3.57628 (the slowest a MIDI file holds) to 1000";
        } else if (option == "-o" && allowOutput) {
            job.output = value;
            if (!value) problem = "a file name, or - for standard output";
        } else {
            unexpectedArgument(command, option.c_str());
            return false;
        }
        if (problem) {
            badValue(command, option.c_str(), problem, value);
            return false;
        }
    }
    if (!loopsGiven) job.loops = exportShape(job.args.params, job.bpm).loops;
    fillTimingAndKeys(job.args.params, job.bpm, job.timing, job.keys);
    return true;
}

// One line for a person: what was written and what it plays.
void printSummary(const std::string& file, const Job& job, const std::vector<NoteEvent>& notes) {
    const auto pattern = std::make_unique<Pattern>();
    const auto scratch = std::make_unique<Scratch>();
    compile(job.args.settings(), 0, *pattern, *scratch); // every loop is as long as loop 0
    const double beats = job.loops * pattern->length * stepLength(*pattern, job.timing.rate);
    std::map<std::int32_t, int> perKey;
    for (const NoteEvent& note : notes)
        ++perKey[note.note];
    std::string keys;
    for (const auto& [key, count] : perKey)
        keys +=
            (keys.empty() ? "; keys " : ", ") + std::to_string(key) + " x" + std::to_string(count);
    std::printf("wrote %s: %s in %s, %s at %s bpm, channel %d%s\n", file.c_str(),
                countText(double(notes.size()), "note").c_str(),
                countText(job.loops, "loop").c_str(), countText(beats, "beat").c_str(),
                numberText(job.bpm).c_str(), exportShape(job.args.params, job.bpm).channel + 1,
                keys.c_str());
}

// Writes content to the file a user named (or the export's name), as every file-writing command
// does. False after printing why it could not; content that could not be made says why itself.
bool writeOutput(const char* command, const std::string& file, const files::FileContent& content) {
    bool made = true;
    const auto track = [&](const files::PieceSink& put) { return made = content(put); };
    std::string reason;
    if (files::writeUserFile(file, track, reason)) return true;
    if (!made) return false;
    if (file == "-")
        std::fprintf(stderr, "plok %s: cannot write to standard output: %s\n", command,
                     reason.c_str());
    else
        std::fprintf(stderr, "plok %s: cannot write \"%s\": %s\n", command, file.c_str(),
                     reason.c_str());
    return false;
}

// The name of the preset --preset (or a --state) named while no later option has changed a value
// it sets, as the plug-in's export names it; empty otherwise.
std::string unchangedPresetName(const SettingsArgs& args) {
    if (args.preset.name[0] == '\0') return {};
    const std::vector<files::PresetListing> list =
        files::listPresets(files::scanUserPresets(files::userPresetFolder()));
    return files::unchangedPresetName(list, args.preset, args.params, args.customs);
}

} // namespace

// plok notes [SETTINGS] [--loops N] [--bpm X]: one note a line, "BEAT KEY VELOCITY".
int notesCommand(int argc, char** argv) {
    Job job;
    if (!readJob("notes", argc, argv, false, job)) return kUsageError;
    for (const NoteEvent& note : render(job.args.settings(), job.timing, job.keys, job.loops))
        std::printf("%s %d %d\n", numberText(note.beat).c_str(), note.note, note.velocity);
    return 0;
}

// plok render [SETTINGS] [--loops N] [--bpm X] [-o FILE or -]: the file an export would write,
// by default under the export's name in the current folder.
int renderCommand(int argc, char** argv) {
    Job job;
    if (!readJob("render", argc, argv, true, job)) return kUsageError;
    const std::vector<NoteEvent> notes =
        render(job.args.settings(), job.timing, job.keys, job.loops);
    const ExportShape shape = exportShape(job.args.params, job.bpm);
    const std::string preset = unchangedPresetName(job.args);
    const std::string track = preset.empty() ? "" : exportTitle(job.args.settings(), preset);
    const std::vector<std::uint8_t> bytes = toSmf(notes, shape.gate, shape.channel, job.bpm, track);

    const std::string file = job.output ? job.output : fileStem(job.args.settings()) + ".mid";
    if (!writeOutput("render", file, files::wholeContent(bytes))) return 1;
    if (!files::namesAStream(file)) printSummary(file, job, notes);
    return 0;
}

// plok sheet [SETTINGS] [--loops N] [--bpm X] [-o FILE or -]: the pattern as a MusicXML drum
// sheet, by default under the export's name in the current folder.
int sheetCommand(int argc, char** argv) {
    Job job;
    if (!readJob("sheet", argc, argv, true, job)) return kUsageError;
    const Settings settings = job.args.settings();
    const std::string file = job.output ? job.output : fileStem(settings) + ".musicxml";
    const std::string preset = unchangedPresetName(job.args);
    // The sheet goes to the file piece by piece as it is written; one that cannot be written
    // says so before any byte reaches the file.
    const bool written = writeOutput("sheet", file, [&](const files::PieceSink& put) {
        const std::string error =
            sheetOf(job.args.params, settings, job.bpm, job.loops, put, preset);
        if (!error.empty())
            std::fprintf(stderr, "plok sheet: cannot write these settings as a sheet: %s\n",
                         error.c_str());
        return error.empty();
    });
    if (!written) return 1;
    if (!files::namesAStream(file))
        std::printf("wrote %s: %s at %s bpm\n", file.c_str(), countText(job.loops, "loop").c_str(),
                    numberText(job.bpm).c_str());
    return 0;
}

} // namespace plok::cli
