// The text field driven with synthetic key and mouse events, without a display: editing,
// selection, refusals and scrolling, and its error mark in an offscreen render. The keyboard
// focus and the clipboard are tested under Xvfb (clipboard_test.cpp).
#include "editor/controls/text_field.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "pixels.h"
#include "ui/image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plok {
namespace {

using editor::TextField;
using ui::Key;

constexpr float kHeight = 24.0f;
constexpr float kWidth = 200.0f;

ui::KeyEvent press(Key key, bool shift = false) {
    ui::KeyEvent event;
    event.key = key;
    event.shift = shift;
    return event;
}

ui::KeyEvent typed(const std::string& text) {
    ui::KeyEvent event;
    event.text = text;
    return event;
}

ui::KeyEvent control(char letter) {
    ui::KeyEvent event = typed(std::string(1, letter));
    event.control = true;
    return event;
}

ui::MouseEvent click(float x, int count = 1, bool shift = false) {
    ui::MouseEvent event;
    event.position = {x, kHeight / 2.0f};
    event.repeatClickCount = count;
    event.shift = shift;
    return event;
}

// The width of one character of the mono font at the field's size.
float characterWidth() {
    return look::monoFont(TextField::kFontPerHeight * kHeight).nativeStringWidth("R");
}

// The x of the boundary before character n, in the field, with the text not scrolled.
float boundaryX(int n) {
    return TextField::kInsetPerHeight * kHeight + float(n) * characterWidth();
}

class TextFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        field.setBounds(0, 0, kWidth, kHeight);
        field.onEdited = [this](const std::string& text) { edits.push_back(text); };
        field.onNote = [this](const std::string& note) { notes.push_back(note); };
    }

    // Opens the field on text with the caret at caret and nothing selected.
    void openAt(const std::string& text, std::size_t caret) {
        field.open(text);
        field.select(caret, caret);
    }

    void keys(const std::vector<ui::KeyEvent>& events) {
        for (const ui::KeyEvent& event : events)
            EXPECT_TRUE(field.keyDown(event));
    }

    TextField field;
    std::vector<std::string> edits;
    std::vector<std::string> notes;
};

TEST_F(TextFieldTest, KeysEditAndSelect) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t caret;
        std::vector<ui::KeyEvent> keys;
        std::string expected;
        std::size_t start, end; // the selection after (equal: the caret)
        int edits;
    };
    const Case cases[] = {
        {"typing inserts at the caret", "RL", 1, {typed(" "), typed(">")}, "R >L", 3, 3, 2},
        {"Backspace at the start does nothing", "RL", 0, {press(Key::kBackspace)}, "RL", 0, 0, 0},
        {"Delete at the end does nothing", "RL", 2, {press(Key::kDelete)}, "RL", 2, 2, 0},
        {"Backspace", "RLR", 2, {press(Key::kBackspace)}, "RR", 1, 1, 1},
        {"Delete", "RLR", 1, {press(Key::kDelete)}, "RR", 1, 1, 1},
        {"Home, then typing", "LR", 2, {press(Key::kHome), typed("R")}, "RLR", 1, 1, 1},
        {"End", "LR", 0, {press(Key::kEnd)}, "LR", 2, 2, 0},
        {"Left and Right stop at the ends",
         "RL",
         1,
         {press(Key::kLeft), press(Key::kLeft), press(Key::kRight), press(Key::kRight),
          press(Key::kRight)},
         "RL",
         2,
         2,
         0},
        {"Shift+Home selects to the start",
         "R L R",
         3,
         {press(Key::kHome, true)},
         "R L R",
         0,
         3,
         0},
        {"Shift+End selects to the end", "R L R", 1, {press(Key::kEnd, true)}, "R L R", 1, 5, 0},
        {"Shift+Left and Shift+Right extend",
         "RLRR",
         2,
         {press(Key::kLeft, true), press(Key::kLeft, true), press(Key::kRight, true)},
         "RLRR",
         1,
         2,
         0},
        {"Left collapses a selection to its start",
         "RLRR",
         3,
         {press(Key::kHome, true), press(Key::kEnd), press(Key::kLeft, true),
          press(Key::kLeft, true), press(Key::kLeft)},
         "RLRR",
         2,
         2,
         0},
        {"Backspace takes the selection",
         "RLRR",
         4,
         {press(Key::kLeft, true), press(Key::kLeft, true), press(Key::kBackspace)},
         "RL",
         2,
         2,
         1},
        {"typing replaces the selection", "RLRR", 0, {control('a'), typed("K")}, "K", 1, 1, 1},
        {"Ctrl+A with Shift held too",
         "RL",
         1,
         {[] {
             ui::KeyEvent e = control('A');
             e.shift = true;
             return e;
         }()},
         "RL",
         0,
         2,
         0},
        {"Ctrl+X takes the selection",
         "R L",
         3,
         {press(Key::kLeft, true), control('x')},
         "R ",
         2,
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edits.clear();
        openAt(c.text, c.caret);
        keys(c.keys);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.selectionStart(), c.start);
        EXPECT_EQ(field.selectionEnd(), c.end);
        EXPECT_EQ(int(edits.size()), c.edits);
        if (!edits.empty()) {
            EXPECT_EQ(edits.back(), c.expected);
        }
    }
}

