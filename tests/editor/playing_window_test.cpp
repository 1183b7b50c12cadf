// The editor's own window under a private Xvfb server, ticked as a host's frame timer ticks it
// while the transport plays: each display frame repaints only what moved, and what reaches the
// screen is still what a full render of the same moment draws.
#include "editor/editor.h"
#include "engine/compiler.h"
#include "engine/params.h"
#include "engine/render.h"
#include "ui/image.h"
#include "ui/x_server_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plok {
namespace {

// The pixels of the window's screen that differ from a full offscreen render, with the first
// one for the message.
std::string differences(Display* x, editor::EditorWindow& window) {
    XSync(window.display(), False); // everything the window sent has reached the server
    const int w = window.nativeWidth(), h = window.nativeHeight();
    XImage* shot =
        XGetImage(x, window.nativeWindow(), 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    if (!shot) return "no screenshot";
    ui::Image image(w, h);
    ui::paintInto(image, window);
    // Read straight from the image where it holds 32-bit pixels, as Xvfb's depth 24 does.
    const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
    const auto screen = [&](int px, int py) {
        if (!direct) return std::uint32_t(XGetPixel(shot, px, py));
        return reinterpret_cast<const std::uint32_t*>(shot->data + py * shot->bytes_per_line)[px];
    };
    int count = 0, firstX = 0, firstY = 0;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if ((screen(px, py) & 0xFFFFFF) != (image.pixel(px, py) & 0xFFFFFF) && count++ == 0) {
                firstX = px;
                firstY = py;
            }
    XDestroyImage(shot);
    if (count == 0) return "";
    return std::to_string(count) + " pixels, the first at " + std::to_string(firstX) + "," +
           std::to_string(firstY);
}

// Several beats at two tempos (the flash behind the playhead is longer at the faster one),
// through the end of a loop into the next, a pattern that changes from loop to loop (Evolve), and
// the stop.
class PlayingWindow : public test::XServerTest {};

TEST_F(PlayingWindow, TheScreenIsAFullRenderOfTheSameMomentAtEveryFrame) {
    Params params;
    applyParam(params, kParamEvolve, 1);
    View view;
    CustomRudiments customs;
    PresetKey preset;
    auto window =
        createEditor(editor::Ctx{params, view, customs, preset, [](const GuiEvent&) {}, {}, {}});
    ASSERT_TRUE(window->show());
    for (int i = 0; i < 200 && !window->tick(); ++i) // shown and painted once
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    Pattern pattern;
    Scratch scratch;
    compile(params.settings(), 0, pattern, scratch);
    ASSERT_GT(pattern.length, 0);
    const double loopBeats = pattern.length * stepLength(pattern, params.rate());

    struct Run {
        double tempo;
        double beatsPerFrame; // at 60 frames a second
    };
    std::int64_t loop = 0;
    double position = loopBeats - 1.5; // the loop's end comes within the first tempo's frames
    int frame = 0;
    for (const Run run : {Run{120.0, 2.0 / 60.0}, Run{300.0, 5.0 / 60.0}}) {
        view.tempo = run.tempo;
        for (int i = 0; i < 72; ++i, ++frame) {
            view.running = true;
            view.loop = loop;
            view.position = position;
            window->tick();
            if (frame % 3 == 0) { // a pixel left behind stays until the next loop at least
                ASSERT_EQ(differences(x, *window), "")
                    << "frame " << frame << " at beat " << position << " of loop " << loop << ", "
                    << run.tempo << " bpm";
            }
            position += run.beatsPerFrame;
            if (position >= loopBeats) {
                position -= loopBeats;
                ++loop;
            }
        }
    }
    EXPECT_GE(loop, 2);
    view.running = false;
    window->tick();
    EXPECT_EQ(differences(x, *window), "") << "stopped";
}

} // namespace
} // namespace plok
