// Rendering and encoding an export: render + toSmf, as the export and the drag tile run them.
#include "engine/notation.h"
#include "engine/params.h"
#include "engine/render.h"
#include "engine/smf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Renders loops of settings at 120 bpm and encodes them, reporting the notes written.
void renderAndEncode(benchmark::State& state, const plok::Params& params,
                     const plok::Settings& settings, int loops) {
    plok::Timing timing;
    plok::Keys keys;
    plok::fillTimingAndKeys(params, 120, timing, keys);
    const plok::ExportShape shape = plok::exportShape(params, 120);
    std::size_t notes = 0;
    for (auto _ : state) {
        const auto events = plok::render(settings, timing, keys, loops);
        const auto bytes = plok::toSmf(events, shape.gate, shape.channel, 120);
        benchmark::DoNotOptimize(bytes.data());
        notes = events.size();
    }
    state.counters["notes"] = static_cast<double>(notes);
}

void exportDefaultSettings(benchmark::State& state) {
    const auto params = std::make_unique<plok::Params>();
    renderAndEncode(state, *params, params->settings(), 4);
}
BENCHMARK(exportDefaultSettings)->Unit(benchmark::kMicrosecond);

// The heaviest export: 64 loops of 256 slots of 12 strokes, five of them buzzes of 12 bounces,
// with both humanisations on. Must stay under 100 ms.
void exportHeaviest(benchmark::State& state) {
    const auto params = std::make_unique<plok::Params>();
    plok::applyParam(*params, plok::kParamBuzzBounces, 12);
    plok::applyParam(*params, plok::kParamHumanVel, 30);
    plok::applyParam(*params, plok::kParamHumanTime, 20);
    std::string text;
    for (int i = 0; i < plok::kMaxSlots; ++i)
        text += ">rlrlrlrR~+L~+K~+@~+R~ ";
    static plok::Pattern heaviest;
    plok::ParseError error;
    plok::parse(text.c_str(), heaviest, error);
    plok::Settings settings = params->settings();
    settings.blend = 0;
    settings.customA = &heaviest;
    renderAndEncode(state, *params, settings, 64);
}
BENCHMARK(exportHeaviest)->Unit(benchmark::kMillisecond);

} // namespace
