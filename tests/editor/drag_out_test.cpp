// Dragging the tile's file out over XDND under a private Xvfb server, the pointer and keys
// driven with XTest: onto targets in another process and in the editor's own thread (one that
// waits there for the data, as Qt applications do), and every way a drag can end without a
// drop.
#include "../ui/x_server_test.h"
#include "dragout/drag_source.h"
#include "dragout/xdnd_drag.h"
#include "drop_target.h"
#include "editor/drag_tile.h"
#include "editor/sheet_tile.h"
#include "engine/export.h"
#include "engine/render.h"
#include "engine/sheet.h"
#include "files/export_files.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "ui/window.h"
#include "widget_harness.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <thread>

// Xlib's macros (None, Bool, Status) clash with names in other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace plok {
namespace {

namespace fs = std::filesystem;
using Answer = test::DropTarget::Answer;
using Clock = std::chrono::steady_clock;

// The editor: a top-level window at the root's origin holding the tile at its own origin and
// the sheet tile under it.
class EditorWindow : public ui::Window {
  public:
    explicit EditorWindow(editor::Ctx& ctx) : tile(ctx), sheetTile(ctx) {
        addChild(&tile);
        addChild(&sheetTile);
        setWindowDimensions(134, 182);
    }
    void resized() override {
        tile.setBounds(0, 0, 134, 150);
        sheetTile.setBounds(0, 158, 134, 24);
    }
    editor::DragTile tile;
    editor::SheetTile sheetTile;
};

// Where the targets sit on the root window, right of the editor.
constexpr int kTargetX = 400, kTargetY = 100, kTargetSize = 300;
constexpr int kDropX = kTargetX + 150, kDropY = kTargetY + 150;

class DragOutTest : public test::XServerTest {
  protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        probe = makeWindow(1200, 1000, 10, 10); // the test's own, to probe the grabs with
        useFolder("plok-drag");
    }

    void TearDown() override {
        secondEditor.reset();
        editor.reset();
        XServerTest::TearDown();
    }

    // The drag folder lives under XDG_RUNTIME_DIR: its name is what the URI must carry.
    void useFolder(const std::string& name) {
        setenv("XDG_RUNTIME_DIR", folders.emplace_back(name).path().c_str(), 1);
    }

    void openEditor() {
        editor = std::make_unique<EditorWindow>(harness.ctx);
        ASSERT_TRUE(editor->show());
        pointerTo(1000, 900);
        waitFor([&] { return isViewable(editor->nativeWindow()); });
    }

    fs::path dragFile() const {
        return files::dragFolder() / (fileStem(harness.params.settings()) + ".mid");
    }

    // One round of everything the host's loop would serve on this thread.
    void pump() override {
        if (editor) editor->tick();
        if (secondEditor) secondEditor->tick();
        if (sameThreadTarget) sameThreadTarget->pump();
        XServerTest::pump();
    }

    // The user's moves and the left button, each with a moment for the editor and the target.
    void moveTo(int rootX, int rootY) {
        pointerTo(rootX, rootY);
        pumpFor(10);
    }
    void leftButton(bool press) {
        button(1, press);
        pumpFor(10);
    }

    // Presses on the tile of the editor whose top is at editorY, passes the threshold and
    // moves (in steps) to the given point.
    void dragTo(int rootX, int rootY, EditorWindow* from = nullptr, int editorY = 0) {
        if (!from) from = editor.get();
        const int startY = editorY + 62;
        moveTo(67, editorY + 50);
        leftButton(true);
        moveTo(67, startY);
        ASSERT_TRUE(waitFor([&] { return from->tile.isDragging(); }));
        for (int step = 1; step <= 4; ++step)
            moveTo(67 + (rootX - 67) * step / 4, startY + (rootY - startY) * step / 4);
        pumpFor(100); // the target's answer to the last position
    }

    // The drag ended and shows its result.
    std::string result() {
        EXPECT_TRUE(waitFor([&] { return !editor->tile.isDragging(); }, 10.0));
        return editor->tile.status();
    }

