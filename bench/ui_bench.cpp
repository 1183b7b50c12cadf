// A full offscreen redraw of a 1000 x 680 frame tree holding about what the editor's PLAY page
// holds: ten panels, forty texts, thirty circles and arcs, and the two marks. The editor must
// redraw its whole face in under 8 ms.
#include "editor/look/fonts.h"
#include "editor/look/mark.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "editor/look/wordmark.h"
#include "ui/canvas.h"
#include "ui/image.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace plok;
using namespace plok::look;

// A raised (or sunken) panel with a title and three lines of text: 10 of these hold 40 texts.
class Panel : public ui::Frame {
  public:
    Panel(std::string title, bool sunken) : title_(std::move(title)), sunken_(sunken) {}
    void draw(ui::Canvas& canvas) override {
        if (sunken_)
            sunkenPanel(canvas, 0, 0, width(), height(), 6, 1);
        else
            raisedPanel(canvas, 0, 0, width(), height(), 6, 1);
        canvas.setColor(kTeal);
        canvas.text(title_, monoFont(9.5f), ui::Justification::Left, 10, 6, 200, 12);
        const char* lines[] = {"Single Paradiddle", ">lR L R >rL R L",
                               "T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1 5/8"};
        for (int i = 0; i < 3; ++i) {
            canvas.setColor(i == 0 ? kInk : kDim);
            const ui::Font font = i == 0 ? displayFont(13.0f) : monoFont(10.5f);
            canvas.text(fit(lines[i], font, width() - 20), font, ui::Justification::Left, 10,
                        24.0f + 18.0f * float(i), width() - 20, 16);
        }
    }

  private:
    std::string title_;
    bool sunken_;
};

// A knob's arc: 48 rounded segments on a track, a filled body and a pointer.
class Arc : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override {
        const float cx = width() / 2, cy = height() / 2;
        canvas.setColor(0xFF0E0E0B);
        canvas.circle(cx - 18, cy - 18, 36);
        for (int i = 0; i < 48; ++i) {
            const double a0 = (135.0 + i * 270.0 / 48) * std::numbers::pi / 180;
            const double a1 = (135.0 + (i + 1) * 270.0 / 48) * std::numbers::pi / 180;
            canvas.setColor(i < 30 ? kInk : kTrack);
            canvas.segment(cx + 22 * float(std::cos(a0)), cy + 22 * float(std::sin(a0)),
                           cx + 22 * float(std::cos(a1)), cy + 22 * float(std::sin(a1)), 1.6f,
                           true);
        }
        canvas.setColor(kInk);
        canvas.segment(cx, cy, cx + 15, cy - 6, 1.7f, true);
    }
};

// Stroke marks in lanes, as the pattern view draws them.
class Dots : public ui::Frame {
  public:
    void draw(ui::Canvas& canvas) override {
        for (int i = 0; i < 20; ++i) {
            canvas.setColor(i % 4 == 0 ? kYellow : kInk);
            const float d = i % 4 == 0 ? 16.0f : 10.0f;
            canvas.circle(20.0f + float(i) * 38.0f - d / 2, height() / 2 - d / 2, d);
        }
    }
};

class Page : public ui::Frame {
  public:
    Page() {
        const char* titles[] = {"RUDIMENT A", "RUDIMENT B", "PATTERN", "DRAG", "ROLL",
                                "BREED",      "CHANCE",     "SHAPE",   "TIME", "BLEND"};
        const ui::Rect bounds[] = {{16, 66, 476, 84},    {508, 66, 476, 84},   {16, 162, 822, 252},
                                   {850, 162, 134, 150}, {850, 320, 134, 94},  {16, 488, 290, 176},
                                   {314, 488, 230, 176}, {552, 488, 194, 176}, {754, 488, 230, 176},
                                   {92, 426, 892, 56}};
        for (int i = 0; i < 10; ++i) {
            panels_.push_back(std::make_unique<Panel>(titles[i], i == 2));
            addChild(panels_.back().get());
            panels_.back()->setBounds(bounds[i]);
        }
        for (int i = 0; i < 10; ++i) {
            arcs_.push_back(std::make_unique<Arc>());
            addChild(arcs_.back().get());
            arcs_.back()->setBounds(24.0f + float(i % 5) * 190.0f, 560.0f + float(i / 5) * 56.0f,
                                    60, 56);
        }
        addChild(&dots_);
        dots_.setBounds(40, 300, 780, 40);
        addChild(&wordmark_);
        wordmark_.setBounds(17.6f, 16.8f, 97.6f, 22.7126f);
        addChild(&mark_);
        mark_.setBounds(913.7022f, 21, 70.2978f, 15);
    }

    void draw(ui::Canvas& canvas) override {
        canvas.setColor(kBackground);
        canvas.fill(0, 0, width(), height());
        canvas.setColor(kDim);
        canvas.text("RUDIMENT GENERATOR", monoFont(9.5f), ui::Justification::Left, 140, 22, 300,
                    12);
        canvas.setColor(kLine);
        canvas.fill(16, 56, width() - 32, 1);
    }

  private:
    std::vector<std::unique_ptr<Panel>> panels_;
    std::vector<std::unique_ptr<Arc>> arcs_;
    Dots dots_;
    Wordmark wordmark_;
    Mark mark_;
};

void fullRedraw(benchmark::State& state) {
    const float scale = float(state.range(0));
    Page page;
    page.setDisplayScale(scale);
    page.setBounds(0, 0, 1000, 680);
    ui::Image image(int(1000 * scale), int(680 * scale));
    ui::paintInto(image, page); // fonts and documents are loaded once, before the timing
    for (auto _ : state)
        ui::paintInto(image, page);
}
BENCHMARK(fullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
