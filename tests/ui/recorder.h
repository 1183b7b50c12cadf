// A frame that fills itself with a colour and writes down every mouse and key call it gets.
#pragma once

#include "ui/canvas.h"
#include "ui/frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plok::test {

struct Heard {
    std::string what; // "enter", "exit", "down", "up", "move", "drag" or "wheel"
    ui::MouseEvent event;
};

class Recorder : public ui::Frame {
  public:
    explicit Recorder(std::uint32_t argb = 0xFF000000) : argb_(argb) {}

    void draw(ui::Canvas& canvas) override {
        ++draws;
        canvas.setColor(argb_);
        canvas.fill(0.0f, 0.0f, width(), height());
        canvas.setColor(0xFFFFFFFF);
        canvas.circle(width() / 2.0f - 10.0f, height() / 2.0f - 10.0f, 20.0f);
    }
    // Hears "enter" and "exit" without repainting, so draws counts only what else asks.
    void hoverChanged() override { heard.push_back({hovered() ? "enter" : "exit", {}}); }
    void mouseDown(const ui::MouseEvent& e) override { heard.push_back({"down", e}); }
    void mouseUp(const ui::MouseEvent& e) override { heard.push_back({"up", e}); }
    void mouseMove(const ui::MouseEvent& e) override { heard.push_back({"move", e}); }
    void mouseDrag(const ui::MouseEvent& e) override { heard.push_back({"drag", e}); }
    void mouseWheel(const ui::MouseEvent& e) override { heard.push_back({"wheel", e}); }
    bool keyDown(const ui::KeyEvent& e) override {
        keys.push_back(e);
        return takesKeys;
    }
    void frameTick() override {
        ++ticks;
        if (waiting) wantNextFrame();
    }
    void keyboardLost() override { ++keyboardLosses; }
    bool acceptsFocus() const override { return focusable; }

    // The names of the calls heard so far, space-separated.
    std::string names() const {
        std::string out;
        for (const Heard& h : heard)
            out += (out.empty() ? "" : " ") + h.what;
        return out;
    }

    std::vector<Heard> heard;
    std::vector<ui::KeyEvent> keys;
    bool takesKeys = false; // whether keyDown reports the key as taken
    bool focusable = false; // whether a press gives it the focus
    int draws = 0;
    int ticks = 0;
    bool waiting = false; // asks for the next frame at each tick
    int keyboardLosses = 0;

  private:
    std::uint32_t argb_;
};

} // namespace plok::test