    // Another client can grab the pointer and the keyboard only when the drag let them go.
    void expectGrabsReleased() {
        EXPECT_EQ(XGrabPointer(x, probe, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                               CurrentTime),
                  GrabSuccess);
        EXPECT_EQ(XGrabKeyboard(x, probe, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  GrabSuccess);
        XUngrabPointer(x, CurrentTime);
        XUngrabKeyboard(x, CurrentTime);
        XSync(x, False);
    }

    ::Window probe = 0;
    std::list<test::TempFolder> folders;
    test::WidgetHarness harness;
    std::unique_ptr<EditorWindow> editor;
    std::unique_ptr<EditorWindow> secondEditor;
    std::unique_ptr<test::DropTarget> sameThreadTarget;
};

// A target in a child process with its own connection; what it fetched comes back through a
// pipe when it is done.
class ChildTarget {
  public:
    explicit ChildTarget(Answer answer) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            test::DropTarget target(kTargetX, kTargetY, kTargetSize, kTargetSize, answer);
            (void)!write(fds[1], "R", 1);
            const auto deadline = Clock::now() + std::chrono::seconds(15);
            while (!target.finished && !target.left && Clock::now() < deadline) {
                pollfd ready{target.fileDescriptor(), POLLIN, 0};
                poll(&ready, 1, 50);
                target.pump();
            }
            (void)!write(fds[1], target.uriList.data(), target.uriList.size());
            _exit(0);
        }
        close(fds[1]);
        fd_ = fds[0];
        char ready = 0;
        pollfd wait{fd_, POLLIN, 0};
        ready_ = poll(&wait, 1, 5000) > 0 && read(fd_, &ready, 1) == 1 && ready == 'R';
    }
    ~ChildTarget() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool isReady() const { return ready_; }

    // Waits for the child to end and returns the text/uri-list it fetched.
    std::string fetched() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(n));
        return text;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool ready_ = false;
};

// Folder names that a URI must carry intact: spaces, reserved and non-ASCII characters.
const char* const kFolderNames[] = {"plok-drag", "plok drag dröp ü € %41 #"};

TEST_F(DragOutTest, ATargetInAnotherProcessGetsTheFile) {
    for (const char* name : kFolderNames) {
        useFolder(name);
        openEditor();
        ChildTarget target(Answer::kAccept);
        ASSERT_TRUE(target.isReady());
        dragTo(kDropX, kDropY);
        leftButton(false);
        EXPECT_EQ(result(), "DROPPED") << name;
        const std::string uriList = target.fetched();
        EXPECT_EQ(test::pathOfUriList(uriList), dragFile().string()) << uriList;
        EXPECT_TRUE(fs::is_regular_file(dragFile())) << "the file stays after the drop";
        expectGrabsReleased();
        editor.reset();
    }
}

// The sheet tile drags its sheet as the drag tile drags the MIDI file: written into the drag
// folder, offered as a file, and there after the drop.
TEST_F(DragOutTest, TheSheetTileDragsTheSheet) {
    openEditor();
    sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                          kTargetSize, Answer::kAccept);
    moveTo(67, 170);
    leftButton(true);
    moveTo(67, 190);
    ASSERT_TRUE(waitFor([&] { return editor->sheetTile.isDragging(); }));
    for (int step = 1; step <= 4; ++step)
        moveTo(67 + (kDropX - 67) * step / 4, 190 + (kDropY - 190) * step / 4);
    pumpFor(100);
    EXPECT_TRUE(sameThreadTarget->offeredUriList);
    leftButton(false);
    EXPECT_TRUE(waitFor([&] { return !editor->sheetTile.isDragging(); }, 10.0));
    EXPECT_EQ(editor->sheetTile.status(), "DROPPED");

    const Settings settings = harness.ctx.settings();
    const fs::path file = files::dragFolder() / (fileStem(settings) + ".musicxml");
    EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), file.string());
    const double bpm = harness.view.tempo.load();
    const Sheet sheet =
        sheetOf(harness.params, settings, bpm, exportShape(harness.params, bpm).loops);
    EXPECT_EQ(test::readFile(file), sheet.xml);
    expectGrabsReleased();
}

