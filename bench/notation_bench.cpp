// Parsing and formatting the densest text a pattern can hold: 256 slots of 12 strokes.
#include "engine/notation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string densestText() {
    std::string text;
    for (int i = 0; i < plok::kMaxSlots; ++i)
        text += ">rlrlrlrR+L+K+@+R ";
    return text;
}

void parseDensest(benchmark::State& state) {
    static plok::Pattern pattern;
    const std::string text = densestText();
    for (auto _ : state) {
        plok::ParseError error;
        benchmark::DoNotOptimize(plok::parse(text.c_str(), pattern, error));
    }
}
BENCHMARK(parseDensest);

void formatDensest(benchmark::State& state) {
    static plok::Pattern pattern;
    plok::ParseError error;
    plok::parse(densestText().c_str(), pattern, error);
    char buffer[2048];
    for (auto _ : state)
        benchmark::DoNotOptimize(plok::format(pattern, buffer, sizeof buffer));
}
BENCHMARK(formatDensest);

} // namespace
