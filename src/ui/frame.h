// A rectangle of the editor that draws itself and reacts to the mouse and the keys. Frames form
// a tree: a frame's bounds are relative to its parent, later children are drawn over earlier ones
// and get the mouse first, and a hidden frame hides its whole subtree.
//
// Main thread only. A parent does not own its children: they are usually members of the
// object that adds them, and a frame that is destroyed leaves its tree by itself.
#pragma once

#include "ui/geometry.h"
#include "ui/mouse_event.h"

#include <string>
#include <vector>

namespace plok::ui {

class Canvas;
class Frame;

// The window behind a frame tree: told which parts need painting and which frames leave, and
// asked for the keyboard and the clipboard. A host without a display (an offscreen render)
// refuses those.
class FrameHost {
  public:
    virtual void invalidate(Rect windowArea) = 0;
    virtual void frameLeaving(Frame& frame) = 0;
    virtual bool takeKeyboard(Frame&) { return false; }
    virtual void releaseKeyboard(Frame&) {}
    virtual void focusFrame(Frame*, int /*part*/) {}
    virtual Frame* currentFocus() const { return nullptr; }
    virtual bool showsFocus() const { return false; }
    virtual bool requestPaste(Frame&) { return false; }
    virtual std::string displayName() const { return {}; }
    virtual void wantNextFrame() {}

  protected:
    ~FrameHost() = default;
};

// The outline a focus ring follows around a frame (or one part of it), in the frame's own
// coordinates: a rectangle with round corners of radius (half the shorter side for a pill or a
// circle).
struct FocusOutline {
    Rect rect;
    float radius = 0.0f;
};

class Frame {
  public:
    Frame() = default;
    virtual ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Appends child (removing it from any earlier parent); it takes this frame's display scale.
    void addChild(Frame* child);
    void removeChild(Frame* child);
    Frame* parent() const { return parent_; }
    const std::vector<Frame*>& children() const { return children_; }

    void setBounds(float x, float y, float width, float height);
    void setBounds(Rect bounds) { setBounds(bounds.x, bounds.y, bounds.width, bounds.height); }
    Rect bounds() const { return bounds_; }
    Rect localBounds() const { return {0.0f, 0.0f, bounds_.width, bounds_.height}; }
    float width() const { return bounds_.width; }
    float height() const { return bounds_.height; }

    void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // Visible, and so are all its ancestors.
    bool isShowing() const;

    // Device pixels per logical pixel; the same for the whole tree.
    float displayScale() const { return scale_; }
    void setDisplayScale(float scale);

    // The frame's top-left corner in the coordinates of its tree's root.
    Point positionInRoot() const;
    bool isInside(const Frame& ancestor) const;

    // Ask for this frame to be painted again at the next display frame. The window repaints the
    // whole area, so redraw and redrawAll both bring the frame and its descendants up to date.
    void redraw();
    void redrawAll() { redraw(); }
    // Ask for a part of this frame (in its own coordinates) to be painted again: for a frame
    // where little changes from one display frame to the next. The window repaints that part
    // of every frame under and over it.
    void redraw(Rect area) { invalidateArea(area); }

    // Whether this frame hears the pointer: the deepest visible frame under it. Kept by the
    // window's mouse router, which also keeps it through a press (a frame dragged out of stays
    // hovered until the release).
    bool hovered() const { return hovered_; }

    virtual void draw(Canvas&) {}
    // Drawn after the children, over them and unclipped by them.
    virtual void drawOver(Canvas&) {}
    virtual void resized() {}
    // Called when hovered() changes. Most frames look different under the pointer, so the
    // default repaints the frame.
    virtual void hoverChanged() { redraw(); }
    virtual void mouseDown(const MouseEvent&) {}
    virtual void mouseUp(const MouseEvent&) {}
    virtual void mouseMove(const MouseEvent&) {}
    virtual void mouseDrag(const MouseEvent&) {} // button held, sent to the frame pressed
    virtual void mouseWheel(const MouseEvent&) {}
    // A key pressed while this frame holds the keyboard, or else while it has the focus, or else
    // while the pointer is over it; false passes it on to the parent.
    virtual bool keyDown(const KeyEvent&) { return false; }