// However the target ends the drop once it has the file, the drag was a drop: a target that
// stops answering after it took the file is given up on after the time-out.
TEST_F(DragOutTest, ATargetOnTheEditorsOwnThreadGetsTheFile) {
    useFolder(kFolderNames[1]);
    for (const Answer answer :
         {Answer::kAccept, Answer::kAcceptUnflagged, Answer::kNeverFinishes}) {
        openEditor();
        sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                              kTargetSize, answer);
        dragTo(kDropX, kDropY);
        EXPECT_EQ(sameThreadTarget->enteredVersion, 5);
        EXPECT_TRUE(sameThreadTarget->offeredUriList);
        EXPECT_GT(sameThreadTarget->positions, 0);
        leftButton(false);
        const auto released = Clock::now();
        EXPECT_EQ(result(), "DROPPED") << int(answer);
        EXPECT_LT(Clock::now() - released, dragout::kFinishTimeout + std::chrono::seconds(1));
        EXPECT_EQ(sameThreadTarget->finished, answer != Answer::kNeverFinishes);
        EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), dragFile().string());
        expectGrabsReleased();
        sameThreadTarget.reset();
        editor.reset();
    }
}

// A Qt application's own window, on the thread that runs the editor (the host's main thread),
// fetches the data while it handles each position and the drop, and waits for it there: the
// drag, on its own thread, answers at once.
TEST_F(DragOutTest, ATargetThatWaitsForTheDataOnTheEditorsThreadGetsItAtOnce) {
    openEditor();
    sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                          kTargetSize, Answer::kAcceptBlocking);
    dragTo(kDropX, kDropY);
    EXPECT_GT(sameThreadTarget->positions, 0);
    EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), dragFile().string())
        << "fetched while the drag moves";
    const auto released = Clock::now();
    leftButton(false);
    EXPECT_EQ(result(), "DROPPED");
    EXPECT_FALSE(sameThreadTarget->fetchTimedOut);
    EXPECT_TRUE(sameThreadTarget->finished);
    EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), dragFile().string());
    EXPECT_LT(sameThreadTarget->droppedDataAt - released, std::chrono::milliseconds(100))
        << "the data came only after a wait";
    expectGrabsReleased();
}

// Each editor has its own drag; one drag after the other from two editors, both dropped.
TEST_F(DragOutTest, TwoEditorsDragOneAfterTheOther) {
    openEditor();
    secondEditor = std::make_unique<EditorWindow>(harness.ctx);
    ASSERT_TRUE(secondEditor->show());
    constexpr int kSecondY = 300;
    secondEditor->setNativeBounds(0, kSecondY, secondEditor->nativeWidth(),
                                  secondEditor->nativeHeight());
    pumpFor(50);
    sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                          kTargetSize, Answer::kAcceptBlocking);
    for (EditorWindow* from : {editor.get(), secondEditor.get()}) {
        dragTo(kDropX, kDropY, from, from == editor.get() ? 0 : kSecondY);
        leftButton(false);
        EXPECT_TRUE(waitFor([&] { return !from->tile.isDragging(); }));
        EXPECT_EQ(from->tile.status(), "DROPPED");
        EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), dragFile().string());
    }
}

// The pointer held by another program: the drag cannot grab it and ends without a message.
TEST_F(DragOutTest, AGrabTheServerRefusesCancelsTheDrag) {
    sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                          kTargetSize, Answer::kAccept);
    moveTo(kDropX, kDropY);
    ASSERT_EQ(XGrabPointer(x, probe, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0, 0,
                           CurrentTime),
              GrabSuccess);
    XSync(x, False);
    dragout::DragSource source;
    ASSERT_TRUE(source.start(server.name(), (files::dragFolder() / "refused.mid").string()));
    dragout::DragEnd end = dragout::DragEnd::kNone;
    waitFor([&] {
        if (end == dragout::DragEnd::kNone) end = source.takeEnd();
        return end != dragout::DragEnd::kNone;
    });
    EXPECT_EQ(end, dragout::DragEnd::kCancelled);
    EXPECT_FALSE(source.isDragging());
    EXPECT_EQ(sameThreadTarget->enteredVersion, 0) << "the target heard of the drag";
    XUngrabPointer(x, CurrentTime);
    XSync(x, False);
}

