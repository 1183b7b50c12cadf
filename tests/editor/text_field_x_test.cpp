// The text field in a window embedded in a host's window under a private Xvfb server, keys and
// clicks driven with XTest: the keyboard focus taken on open and given back on close, typing,
// pasting from another program (one that answers, one that never does), and copying out to a
// program that waits for the text on the editor's own thread, as a Qt host does. Also the
// clipboard owner on its own.
#include "../ui/x_server_test.h"
#include "dragout/clipboard_owner.h"
#include "editor/controls/text_field.h"
#include "editor/rudiment_card.h"
#include "engine/params.h"
#include "ui/window.h"
#include "widget_bench.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plok {
namespace {

using Clock = std::chrono::steady_clock;

// The editor: a window holding one text field.
class FieldWindow : public ui::Window {
  public:
    FieldWindow() {
        addChild(&field);
        setWindowDimensions(400, 80);
    }
    void resized() override { field.setBounds(20, 20, 300, 24); }
    editor::TextField field;
};

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// A program that waits for what it asks on the thread it runs on, as a Qt application does:
// converts a selection and reads the answer, giving up after 3 s. nullopt: refused or no answer.
std::optional<std::string> fetchBlocking(Display* display, Atom selection, const char* target) {
    const Window requestor =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, selection, atom(display, target), atom(display, "PLOK_TEST"),
                      requestor, CurrentTime);
    XFlush(display);
    std::optional<std::string> text;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    XEvent event{};
    bool answered = false;
    while (!answered && Clock::now() < deadline) {
        answered = XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event);
        pollfd ready{ConnectionNumber(display), POLLIN, 0};
        if (!answered) poll(&ready, 1, 5);
    }
    if (answered && event.xselection.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, requestor, event.xselection.property, 0, 1 << 16, True,
                           AnyPropertyType, &type, &format, &count, &remaining, &data);
        if (data && format == 8) text.emplace(reinterpret_cast<char*>(data), count);
        if (data && format == 32) text.emplace("atoms " + std::to_string(count));
        if (data) XFree(data);
    }
    XDestroyWindow(display, requestor);
    return text;
}

class TextFieldXTest : public test::XServerTest {
  protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pointerTo(1200, 1000);
        // The host's window, and another window of the host's that has the keyboard.
        host = makeWindow(40, 30, 600, 400);
        other = makeWindow(700, 30, 100, 100);
        XSetInputFocus(x, other, RevertToParent, CurrentTime);
        XSync(x, False);

        window = std::make_unique<FieldWindow>();
        window->field.onEnter = [this] { window->field.close(); };
        ASSERT_TRUE(window->show(host));
        ASSERT_TRUE(waitFor([&] { return isViewable(window->nativeWindow()); }));
    }

    void pump() override {
        if (window) window->tick();
        XServerTest::pump();
    }

    void type(const std::string& text) {
        for (const char c : text)
            key(c == ' ' ? XK_space : c == '>' ? XK_greater : KeySym(c));
    }

    // Clicks at a point of the editor window.
    void clickAt(int wx, int wy) {
        clickIn(window->nativeWindow(), wx, wy);
        pumpFor(20);
    }
    // Clicks at a point of a window, without running the editor.
    void clickIn(::Window in, int wx, int wy) {
        pointerTo(in, wx, wy);
        click();
    }

    ::Window host = None;
    ::Window other = None;
    std::unique_ptr<FieldWindow> window;
};

TEST_F(TextFieldXTest, OpenTakesTheFocusAndCloseGivesItBack) {
    editor::TextField& field = window->field;
    clickAt(60, 30); // into the field, closed
    EXPECT_EQ(inputFocus(), other) << "the window took the focus without a field opening";
    EXPECT_FALSE(field.hasKeyboard());

    field.open("");
    EXPECT_TRUE(field.hasKeyboard());
    EXPECT_EQ(inputFocus(), window->nativeWindow());
    type(">R L R R K");
    ASSERT_TRUE(waitFor([&] { return field.text() == ">R L R R K"; })) << field.text();
    key(XK_BackSpace);
    key(XK_Home);
    key(XK_End, false);
    ASSERT_TRUE(waitFor([&] { return field.caret() == 9; }));
    key(XK_a, true); // Ctrl+A
    type("L");
    ASSERT_TRUE(waitFor([&] { return field.text() == "L"; })) << field.text();

    key(XK_Return); // the test's onEnter closes the field
    ASSERT_TRUE(waitFor([&] { return !field.isOpen(); }));
    EXPECT_FALSE(field.hasKeyboard());
    EXPECT_EQ(inputFocus(), other);
    type("R");
    pumpFor(50);
    EXPECT_EQ(field.text(), "L") << "keys went on to the field after it closed";
}

