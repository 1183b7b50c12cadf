// A one-line field for a notation being typed (printable ASCII) or a name (any printable UTF-8):
// a caret and a selection set with the mouse (click, Shift+click, drag, double-click for a word,
// triple-click for everything) and the keys (Left, Right, Home, End, with Shift to extend;
// Ctrl+A), Backspace and Delete, typing, and the CLIPBOARD (Ctrl+C, Ctrl+X, Ctrl+V). The caret
// and the keys move over whole characters, never into one. The text is clipped to the field and
// scrolled so that the caret stays in view. A typed or pasted text the field does not take (a
// control character, ill-formed UTF-8, outside ASCII in a notation), and text beyond the maximum
// length, are refused whole; onNote says why.
//
// The field takes the keyboard only in open() (and again on a click into it while open, after
// the focus went elsewhere) and gives it back in close(). Enter and Escape only call back: the
// owner decides whether the field closes.
//
// The text is drawn as notation (look::notationGlyphs) in the mono font at kFontPerHeight x the
// field's height, centred on its capitals as Canvas::text centres it, from kInsetPerHeight x the
// height in from the left edge: a field set to aroundLine(box) draws its text exactly where
// Canvas::text draws a line into box in that font.
//
// Main thread only.
#pragma once

#include "dragout/clipboard_owner.h"
#include "ui/frame.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace plok::editor {

class TextField : public ui::Frame {
  public:
    static constexpr float kFontPerHeight = 10.5f / 16.0f;
    static constexpr float kInsetPerHeight = 0.25f;

    // The bounds whose text starts where a line drawn into line (left-justified) starts.
    static ui::Rect aroundLine(ui::Rect line);

    // Shows text with all of it selected and takes the keyboard.
    void open(const std::string& text);
    // Gives the keyboard back. The text stays.
    void close();
    // Replaces the text, caret at its end, leaving the keyboard where it is.
    void setText(const std::string& text);
    bool isOpen() const { return open_; }

    const std::string& text() const { return text_; }
    // Byte offsets: the caret, and the selection from the anchor to the caret.
    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    void select(std::size_t anchor, std::size_t caret);

    // The most bytes the text may hold.
    void setMaximumLength(std::size_t bytes) { maximumLength_ = bytes; }
    // Marks the character at offset (the end, past the last one), or nothing for -1.
    void setErrorOffset(int offset);

    // A notation (the default): printable ASCII, drawn as notation. Else a name: any printable
    // UTF-8, drawn as it is.
    bool showsNotation = true;

    std::function<void(const std::string& text)> onEdited; // after every change of the text
    std::function<void()> onEnter;
    std::function<void()> onEscape;
    std::function<void()> onKeyboardLost;           // the focus went elsewhere; still open
    std::function<void(const std::string&)> onNote; // a short upper-case note: why not

    void draw(ui::Canvas& canvas) override;
    void resized() override { scrollToCaret(); }
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseDrag(const ui::MouseEvent& event) override;
    bool keyDown(const ui::KeyEvent& event) override;
    void keyboardLost() override;
    void pasteArrived(const std::string& text) override;

  private:
    bool shortcut(const ui::KeyEvent& event);
    void moveCaret(std::size_t to, bool extend);
    void erase(bool forward);
    void insert(std::string_view typed);
    void replaceSelection(std::string_view with);
    void copySelection();
    void selectWordAround(std::size_t at);
    void scrollToCaret();

    float inset() const { return kInsetPerHeight * height(); }
    float xOf(std::size_t offset) const; // in the text's own coordinates, unscrolled
    std::size_t offsetAt(float x) const; // x in the field's coordinates

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t maximumLength_ = 256;
    int errorOffset_ = -1;
    float scroll_ = 0.0f; // how far the text is scrolled left, logical pixels
    bool open_ = false;
    dragout::ClipboardOwner clipboard_; // its thread starts with the first copy
};

} // namespace plok::editor
