// Writing the drum sheet of an export: sheetOf as the editor and plok sheet run it, the text
// handed on piece by piece, and the same into a file.
#include "engine/notation.h"
#include "engine/params.h"
#include "engine/sheet.h"
#include "files/export_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Settings playing an own rudiment of slots copies of word at perBeat steps to the beat.
struct OwnRudiment {
    std::unique_ptr<plok::Params> params = std::make_unique<plok::Params>();
    plok::Pattern pattern;
    plok::Settings settings;

    OwnRudiment(const char* word, int slots, int perBeat) {
        std::string text;
        for (int i = 0; i < slots; ++i)
            text += word;
        plok::ParseError error;
        plok::parse(text.c_str(), pattern, error);
        pattern.perBeat = perBeat;
        settings = params->settings();
        settings.blend = 0;
        settings.customA = &pattern;
    }
};

// The sheet of 64 loops, its pieces taken and counted, reporting the size of the text.
void writeSheetOf(benchmark::State& state, const char* word, int slots, int perBeat) {
    const auto own = std::make_unique<OwnRudiment>(word, slots, perBeat);
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const std::string error =
            plok::sheetOf(*own->params, own->settings, 120, 64, [&bytes](std::string_view piece) {
                benchmark::DoNotOptimize(piece.data());
                bytes += piece.size();
                return true;
            });
        if (!error.empty()) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The heaviest sheet: 64 loops of 256 slots of 12 strokes (seven graces, five buzzes on four
// keys), 1024 measures. Must stay under 100 ms.
constexpr const char* kHeaviestWord = ">rlrlrlrR~+L~+K~+@~+R~ ";

void sheetHeaviest(benchmark::State& state) {
    writeSheetOf(state, kHeaviestWord, plok::kMaxSlots, 4);
}
BENCHMARK(sheetHeaviest)->Unit(benchmark::kMillisecond);

// Tuplets in every beat: seven steps to the beat, each split in three (21 to the beat).
void sheetHeaviestTuplets(benchmark::State& state) {
    writeSheetOf(state, "lRL+K~R ", 252, 7);
}
BENCHMARK(sheetHeaviestTuplets)->Unit(benchmark::kMillisecond);

// Loops that end inside a beat (256 steps at three to the beat): the loops run on across
// barlines on one time line, each loop's start marked.
void sheetHeaviestAcrossBarlines(benchmark::State& state) {
    writeSheetOf(state, kHeaviestWord, plok::kMaxSlots, 3);
}
BENCHMARK(sheetHeaviestAcrossBarlines)->Unit(benchmark::kMillisecond);

// The heaviest sheet written into a file through the files layer, as an export writes it: what
// a user waits for, the disk's share included.
void sheetHeaviestToFile(benchmark::State& state) {
    const auto own = std::make_unique<OwnRudiment>(kHeaviestWord, plok::kMaxSlots, 4);
    std::string folder = (std::filesystem::temp_directory_path() / "plok-sheet-XXXXXX").string();
    if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
    const std::filesystem::path file = std::filesystem::path(folder) / "sheet.musicxml";
    for (auto _ : state) {
        std::string error;
        const bool written = plok::files::writeFile(file, [&](const plok::files::PieceSink& put) {
            error = plok::sheetOf(*own->params, own->settings, 120, 64, put);
            return error.empty();
        });
        if (!written) state.SkipWithError("the sheet was not written");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove_all(folder);
}
BENCHMARK(sheetHeaviestToFile)->Unit(benchmark::kMillisecond);

} // namespace