// A name typed on a keyboard with accented keys keeps its accents, and the arrows and
// Backspace move over each accented letter whole. The test's keyboard has no such key, so a
// keycode no key uses is given the letter (an X client sees a mapping change as it sees a
// layout switch) and pressed.
TEST_F(TextFieldXTest, AccentedLettersAreTypedIntoANameAndEditedWhole) {
    int low = 0, high = 0;
    XDisplayKeycodes(x, &low, &high);
    KeyCode spare = 0;
    for (int code = high; code >= low && !spare; --code) {
        int perCode = 0;
        KeySym* mapping = XGetKeyboardMapping(x, KeyCode(code), 1, &perCode);
        if (mapping && mapping[0] == NoSymbol) spare = KeyCode(code);
        if (mapping) XFree(mapping);
    }
    ASSERT_NE(spare, 0) << "no free keycode";
    auto pressAs = [&](KeySym symbol) {
        XChangeKeyboardMapping(x, spare, 1, &symbol, 1);
        XSync(x, False);
        pumpFor(20);
        XTestFakeKeyEvent(x, spare, True, CurrentTime);
        XTestFakeKeyEvent(x, spare, False, CurrentTime);
        XSync(x, False);
    };

    editor::TextField& field = window->field;
    field.showsNotation = false;
    std::vector<std::string> notes;
    field.onNote = [&](const std::string& note) { notes.push_back(note); };
    field.open("");
    type("Caf");
    pressAs(XK_eacute);
    ASSERT_TRUE(waitFor([&] { return field.text() == "Caf\xC3\xA9"; })) << field.text();
    type(" Bai");
    pressAs(XK_atilde);
    type("o");
    const std::string typed = "Caf\xC3\xA9 Bai\xC3\xA3o";
    ASSERT_TRUE(waitFor([&] { return field.text() == typed; })) << field.text();
    EXPECT_TRUE(notes.empty());

    key(XK_Left);
    key(XK_Left);
    ASSERT_TRUE(waitFor([&] { return field.caret() == typed.size() - 3; })) << field.caret();
    key(XK_BackSpace);
    ASSERT_TRUE(waitFor([&] { return field.text() == "Caf\xC3\xA9 Ba\xC3\xA3o"; })) << field.text();
    key(XK_Home);
    for (int i = 0; i < 4; ++i)
        key(XK_Right);
    ASSERT_TRUE(waitFor([&] { return field.caret() == 5u; })) << field.caret();
    key(XK_BackSpace);
    ASSERT_TRUE(waitFor([&] { return field.text() == "Caf Ba\xC3\xA3o"; })) << field.text();

    const KeySym none = NoSymbol;
    XChangeKeyboardMapping(x, spare, 1, const_cast<KeySym*>(&none), 1);
    XSync(x, False);
}

// The host's shortcuts keep working while the field is open: what the field does not use goes
// on to the window that had the focus.
TEST_F(TextFieldXTest, KeysTheFieldDoesNotUseGoOnToTheWindowThatHadTheFocus) {
    XSelectInput(x, other, KeyPressMask);
    window->field.open("");
    key(XK_F5);
    key(XK_s, true); // Ctrl+S
    key(XK_R);       // the field's
    ASSERT_TRUE(waitFor([&] { return window->field.text() == "R"; }));
    std::vector<XKeyEvent> passed;
    ASSERT_TRUE(waitFor([&] {
        XEvent event;
        while (XCheckWindowEvent(x, other, KeyPressMask, &event))
            passed.push_back(event.xkey);
        return passed.size() >= 2;
    }));
    pumpFor(50);
    XEvent extra;
    EXPECT_FALSE(XCheckWindowEvent(x, other, KeyPressMask, &extra));
    EXPECT_EQ(passed[0].keycode, XKeysymToKeycode(x, XK_F5));
    EXPECT_EQ(passed[1].keycode, XKeysymToKeycode(x, XK_s));
    EXPECT_NE(passed[1].state & ControlMask, 0u);
}

