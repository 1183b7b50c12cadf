#include "editor/controls/text_field.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "ui/canvas.h"
#include "ui/utf8.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace plok::editor {
namespace {

using namespace look;

bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Well-formed UTF-8 without control characters (C0, DEL, C1) and without U+FFFD, which stands
// for an ill-formed sequence or a key whose character the keyboard does not name.
bool isPrintableUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = ui::nextCodePoint(text, at);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == ui::kReplacementCharacter) return false;
    }
    return true;
}

// A line copied from a terminal or an editor often ends with its line break.
std::string_view withoutLineEnd(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

ui::Font fontFor(float height) {
    return monoFont(TextField::kFontPerHeight * height);
}

} // namespace

ui::Rect TextField::aroundLine(ui::Rect line) {
    const float inset = kInsetPerHeight * line.height;
    return {line.x - inset, line.y, line.width + 2.0f * inset, line.height};
}

void TextField::open(const std::string& text) {
    text_ = text;
    anchor_ = 0;
    caret_ = text_.size();
    open_ = true;
    scroll_ = 0.0f;
    scrollToCaret();
    takeKeyboard();
    redraw();
}

void TextField::close() {
    open_ = false;
    releaseKeyboard();
    redraw();
}

void TextField::setText(const std::string& text) {
    text_ = text;
    anchor_ = caret_ = text_.size();
    scroll_ = 0.0f;
    scrollToCaret();
    redraw();
}

void TextField::select(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, text_.size());
    caret_ = std::min(caret, text_.size());
    scrollToCaret();
    redraw();
}

void TextField::setErrorOffset(int offset) {
    if (offset == errorOffset_) return;
    errorOffset_ = offset;
    redraw();
}

void TextField::draw(ui::Canvas& canvas) {
    const float h = height();
    const float d = h / 16.0f;
    sunkenPanel(canvas, 0.0f, 0.0f, width(), h, 3.0f * d, d);

    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, inset() / 2.0f, 0.0, width() - inset(), h);
    cairo_clip(cr);
    const float left = inset() - scroll_;
    const float top = 0.15f * h, bottom = 0.85f * h;
    if (selectionStart() != selectionEnd()) {
        canvas.setColor(kSelectionTeal);
        canvas.fill(left + xOf(selectionStart()), top, xOf(selectionEnd()) - xOf(selectionStart()),
                    bottom - top);
    }
    const ui::Font font = fontFor(h);
    canvas.setColor(kInk);
    canvas.text(showsNotation ? notationGlyphs(text_) : text_, font, ui::Justification::Left, left,
                0.0f, xOf(text_.size()) + h, h);
    if (errorOffset_ >= 0) {
        const std::size_t at = std::min(std::size_t(errorOffset_), text_.size());
        const float x = xOf(at);
        const float w =
            at < text_.size() ? xOf(ui::nextCharacter(text_, at)) - x : font.nativeStringWidth("M");
        canvas.setColor(kError);
        canvas.fill(left + x, bottom, w, 1.5f * d);
    }
    if (hasKeyboard()) {
        canvas.setColor(kYellow);
        canvas.fill(left + xOf(caret_) - 0.6f * d, top, 1.2f * d, bottom - top);
    }
    cairo_restore(cr);
}

// A click into an open field that lost the keyboard takes it again.
void TextField::mouseDown(const ui::MouseEvent& event) {
    if (open_ && !hasKeyboard()) takeKeyboard();
    const std::size_t at = offsetAt(event.position.x);
    if (event.repeatClickCount >= 3)
        select(0, text_.size());
    else if (event.repeatClickCount == 2)
        selectWordAround(at);
    else
        moveCaret(at, event.shift);
}

void TextField::mouseDrag(const ui::MouseEvent& event) {
    moveCaret(offsetAt(event.position.x), true);
}

// Up, Down, Tab and the page keys are not the field's: they go on to its parents.
bool TextField::keyDown(const ui::KeyEvent& event) {
    if (!open_) return false;
    if (event.control) return shortcut(event);
    switch (event.key) {
    case ui::Key::kLeft:
        if (!event.shift && selectionStart() != selectionEnd())
            moveCaret(selectionStart(), false);
        else
            moveCaret(ui::previousCharacter(text_, caret_), event.shift);
        return true;
    case ui::Key::kRight:
        if (!event.shift && selectionStart() != selectionEnd())
            moveCaret(selectionEnd(), false);
        else
            moveCaret(ui::nextCharacter(text_, caret_), event.shift);
        return true;
    case ui::Key::kHome:
        moveCaret(0, event.shift);
        return true;
    case ui::Key::kEnd:
        moveCaret(text_.size(), event.shift);
        return true;
    case ui::Key::kBackspace:
    case ui::Key::kDelete:
        erase(event.key == ui::Key::kDelete);
        return true;
    case ui::Key::kEnter:
        if (onEnter) onEnter();
        return true;
    case ui::Key::kEscape:
        if (onEscape) onEscape();
        return true;
    case ui::Key::kOther:
        if (event.text.empty()) return false;
        insert(event.text);
        return true;
    default:
        return false;
    }
}

