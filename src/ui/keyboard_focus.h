// Where a window's keys go, and the X input focus the window takes for them and hands back.
//
// Keys go to the frame that holds the keyboard (a text field being edited), or else to the
// focused frame, or else to the frame under the pointer, and up its parents until one takes it.
// The window takes the X input focus only while a frame has the focus or holds the keyboard,
// never on its own. Keys that no frame takes go on to the window that had the X focus before
// (or, when that was no window, the host's top-level window), so that a host's shortcuts keep
// working; when no frame has the focus and none holds the keyboard any more, the X focus goes
// back to that window.
//
// The window attaches its X window while it is shown on a working connection; detached, every
// request to X is skipped and the focus is only forgotten. Main thread only.
#pragma once

#include "ui/frame.h"

struct _XDisplay;
union _XEvent;

namespace plok::ui {

class KeyboardFocus {
  public:
    // root: the window's root frame, which frames must be inside to hold the keyboard or the focus.
    explicit KeyboardFocus(Frame& root) : root_(root) {}

    void attach(_XDisplay* display, unsigned long window);
    void detach();

    Frame* holder() const { return holder_; }
    Frame* focused() const { return focused_; }
    bool showsFocus() const { return focused_ && focusVisible_; }

    // The keyboard hold (FrameHost's takeKeyboard and releaseKeyboard). False when no X window
    // is attached or the frame is not showing in the root.
    bool take(Frame& frame);
    void release(Frame& frame);
    // Gives frame the focus at part (null: no frame). The focus moving away from the frame that
    // holds the keyboard (and from every frame around it) ends the hold.
    void focus(Frame* frame, int part);

    // A press of the button on target (null: beside every frame): a press on another frame
    // than the holder ends the hold, and the focus goes to the pressed frame or its nearest
    // ancestor that accepts it.
    void pressed(Frame* target);
    // A key: to the holder, the focused frame or underPointer, and up its parents. False when
    // no frame took it.
    bool dispatch(const KeyEvent& event, Frame* underPointer);
    // A KeyPress that no frame took goes on to the window that had the focus.
    void passKeyOn(const _XEvent& keyPress);
    // A FocusOut on the window: when the focus went to another window, the focus and the hold
    // end here.
    void focusLeft(const _XEvent& focusOut);

    // Ends the hold of a frame that is hidden (or of any frame while no window is attached) and
    // the focus of a hidden frame.
    void endHidden();
    // The window closes or hides: the focus and the hold end, the X focus goes back.
    void drop();
    // A frame leaving the tree (perhaps in its destructor) loses its hold and the focus without
    // a call.
    void frameLeaving(Frame& frame);

  private:
    void endHold(bool tellHolder);
    void setFocusVisible(bool visible);
    void takeInputFocus();
    void giveFocusBack();
    unsigned long passOnTarget();
    bool isViewable(unsigned long window);
    unsigned long topLevelAncestor();

    Frame& root_;
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0; // 0 while detached

    Frame* holder_ = nullptr;
    Frame* focused_ = nullptr;
    bool focusVisible_ = false;

    bool hasInputFocus_ = false;    // the X input focus is ours, taken for the focus or a hold
    unsigned long focusBefore_ = 0; // the window that had the input focus before we took it
    int focusBeforeRevert_ = 0;
    unsigned long focusSerial_ = 0; // the request that took the focus: older news is stale
};

} // namespace plok::ui