// The hold ends without close() when the focus goes elsewhere or the field is hidden; a click
// into the field while it is open takes the keyboard again.
TEST_F(TextFieldXTest, TheHoldEndsWhenTheFocusMovesOnOrTheFieldHides) {
    editor::TextField& field = window->field;
    int losses = 0;
    field.onKeyboardLost = [&] { ++losses; };

    field.open("R");
    XSetInputFocus(x, other, RevertToParent, CurrentTime); // the user clicked another window
    XSync(x, False);
    ASSERT_TRUE(waitFor([&] { return !field.hasKeyboard(); }));
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(inputFocus(), other);
    EXPECT_TRUE(field.isOpen());

    clickAt(60, 30);
    EXPECT_TRUE(field.hasKeyboard());
    EXPECT_EQ(inputFocus(), window->nativeWindow());

    field.setVisible(false);
    ASSERT_TRUE(waitFor([&] { return !field.hasKeyboard(); }));
    EXPECT_EQ(losses, 2);
    EXPECT_EQ(inputFocus(), other);
}

// The window that had the focus is gone by the time the field closes: the host's window gets it.
TEST_F(TextFieldXTest, AVanishedFocusOwnerLeavesTheFocusWithTheHost) {
    window->field.open("R");
    XDestroyWindow(x, other);
    XSync(x, False);
    pumpFor(20);
    EXPECT_TRUE(window->field.hasKeyboard());
    window->field.close();
    EXPECT_EQ(inputFocus(), host);
}

// The editor: card A above a plain frame to click instead.
class CardWindow : public ui::Window {
  public:
    CardWindow() {
        addChild(&card);
        addChild(&elsewhere);
        setWindowDimensions(500, 200);
    }
    void resized() override {
        card.setBounds(0, 0, 476, 84);
        elsewhere.setBounds(0, 100, 476, 84);
    }
    editor::WidgetBench bench;
    editor::RudimentCard card{"A", kParamRudimentA, bench.ctx};
    ui::Frame elsewhere;
};

// A click elsewhere after a text that does not parse closes the card's field and gives the
// keyboard back: the card never stays open without it.
TEST_F(TextFieldXTest, AClickBesideACardWithAnErrorClosesItsField) {
    window.reset();
    CardWindow cards;
    ASSERT_TRUE(cards.show(host));
    ASSERT_TRUE(waitFor([&] {
        cards.tick();
        return isViewable(cards.nativeWindow());
    }));
    const auto pumpUntil = [&](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            cards.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    };
    clickIn(cards.nativeWindow(), 100, 62); // the notation line
    ASSERT_TRUE(pumpUntil([&] { return cards.card.field().hasKeyboard(); }));
    key(XK_a, true);
    type("R L X");
    ASSERT_TRUE(pumpUntil([&] { return cards.card.field().text() == "R L X"; }));

    clickIn(cards.nativeWindow(), 100, 140);
    EXPECT_TRUE(pumpUntil([&] { return !cards.card.isEditing(); }));
    EXPECT_FALSE(cards.card.field().hasKeyboard());
    EXPECT_FALSE(cards.bench.customs.a.active) << "the text with an error is not kept";
    EXPECT_TRUE(pumpUntil([&] { return inputFocus() == other; })) << "the keyboard went back";
}

// Another program owns the CLIPBOARD and answers with this text, or never answers.
class ClipboardOwnerProgram {
  public:
    ClipboardOwnerProgram(Display* display, bool answers) : display_(display), answers_(answers) {
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(display, atom(display, "CLIPBOARD"), window_, CurrentTime);
        XSync(display, False);
    }
    ~ClipboardOwnerProgram() { XDestroyWindow(display_, window_); }

    std::string text = "L R";
    const char* type = nullptr; // the answer's type; null: the target asked for
    int requests = 0;

    void pump() {
        XEvent event;
        while (XCheckTypedEvent(display_, SelectionRequest, &event)) {
            ++requests;
            if (answers_) answer(event.xselectionrequest);
        }
    }

  private:
    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        const Atom answerType = type ? atom(display_, type) : request.target;
        XChangeProperty(display_, request.requestor, request.property, answerType, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        int(text.size()));
        XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
        XFlush(display_);
    }

    Display* display_;
    bool answers_;
    ::Window window_ = None;
};

