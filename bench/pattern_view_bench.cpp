// The editor's animated widgets, one display frame each, drawn offscreen: the pattern view
// (compile and draw, with and without the hovered blend's preview) for the heaviest library pair
// with every transform on, and the library browser with a full page of 18 cells. A frame of the
// pattern view must take under 2 ms, one of the browser under 8 ms.
#include "editor/browser.h"
#include "editor/ctx.h"
#include "editor/pattern_view.h"
#include "editor_context.h"
#include "engine/library.h"
#include "engine/params.h"
#include "ui/image.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace plok;

using bench::Editor;

// The library's two entries with the most strokes, chained, with every transform.
void heaviestPair(Editor& editor) {
    editor.set(kParamRudimentA, 14);  // Seventeen Stroke Roll: 34 strokes in 24 slots
    editor.set(kParamRudimentB, 110); // Sankeerna Dhruva 29: 29 strokes in 29 slots
    editor.set(kParamBlend, kBlendChain);
    editor.set(kParamMutate, 0.5);
    editor.set(kParamEvolve, 1);
    editor.set(kParamDrift, 3);
    editor.set(kParamPhase, 5);
    editor.set(kParamGrid, 6);
    editor.set(kParamRotate, 7);
    editor.set(kParamReverse, 1);
    editor.set(kParamInvert, 1);
}

void playing(Editor& editor) {
    editor.view.running = true;
    editor.view.loop = 3;
    editor.view.position = 1.7;
}

void patternViewFrame(benchmark::State& state) {
    Editor editor;
    heaviestPair(editor);
    playing(editor);
    editor::PatternView view(editor.ctx);
    if (state.range(0) != 0) view.previewBlend = kBlendDuet;
    view.setBounds(0, 0, 822, 252);
    ui::Image image(822, 252);
    ui::paintInto(image, view); // fonts are loaded once, before the timing
    double position = 0.0;
    for (auto _ : state) {
        editor.view.position = position += 0.01;
        ui::paintInto(image, view);
    }
}
BENCHMARK(patternViewFrame)->ArgName("preview")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void browserFrame(benchmark::State& state) {
    Editor editor;
    editor.set(kParamRudimentA, 85); // a TALA entry: a page of 18 cells
    playing(editor);
    editor::Browser browser(editor.ctx);
    browser.setBounds(0, 0, 1000, 624);
    browser.open(kParamRudimentA);
    ui::Image image(1000, 624);
    ui::paintInto(image, browser);
    for (auto _ : state)
        ui::paintInto(image, browser);
}
BENCHMARK(browserFrame)->Unit(benchmark::kMillisecond);

} // namespace