bool TextField::shortcut(const ui::KeyEvent& event) {
    const char letter = event.text.size() == 1 ? char(std::tolower(event.text[0])) : '\0';
    switch (letter) {
    case 'a':
        select(0, text_.size());
        return true;
    case 'c':
        copySelection();
        return true;
    case 'x':
        copySelection();
        if (selectionStart() != selectionEnd()) replaceSelection({});
        return true;
    case 'v':
        requestPaste();
        return true;
    default:
        return false;
    }
}

void TextField::keyboardLost() {
    redraw();
    if (onKeyboardLost) onKeyboardLost();
}

void TextField::pasteArrived(const std::string& text) {
    const std::string_view pasted = withoutLineEnd(text);
    if (open_ && !pasted.empty()) insert(pasted);
}

void TextField::moveCaret(std::size_t to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = to;
    scrollToCaret();
    redraw();
}

// Nothing happens at the start (Backspace) or the end (Delete) with nothing selected.
void TextField::erase(bool forward) {
    if (selectionStart() == selectionEnd()) {
        if (forward ? caret_ == text_.size() : caret_ == 0) return;
        anchor_ = forward ? ui::nextCharacter(text_, caret_) : ui::previousCharacter(text_, caret_);
    }
    replaceSelection({});
}

// A notation is ASCII, so its limit in bytes is one in characters; a name's is told in bytes.
void TextField::insert(std::string_view typed) {
    if (showsNotation ? !isPrintableAscii(typed) : !isPrintableUtf8(typed)) {
        if (onNote) onNote(showsNotation ? "ASCII ONLY" : "PRINTABLE TEXT ONLY");
        return;
    }
    const std::size_t kept = text_.size() - (selectionEnd() - selectionStart());
    if (kept + typed.size() > maximumLength_) {
        if (onNote)
            onNote("AT MOST " + std::to_string(maximumLength_) +
                   (showsNotation ? " CHARACTERS" : " BYTES"));
        return;
    }
    replaceSelection(typed);
}

void TextField::replaceSelection(std::string_view with) {
    const std::size_t from = selectionStart();
    text_.replace(from, selectionEnd() - from, with);
    anchor_ = caret_ = from + with.size();
    scrollToCaret();
    redraw();
    if (onEdited) onEdited(text_);
}

void TextField::copySelection() {
    if (selectionStart() == selectionEnd()) return;
    clipboard_.offer(displayName(),
                     text_.substr(selectionStart(), selectionEnd() - selectionStart()));
}

// A word is a run of characters other than spaces: "(L)" and ">R" are one word each.
void TextField::selectWordAround(std::size_t at) {
    std::size_t from = at, to = at;
    while (from > 0 && text_[from - 1] != ' ')
        --from;
    while (to < text_.size() && text_[to] != ' ')
        ++to;
    select(from, to);
}

// The caret stays within the field, and no room is left empty at the end while text is hidden
// at the start.
void TextField::scrollToCaret() {
    const float visible = std::max(0.0f, width() - 2.0f * inset());
    const float caretX = xOf(caret_);
    if (caretX - scroll_ > visible) scroll_ = caretX - visible;
    if (caretX < scroll_) scroll_ = caretX;
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, xOf(text_.size()) - visible));
}

float TextField::xOf(std::size_t offset) const {
    return fontFor(height()).nativeStringWidth(std::string_view(text_).substr(0, offset));
}

// The boundary between characters nearest to x: a binary search, as the widths only grow.
std::size_t TextField::offsetAt(float x) const {
    const float target = x - inset() + scroll_;
    std::vector<std::size_t> boundaries{0};
    while (boundaries.back() < text_.size())
        boundaries.push_back(ui::nextCharacter(text_, boundaries.back()));
    std::size_t low = 0, high = boundaries.size() - 1;
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (xOf(boundaries[middle]) < target)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && target - xOf(boundaries[low - 1]) < xOf(boundaries[low]) - target) --low;
    return boundaries[low];
}

} // namespace plok::editor
