// Writing the drum sheet of an export: sheetOf, as plok sheet runs it.
#include "engine/notation.h"
#include "engine/params.h"
#include "engine/sheet.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The sheet of 64 loops of an own rudiment of slots copies of word at perBeat steps to the beat,
// reporting the size of the text written.
void writeSheetOf(benchmark::State& state, const char* word, int slots, int perBeat) {
    const auto params = std::make_unique<plok::Params>();
    std::string text;
    for (int i = 0; i < slots; ++i)
        text += word;
    static plok::Pattern pattern;
    plok::ParseError error;
    plok::parse(text.c_str(), pattern, error);
    pattern.perBeat = perBeat;
    plok::Settings settings = params->settings();
    settings.blend = 0;
    settings.customA = &pattern;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const plok::Sheet sheet = plok::sheetOf(*params, settings, 120, 64);
        benchmark::DoNotOptimize(sheet.xml.data());
        bytes = sheet.xml.size();
        if (!sheet.error.empty()) state.SkipWithError(sheet.error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The heaviest sheet: 64 loops of 256 slots of 12 strokes (seven graces, five buzzes on four
// keys), 1024 measures. Must stay under 100 ms.
void sheetHeaviest(benchmark::State& state) {
    writeSheetOf(state, ">rlrlrlrR~+L~+K~+@~+R~ ", plok::kMaxSlots, 4);
}
BENCHMARK(sheetHeaviest)->Unit(benchmark::kMillisecond);

// Tuplets in every beat: seven steps to the beat, each split in three (21 to the beat).
void sheetHeaviestTuplets(benchmark::State& state) {
    writeSheetOf(state, "lRL+K~R ", 252, 7);
}
BENCHMARK(sheetHeaviestTuplets)->Unit(benchmark::kMillisecond);

} // namespace