TEST_F(TextFieldXTest, APasteFromAnotherProgramArrivesAndOneNeverAnsweredHangsNothing) {
    editor::TextField& field = window->field;
    field.open("R ");
    key(XK_End);
    {
        ClipboardOwnerProgram silent(x, false);
        key(XK_v, true);
        ASSERT_TRUE(waitFor([&] {
            silent.pump();
            return silent.requests == 1;
        }));
        pumpFor(100);
        type("K");
        ASSERT_TRUE(waitFor([&] { return field.text() == "R K"; })) << field.text();
    }
    // A newer paste replaces the one never answered.
    ClipboardOwnerProgram owner(x, true);
    key(XK_v, true);
    ASSERT_TRUE(waitFor([&] {
        owner.pump();
        return field.text() == "R KL R";
    })) << field.text();

    // A pasted text the field refuses leaves it as it was, with a note.
    std::vector<std::string> notes;
    field.onNote = [&](const std::string& note) { notes.push_back(note); };
    owner.text = "R\xC3\xA9";
    key(XK_v, true);
    ASSERT_TRUE(waitFor([&] {
        owner.pump();
        return !notes.empty();
    }));
    EXPECT_EQ(notes[0], "ASCII ONLY");
    EXPECT_EQ(field.text(), "R KL R");

    // An answer in increments (a large text) is not taken.
    owner.text = "R R";
    owner.type = "INCR";
    const int before = owner.requests;
    key(XK_v, true);
    ASSERT_TRUE(waitFor([&] {
        owner.pump();
        return owner.requests == before + 1;
    }));
    pumpFor(100);
    EXPECT_EQ(field.text(), "R KL R");
}

// The copy is served by the field's own thread: a program on the editor's thread that waits for
// it there gets it while the editor runs nothing.
TEST_F(TextFieldXTest, ACopyIsServedWhileTheEditorsThreadWaitsForIt) {
    editor::TextField& field = window->field;
    field.open(">R L R R");
    key(XK_a, true);
    key(XK_c, true);
    const Atom clipboard = atom(x, "CLIPBOARD");
    ASSERT_TRUE(waitFor([&] { return XGetSelectionOwner(x, clipboard) != None; }));

    Display* paster = XOpenDisplay(server.name().c_str());
    ASSERT_NE(paster, nullptr);
    struct Case {
        const char* target;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"UTF8_STRING", ">R L R R"}, {"STRING", ">R L R R"},
        {"TEXT", ">R L R R"},        {"text/plain;charset=utf-8", ">R L R R"},
        {"TARGETS", "atoms 7"},      {"image/png", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetchBlocking(paster, clipboard, c.target), c.expected) << c.target;

    // Ctrl+X copies a part and takes it out; the owner serves the newer text.
    field.select(1, 4);
    key(XK_x, true);
    ASSERT_TRUE(waitFor([&] { return field.text() == "> R R"; }));
    ASSERT_TRUE(
        waitFor([&] { return fetchBlocking(paster, clipboard, "UTF8_STRING") == "R L"; }, 3.0));
    XCloseDisplay(paster);
}

// The owner on its own: it lets go when another program copies, owns again with a later offer,
// and its thread ends with it.
TEST_F(TextFieldXTest, TheClipboardOwnerLetsGoWhenAnotherProgramCopies) {
    const Atom clipboard = atom(x, "CLIPBOARD");
    auto owner = std::make_unique<dragout::ClipboardOwner>();
    EXPECT_FALSE(owner->offer("", "R"));
    ASSERT_TRUE(owner->offer(server.name(), "R L"));
    ASSERT_TRUE(waitFor([&] { return owner->owns(); }));
    EXPECT_EQ(fetchBlocking(x, clipboard, "UTF8_STRING"), "R L");
    EXPECT_EQ(fetchBlocking(x, clipboard, "STRING"), "R L");

    const ::Window copier = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, clipboard, copier, CurrentTime);
    XSync(x, False);
    ASSERT_TRUE(waitFor([&] { return !owner->owns(); }));

    // Non-ASCII text is UTF-8: it is not offered as Latin-1 STRING.
    ASSERT_TRUE(owner->offer(server.name(), "\xC3\xA9"));
    ASSERT_TRUE(waitFor([&] { return owner->owns(); }));
    EXPECT_NE(XGetSelectionOwner(x, clipboard), copier);
    EXPECT_EQ(fetchBlocking(x, clipboard, "UTF8_STRING"), "\xC3\xA9");
    EXPECT_EQ(fetchBlocking(x, clipboard, "STRING"), std::nullopt);

    const auto before = Clock::now();
    owner.reset();
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500));
    EXPECT_TRUE(waitFor([&] { return XGetSelectionOwner(x, clipboard) == None; }))
        << "the owner's window went with it";
}

} // namespace
} // namespace plok