    // The focus: the one frame of the window that keys go to (after a frame holding the
    // keyboard), and a part of it for a frame with several stops (buttons drawn inside it). A
    // press on a frame that accepts the focus (or on a descendant that does not) gives it the
    // focus before its mouseDown, at part 0 or the part it had; mouseDown may pick another. A
    // press elsewhere takes the focus away. While a frame has the
    // focus, the window holds the X input focus; when none has it (and none holds the keyboard),
    // the window gives the X focus back to the window that had it.
    virtual bool acceptsFocus() const { return false; }
    void setFocus(int part = 0);
    // Takes the focus away from this frame, if it has it.
    void releaseFocus();
    bool hasFocus() const { return focusedFrame() == this; }
    int focusPart() const { return focusPart_; }
    // The window's focused frame, whichever frame of the tree asks; null for none.
    Frame* focusedFrame();
    Frame* focusedFrame() const { return const_cast<Frame*>(this)->focusedFrame(); }
    // Whether the focus should be shown: a key was pressed since the last press of the button
    // (as browsers' :focus-visible).
    bool focusVisible();
    // Where the focus ring of a part goes; the whole frame by default.
    virtual FocusOutline focusOutline(int /*part*/) const { return {localBounds(), 0.0f}; }
    // The keys the frame takes at its focused part, in a few upper-case words for a hint line.
    virtual std::string keyHint() const { return {}; }

    // Asks for every key press of the window, taking the X input focus from whichever window
    // has it; false when the frame is not showing in a shown window. The hold ends with
    // releaseKeyboard(), which gives the focus back to the window that had it, or when the
    // focus goes elsewhere, the button is pressed on another frame, the frame is hidden or the
    // window closes: keyboardLost() then says so. A frame that leaves the tree just loses the hold,
    // without a call. Meanwhile the keys that neither the frame nor its parents take go on to the
    // window that had the focus.
    bool takeKeyboard();
    void releaseKeyboard();
    bool hasKeyboard() const { return keyboard_; }
    virtual void keyboardLost() {}

    // Asks for the text on the CLIPBOARD; it arrives later through pasteArrived(), or never
    // (no owner, nothing usable, an owner that does not answer). A newer request of any frame
    // of the window replaces this one. False when the window is not shown.
    bool requestPaste();
    virtual void pasteArrived(const std::string&) {}
    // The name of the X display the frame's window is on (for a connection of another thread);
    // empty when it is on none.
    std::string displayName();
    // Once per display frame while the frame is showing, before anything is painted: where an
    // animated frame asks for its redraw.
    virtual void frameTick() {}
    // Asks for the next display frame even if nothing is to be painted: from frameTick, by a
    // frame that waits for something outside the window (the end of a drag on another thread).
    // A host stops the frames of a window that paints nothing and asks for none.
    void wantNextFrame();

  protected:
    // Set by the window on its root frame.
    void setHost(FrameHost* host) { host_ = host; }

  private:
    friend class MouseRouter;
    friend class KeyboardFocus; // keeps keyboard_ and focusPart_

    Frame* root();
    FrameHost* host();
    void invalidateArea(Rect area);

    Frame* parent_ = nullptr;
    std::vector<Frame*> children_;
    FrameHost* host_ = nullptr;
    Rect bounds_;
    bool visible_ = true;
    bool hovered_ = false;
    bool keyboard_ = false;
    int focusPart_ = 0;
    float scale_ = 1.0f;
};

// Calls frameTick on root and every showing descendant, parents before children.
void tickFrames(Frame& root);

} // namespace plok::ui
