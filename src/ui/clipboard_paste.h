// A paste from the CLIPBOARD into a frame: the window asks the selection's owner for its text
// as UTF-8 and never waits; the owner's answer arrives later as a SelectionNotify event, and
// the frame that asked gets the text through pasteArrived, or nothing (no owner, nothing
// usable, an answer too late). A newer request of any frame replaces an older one.
//
// Main thread only.
#pragma once

#include <chrono>

struct _XDisplay;
union _XEvent;

namespace plok::ui {

class Frame;

class ClipboardPaste {
  public:
    // A paste whose answer comes later than this is dropped: the user has moved on.
    static constexpr std::chrono::milliseconds kTimeout{2000};
    // The largest pasted text taken; a larger one is dropped whole.
    static constexpr long kMaximumBytes = 1 << 16;

    // Asks for the text for requester, to arrive on window. time: the server time of the
    // user's latest press or key, which the answer repeats.
    void request(_XDisplay* display, unsigned long window, Frame& requester, unsigned long time);
    // A SelectionNotify on window: the text goes to the requester if it is still showing inside
    // root.
    void answered(_XDisplay* display, unsigned long window, const _XEvent& selectionNotify,
                  const Frame& root);
    // The requester (or a frame around it) leaves the tree: its answer goes nowhere.
    void frameLeaving(const Frame& frame);
    void cancel() { requester_ = nullptr; }

  private:
    Frame* requester_ = nullptr;
    unsigned long time_ = 0; // the request's time, which its answer repeats
    std::chrono::steady_clock::time_point asked_;
};

} // namespace plok::ui