// The source speaks the target's older version, and sends to a proxy what names the target.
TEST_F(DragOutTest, VersionsAndProxiesAreFollowed) {
    struct Case {
        int version;
        bool viaProxy;
    };
    for (const Case c : {Case{3, false}, Case{4, false}, Case{5, true}}) {
        openEditor();
        sameThreadTarget = std::make_unique<test::DropTarget>(
            kTargetX, kTargetY, kTargetSize, kTargetSize, Answer::kAccept, c.version, c.viaProxy);
        dragTo(kDropX, kDropY);
        leftButton(false);
        EXPECT_EQ(result(), "DROPPED") << c.version << " " << c.viaProxy;
        EXPECT_EQ(sameThreadTarget->enteredVersion, c.version);
        EXPECT_TRUE(sameThreadTarget->messagesNamedTheTarget);
        EXPECT_FALSE(sameThreadTarget->messagesMissedTheProxy);
        EXPECT_EQ(test::pathOfUriList(sameThreadTarget->uriList), dragFile().string());
        sameThreadTarget.reset();
        editor.reset();
    }
}

TEST_F(DragOutTest, DragsThatEndWithoutADropAreCancelled) {
    enum End { kEscape, kPlainWindow, kRefusingTarget, kSilentTarget };
    for (const End end : {kEscape, kPlainWindow, kRefusingTarget, kSilentTarget}) {
        openEditor();
        const Answer answer = end == kRefusingTarget ? Answer::kRefuse
                              : end == kSilentTarget ? Answer::kSilent
                                                     : Answer::kAccept;
        sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                              kTargetSize, answer);
        ::Window plain = 0;
        if (end == kPlainWindow) { // no XdndAware, over the target
            plain = XCreateSimpleWindow(x, DefaultRootWindow(x), kDropX - 50, kDropY - 50, 100, 100,
                                        0, 0, 0);
            XMapRaised(x, plain);
            XSync(x, False);
        }
        dragTo(kDropX, kDropY);
        const auto released = Clock::now();
        if (end == kEscape) {
            key(XK_Escape);
            EXPECT_TRUE(waitFor([&] { return !editor->tile.isDragging(); }));
        }
        leftButton(false);
        EXPECT_EQ(result(), "CANCELLED") << end;
        if (end == kSilentTarget) {
            EXPECT_GT(sameThreadTarget->positions, 0);
            EXPECT_LT(Clock::now() - released, dragout::kStatusTimeout + std::chrono::seconds(1));
        }
        if (end != kPlainWindow) {
            EXPECT_TRUE(sameThreadTarget->left) << end;
        }
        EXPECT_FALSE(sameThreadTarget->dropped) << end;
        expectGrabsReleased();
        if (plain) XDestroyWindow(x, plain);
        sameThreadTarget.reset();
        editor.reset();
    }
}

TEST_F(DragOutTest, ClosingTheEditorMidDragEndsTheDrag) {
    for (const bool destroyed : {false, true}) {
        openEditor();
        sameThreadTarget = std::make_unique<test::DropTarget>(kTargetX, kTargetY, kTargetSize,
                                                              kTargetSize, Answer::kAccept);
        dragTo(kDropX, kDropY);
        ASSERT_TRUE(editor->tile.isDragging());
        if (destroyed) {
            const auto before = Clock::now();
            editor.reset(); // the host destroys the editor
            EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(100));
        } else {
            editor->close(); // the host's window went away under it
            EXPECT_EQ(result(), "CANCELLED");
        }
        pumpFor(50);
        EXPECT_TRUE(sameThreadTarget->left) << destroyed;
        expectGrabsReleased();
        leftButton(false);
        sameThreadTarget.reset();
        editor.reset();
    }
}

} // namespace
} // namespace plok
