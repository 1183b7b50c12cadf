// compile, per call: the default settings, and the heaviest case of two own 256-slot rudiments
// of 12 strokes per slot through every blend with every transform on.
#include "engine/compiler.h"
#include "engine/library.h"
#include "engine/notation.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string denseText(const char* word) {
    std::string text;
    for (int i = 0; i < plok::kMaxSlots; ++i)
        text += std::string(word) + " ";
    return text;
}

// A text of the benchmark, parsed as an own rudiment is before it reaches the compiler.
plok::Pattern parsed(const std::string& text) {
    plok::Pattern pattern;
    plok::ParseError error;
    plok::parse(text.c_str(), pattern, error);
    return pattern;
}

void compileDefault(benchmark::State& state) {
    static plok::Pattern out;
    static plok::Scratch scratch;
    plok::Settings settings;
    settings.blend = plok::kBlendHocket; // the parameters' default blend
    std::int64_t loop = 0;
    for (auto _ : state) {
        plok::compile(settings, loop++, out, scratch);
        benchmark::DoNotOptimize(out.length);
    }
}
BENCHMARK(compileDefault);

plok::Settings heaviestSettings(int blend) {
    static const plok::Pattern a = parsed(denseText(">rlrlrlrR+L+K+@+R")),
                               b = parsed(denseText("lrlrlr(L+R+K~+@+L+R)"));
    plok::Settings settings;
    settings.customA = &a;
    settings.customB = &b;
    settings.blend = blend;
    settings.mutate = 0.5;
    settings.evolve = true;
    settings.drift = 1;
    settings.rotate = 5;
    settings.reverse = true;
    settings.invert = true;
    return settings;
}

void compileHeaviest(benchmark::State& state) {
    static plok::Pattern out;
    static plok::Scratch scratch;
    const plok::Settings settings = heaviestSettings(static_cast<int>(state.range(0)));
    std::int64_t loop = 0;
    for (auto _ : state) {
        plok::compile(settings, loop++, out, scratch);
        benchmark::DoNotOptimize(out.length);
    }
}
BENCHMARK(compileHeaviest)->DenseRange(0, 8)->ArgName("blend");

// The same with the rudiments loaded once, as a caller does while only other settings change.
void compileHeaviestLoaded(benchmark::State& state) {
    static plok::Pattern out;
    static plok::Scratch scratch;
    const plok::Settings settings = heaviestSettings(static_cast<int>(state.range(0)));
    plok::loadRudiments(settings, scratch);
    std::int64_t loop = 0;
    for (auto _ : state) {
        plok::compileLoaded(settings, loop++, out, scratch);
        benchmark::DoNotOptimize(out.length);
    }
}
BENCHMARK(compileHeaviestLoaded)->DenseRange(0, 8)->ArgName("blend");

} // namespace