TEST_F(TextFieldTest, OpenSelectsEverythingAndOnlyAnOpenFieldTakesKeys) {
    EXPECT_FALSE(field.keyDown(typed("R")));
    field.open(">R L");
    EXPECT_EQ(field.selectionStart(), 0u);
    EXPECT_EQ(field.selectionEnd(), 4u);
    // Keys that are not the field's go on to its parents.
    for (Key key : {Key::kUp, Key::kDown, Key::kTab, Key::kPageUp, Key::kPageDown})
        EXPECT_FALSE(field.keyDown(press(key)));
    EXPECT_FALSE(field.keyDown(control('q')));

    int enters = 0, escapes = 0;
    field.onEnter = [&] { ++enters; };
    field.onEscape = [&] { ++escapes; };
    EXPECT_TRUE(field.keyDown(press(Key::kEnter)));
    EXPECT_TRUE(field.keyDown(press(Key::kEscape)));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(field.isOpen()) << "the owner closes it";

    field.close();
    EXPECT_FALSE(field.keyDown(typed("R")));
    EXPECT_EQ(field.text(), ">R L");
    EXPECT_TRUE(edits.empty());
}

TEST_F(TextFieldTest, RefusesWhatIsNotPrintableAsciiAndWhatIsTooLong) {
    field.setMaximumLength(6);
    openAt("R L", 3);
    struct Case {
        const char* what;
        std::string text;
        bool pasted;
        const char* note; // null: taken
        std::string after;
    };
    const Case cases[] = {
        {"a typed accent", "\xC3\xA9", false, "ASCII ONLY", "R L"},
        {"a typed character without a code point", "\xEF\xBF\xBD", false, "ASCII ONLY", "R L"},
        {"a pasted tab", "R\tL", true, "ASCII ONLY", "R L"},
        {"a pasted line break inside", "R\nL", true, "ASCII ONLY", "R L"},
        {"a paste that would make 7 bytes", " R L R", true, "AT MOST 6 CHARACTERS", "R L"},
        {"a paste's own line end is dropped", " R\r\n", true, nullptr, "R L R"},
        {"typing up to the maximum", "R", false, nullptr, "R L RR"},
        {"one more", "R", false, "AT MOST 6 CHARACTERS", "R L RR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.clear();
        if (c.pasted)
            field.pasteArrived(c.text);
        else
            EXPECT_TRUE(field.keyDown(typed(c.text)));
        EXPECT_EQ(field.text(), c.after);
        EXPECT_EQ(notes, c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
    // At the maximum, typing over a selection still fits.
    field.select(0, 1);
    EXPECT_TRUE(field.keyDown(typed("L")));
    EXPECT_EQ(field.text(), "L L RR");
}

// A name field takes what a name may hold in any script, and refuses control characters,
// ill-formed UTF-8 and the keyboard's character without a code point.
TEST_F(TextFieldTest, ANameFieldTakesPrintableUtf8AndRefusesTheRest) {
    field.showsNotation = false;
    field.setMaximumLength(8);
    openAt("Caf", 3);
    struct Case {
        const char* what;
        std::string text;
        bool pasted;
        const char* note; // null: taken
        std::string after;
    };
    const Case cases[] = {
        {"a typed e acute", "\xC3\xA9", false, nullptr, "Caf\xC3\xA9"},
        {"a typed character without a code point", "\xEF\xBF\xBD", false, "PRINTABLE TEXT ONLY",
         "Caf\xC3\xA9"},
        {"a C1 control", "\xC2\x85", false, "PRINTABLE TEXT ONLY", "Caf\xC3\xA9"},
        {"a pasted lead byte alone", "\xC3", true, "PRINTABLE TEXT ONLY", "Caf\xC3\xA9"},
        {"a pasted tab", "a\tb", true, "PRINTABLE TEXT ONLY", "Caf\xC3\xA9"},
        {"a paste in two scripts", " \xCE\xB1", true, nullptr, "Caf\xC3\xA9 \xCE\xB1"},
        {"a character that would make 10 bytes", "\xC3\xA3", false, "AT MOST 8 BYTES",
         "Caf\xC3\xA9 \xCE\xB1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notes.clear();
        if (c.pasted)
            field.pasteArrived(c.text);
        else
            EXPECT_TRUE(field.keyDown(typed(c.text)));
        EXPECT_EQ(field.text(), c.after);
        EXPECT_EQ(notes, c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
}

// The keys and the mouse move over whole characters: the caret never stands inside one.
TEST_F(TextFieldTest, TheCaretMovesOverWholeCharacters) {
    field.showsNotation = false;
    const std::string baiao = "Bai\xC3\xA3o"; // the a-tilde takes bytes 3 and 4
    struct Case {
        const char* what;
        std::size_t caret;
        std::vector<ui::KeyEvent> keys;
        std::string expected;
        std::size_t start, end;
    };
    const Case cases[] = {
        {"Left over the a-tilde", 5, {press(Key::kLeft)}, baiao, 3, 3},
        {"Right over the a-tilde", 3, {press(Key::kRight)}, baiao, 5, 5},
        {"Shift+Right selects it whole", 3, {press(Key::kRight, true)}, baiao, 3, 5},
        {"Backspace erases it whole", 5, {press(Key::kBackspace)}, "Baio", 3, 3},
        {"Delete erases it whole", 3, {press(Key::kDelete)}, "Baio", 3, 3},
        {"Left, Left from the end", 6, {press(Key::kLeft), press(Key::kLeft)}, baiao, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openAt(baiao, c.caret);
        keys(c.keys);
        EXPECT_EQ(field.text(), c.expected);
        EXPECT_EQ(field.selectionStart(), c.start);
        EXPECT_EQ(field.selectionEnd(), c.end);
    }
    openAt(baiao, 0);
    field.mouseDown(click(boundaryX(4) - 0.3f * characterWidth())); // the a-tilde's right half
    EXPECT_EQ(field.caret(), 5u);
    field.mouseDown(click(boundaryX(3) + 0.3f * characterWidth())); // its left half
    EXPECT_EQ(field.caret(), 3u);
}

TEST_F(TextFieldTest, TheMousePlacesTheCaretSelectsAndPicksWords) {
    field.open(">R L (L) R");
    field.mouseDown(click(boundaryX(3) + 0.3f * characterWidth()));
    EXPECT_EQ(field.caret(), 3u);
    EXPECT_EQ(field.selectionStart(), field.selectionEnd());
    field.mouseDown(click(boundaryX(7) - 0.3f * characterWidth(), 1, true)); // Shift extends
    EXPECT_EQ(field.selectionStart(), 3u);
    EXPECT_EQ(field.selectionEnd(), 7u);

    field.mouseDown(click(boundaryX(1)));
    field.mouseDrag(click(boundaryX(4)));
    EXPECT_EQ(field.selectionStart(), 1u);
    EXPECT_EQ(field.selectionEnd(), 4u);
    field.mouseDrag(click(-50.0f)); // past the start
    EXPECT_EQ(field.selectionStart(), 0u);
    EXPECT_EQ(field.selectionEnd(), 1u);

    field.mouseDown(click(boundaryX(6) + 0.5f * characterWidth(), 2)); // inside "(L)"
    EXPECT_EQ(field.selectionStart(), 5u);
    EXPECT_EQ(field.selectionEnd(), 8u);
    field.mouseDown(click(boundaryX(1) + 0.5f * characterWidth(), 2)); // inside ">R"
    EXPECT_EQ(field.selectionStart(), 0u);
    EXPECT_EQ(field.selectionEnd(), 2u);
    field.mouseDown(click(boundaryX(4), 3));
    EXPECT_EQ(field.selectionStart(), 0u);
    EXPECT_EQ(field.selectionEnd(), field.text().size());
    EXPECT_TRUE(edits.empty());
}

// A text far wider than the field: wherever the caret goes, a click at either edge of the field
// lands next to it, so the text scrolled with it.
TEST_F(TextFieldTest, TheTextScrollsToKeepTheCaretInTheField) {
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += i % 2 ? "L " : "R ";
    const float left = boundaryX(0), right = kWidth - boundaryX(0);
    const std::size_t visibleCharacters = std::size_t((right - left) / characterWidth());
    ASSERT_LT(visibleCharacters + 10, longText.size());

    openAt(longText, longText.size());
    field.mouseDown(click(right));
    EXPECT_EQ(field.caret(), longText.size());
    field.mouseDown(click(left));
    EXPECT_NEAR(double(field.caret()), double(longText.size() - visibleCharacters), 1.0);

    ASSERT_TRUE(field.keyDown(press(Key::kHome)));
    field.mouseDown(click(left));
    EXPECT_EQ(field.caret(), 0u);
    field.mouseDown(click(right));
    EXPECT_NEAR(double(field.caret()), double(visibleCharacters), 1.0);

    // Deleting from the end leaves no empty room while text is hidden at the start.
    ASSERT_TRUE(field.keyDown(press(Key::kEnd)));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(field.keyDown(press(Key::kBackspace)));
    field.mouseDown(click(right));
    EXPECT_EQ(field.caret(), field.text().size());
}

// The mark sits under the character at the offset, or just past the text for its end.
TEST_F(TextFieldTest, TheErrorMarkSitsUnderTheOffset) {
    field.open("R L X");
    const auto redUnder = [&](int character) {
        const ui::Image image = ui::renderToImage(field, int(kWidth), int(kHeight));
        const int x = int(boundaryX(character) + 1.0f);
        return editor::inkPixels(image, x, int(0.8f * kHeight), int(characterWidth()) - 2,
                                 int(0.2f * kHeight), look::kError);
    };
    EXPECT_EQ(redUnder(4), 0);
    field.setErrorOffset(4);
    EXPECT_GT(redUnder(4), 0);
    EXPECT_EQ(redUnder(3), 0);
    field.setErrorOffset(5);
    EXPECT_GT(redUnder(5), 0);
    EXPECT_EQ(redUnder(4), 0);
    field.setErrorOffset(-1);
    EXPECT_EQ(redUnder(5), 0);
}

} // namespace
} // namespace plok
