#include "dragout/xdnd_drag.h"
#include "dragout/xcb_util.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace plok::dragout {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVersion = 5;       // the protocol version this source speaks
constexpr int kOldestVersion = 3; // targets below it are not spoken to
constexpr int kDeepestWindow = 32;
constexpr std::uint32_t kAccepts = 1; // XdndStatus: the target would take the drop
constexpr xcb_keysym_t kEscapeKeysym = 0xff1b;
constexpr int kMaxEscapeKeys = 8;
// While the button is held and nothing arrives, how often the pointer's buttons are read: a
// grab can end without the release reaching us.
constexpr int kButtonCheckMs = 50;

enum AtomName {
    kAware,
    kProxy,
    kEnter,
    kPosition,
    kStatus,
    kLeave,
    kDrop,
    kFinished,
    kSelection,
    kCopy,
    kUriList,
    kTargets,
    kAtomCount
};
constexpr const char* kAtomNames[kAtomCount] = {
    "XdndAware", "XdndProxy",    "XdndEnter",     "XdndPosition",   "XdndStatus",    "XdndLeave",
    "XdndDrop",  "XdndFinished", "XdndSelection", "XdndActionCopy", "text/uri-list", "TARGETS"};

class XdndDrag {
  public:
    XdndDrag(xcb_connection_t* connection, xcb_window_t root, const std::string& uriList,
             int cancelFd);
    ~XdndDrag();
    XdndDrag(const XdndDrag&) = delete;
    XdndDrag& operator=(const XdndDrag&) = delete;

    DragEnd run();

  private:
    enum class Phase {
        kMoving,         // the button is held: targets are entered, left and asked
        kAwaitingStatus, // released while the target's answer was due
        kAwaitingFinish, // dropped: the target fetches the file and tells when it is done
        kEnded,
    };
    struct Target {
        xcb_window_t window = XCB_NONE; // the window under the pointer that takes drops
        xcb_window_t proxy = XCB_NONE;  // where its messages go (itself when it has no proxy)
        int version = 0;
    };

    bool begin();
    void findEscapeKeys();
    void handle(const xcb_generic_event_t& event);
    void keyPressed(xcb_keycode_t key);
    void pointerMoved(int rootX, int rootY, xcb_timestamp_t time);
    void released(xcb_timestamp_t time);
    void checkButton();
    void checkDeadline();
    int waitMilliseconds() const;
    void statusArrived(const xcb_client_message_event_t& message);
    void finishArrived(const xcb_client_message_event_t& message);
    void answerSelectionRequest(const xcb_selection_request_event_t& request);

    Target targetAt(int rootX, int rootY);
    Target dropTargetOf(xcb_window_t window);
    xcb_window_t validProxy(xcb_window_t window);
    int awareVersion(xcb_window_t window);
    bool readWord(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t& out);
    void sendPosition();
    void drop(xcb_timestamp_t time);
    void send(xcb_atom_t type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
              std::uint32_t d4);
    void leaveTarget();
    void ungrab();
    void end(DragEnd result);

    xcb_atom_t atom(AtomName name) const { return atoms_[name]; }

    xcb_connection_t* c_;
    const xcb_window_t root_;
    const std::string& uriList_;
    const int cancelFd_;
    xcb_window_t window_ = XCB_NONE; // ours: owns the selection, receives the target's answers
    xcb_atom_t atoms_[kAtomCount] = {};
    xcb_keycode_t escapeKeys_[kMaxEscapeKeys] = {};
    int escapeKeyCount_ = 0;
    Phase phase_ = Phase::kMoving;
    DragEnd result_ = DragEnd::kCancelled;
    bool grabbed_ = false;
    Target target_;
    bool accepted_ = false;      // the target's last answer accepted the drop
    bool statusPending_ = false; // a position was sent and is not answered yet
    bool positionWaiting_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
    Clock::time_point deadline_;
};

XdndDrag::XdndDrag(xcb_connection_t* connection, xcb_window_t root, const std::string& uriList,
                   int cancelFd)
    : c_(connection), root_(root), uriList_(uriList), cancelFd_(cancelFd) {}

XdndDrag::~XdndDrag() {
    if (window_ != XCB_NONE) xcb_destroy_window(c_, window_);
    xcb_flush(c_);
}

DragEnd XdndDrag::run() {
    if (!begin()) return DragEnd::kCancelled;
    while (phase_ != Phase::kEnded) {
        while (phase_ != Phase::kEnded) {
            const Reply<xcb_generic_event_t> event(xcb_poll_for_event(c_));
            if (!event) break;
            handle(*event);
        }
        if (phase_ == Phase::kEnded) break;
        if (xcb_connection_has_error(c_)) {
            end(DragEnd::kCancelled);
            break;
        }
        checkDeadline();
        if (phase_ == Phase::kEnded) break;
        xcb_flush(c_);
        pollfd ready[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const int count = poll(ready, 2, waitMilliseconds());
        if (count < 0 && errno != EINTR) {
            end(DragEnd::kCancelled);
        } else if (ready[1].revents != 0) { // the editor is closing
            if (phase_ != Phase::kAwaitingFinish) leaveTarget();
            end(DragEnd::kCancelled);
        } else if (count == 0 && phase_ == Phase::kMoving) {
            checkButton();
        }
    }
    return result_;
}

// Grabs the pointer and keyboard on the root window, so that every pointer and key event comes
// to this connection wherever the pointer goes, and takes the selection.
bool XdndDrag::begin() {
    internAtoms(c_, kAtomNames, atoms_);
    findEscapeKeys();
    window_ = xcb_generate_id(c_);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);

    constexpr std::uint16_t kPointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const Reply<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
        c_,
        xcb_grab_pointer(c_, 0, root_, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS) return false;
    // Without the keyboard (another program holds it) the drag still works, but only the
    // button's release ends it.
    const Reply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        c_,
        xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    grabbed_ = true;
    xcb_set_selection_owner(c_, window_, atom(kSelection), XCB_CURRENT_TIME);

    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    if (pointer) pointerMoved(pointer->root_x, pointer->root_y, XCB_CURRENT_TIME);
    xcb_flush(c_);
    return true;
}

// The key codes that give Escape in any column of the keyboard's mapping.
void XdndDrag::findEscapeKeys() {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const int first = setup->min_keycode;
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c_,
        xcb_get_keyboard_mapping(c_, setup->min_keycode,
                                 std::uint8_t(setup->max_keycode - first + 1)),
        nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) return;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int count = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < count && escapeKeyCount_ < kMaxEscapeKeys; ++i)
        if (keysyms[i] == kEscapeKeysym)
            escapeKeys_[escapeKeyCount_++] =
                xcb_keycode_t(first + i / mapping->keysyms_per_keycode);
}

void XdndDrag::handle(const xcb_generic_event_t& event) {
    const bool moving = phase_ == Phase::kMoving;
    switch (event.response_type & 0x7F) {
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        if (moving) pointerMoved(motion.root_x, motion.root_y, motion.time);
        break;
    }
    case XCB_BUTTON_RELEASE: {
        const auto& button = reinterpret_cast<const xcb_button_release_event_t&>(event);
        if (moving && button.detail == 1) released(button.time);
        break;
    }
    case XCB_KEY_PRESS:
        if (moving) keyPressed(reinterpret_cast<const xcb_key_press_event_t&>(event).detail);
        break;
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (message.window != window_ || message.format != 32) break;
        if (message.type == atom(kStatus)) statusArrived(message);
        if (message.type == atom(kFinished)) finishArrived(message);
        break;
    }
    case XCB_SELECTION_REQUEST:
        answerSelectionRequest(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        break;
    default: // errors about windows that went away meanwhile, and the rest
        break;
    }
}

void XdndDrag::keyPressed(xcb_keycode_t key) {
    if (std::find(escapeKeys_, escapeKeys_ + escapeKeyCount_, key) == escapeKeys_ + escapeKeyCount_)
        return;
    leaveTarget();
    end(DragEnd::kCancelled);
}

void XdndDrag::pointerMoved(int rootX, int rootY, xcb_timestamp_t time) {
    lastX_ = rootX;
    lastY_ = rootY;
    lastTime_ = time;
    const Target under = targetAt(rootX, rootY);
    if (under.window != target_.window || under.proxy != target_.proxy) {
        leaveTarget();
        target_ = under;
        if (target_.window != XCB_NONE)
            send(atom(kEnter), std::uint32_t(target_.version) << 24, atom(kUriList), 0, 0);
    }
    if (target_.window == XCB_NONE) return;
    positionWaiting_ = true;
    if (!statusPending_) sendPosition();
}

// The protocol allows one position on its way at a time; a newer one waits for the answer.
void XdndDrag::sendPosition() {
    const std::uint32_t packed = (std::uint32_t(lastX_ & 0xFFFF) << 16) | (lastY_ & 0xFFFF);
    send(atom(kPosition), 0, packed, lastTime_, atom(kCopy));
    statusPending_ = true;
    positionWaiting_ = false;
}

void XdndDrag::released(xcb_timestamp_t time) {
    ungrab();
    lastTime_ = time;
    if (target_.window == XCB_NONE) {
        end(DragEnd::kCancelled);
    } else if (statusPending_) { // the target's answer decides
        phase_ = Phase::kAwaitingStatus;
        deadline_ = Clock::now() + kStatusTimeout;
    } else if (accepted_) {
        drop(time);
    } else {
        leaveTarget();
        end(DragEnd::kCancelled);
    }
}

// The release may never arrive (a grab that ended under us): the button's state says so.
void XdndDrag::checkButton() {
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    if (pointer && (pointer->mask & XCB_BUTTON_MASK_1) == 0) released(XCB_CURRENT_TIME);
}

void XdndDrag::checkDeadline() {
    if (Clock::now() < deadline_) return;
    if (phase_ == Phase::kAwaitingStatus) {
        leaveTarget();
        end(DragEnd::kCancelled);
    } else if (phase_ == Phase::kAwaitingFinish) { // released over a target that accepted
        end(DragEnd::kDropped);
    }
}

int XdndDrag::waitMilliseconds() const {
    if (phase_ == Phase::kMoving) return kButtonCheckMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
    return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kButtonCheckMs));
}

void XdndDrag::statusArrived(const xcb_client_message_event_t& message) {
    if (target_.window == XCB_NONE || message.data.data32[0] != target_.window) return;
    statusPending_ = false;
    accepted_ = (message.data.data32[1] & kAccepts) != 0;
    if (phase_ == Phase::kAwaitingStatus) {
        if (accepted_) {
            drop(lastTime_);
        } else {
            leaveTarget();
            end(DragEnd::kCancelled);
        }
    } else if (phase_ == Phase::kMoving && positionWaiting_) {
        sendPosition();
    }
}

void XdndDrag::drop(xcb_timestamp_t time) {
    send(atom(kDrop), 0, time, 0, 0);
    phase_ = Phase::kAwaitingFinish;
    deadline_ = Clock::now() + kFinishTimeout;
}

// The target is done with the drop. Its version 5 flag that says whether it took the file is
// not read: Qt targets clear it even after they imported the file.
void XdndDrag::finishArrived(const xcb_client_message_event_t& message) {
    if (phase_ != Phase::kAwaitingFinish || message.data.data32[0] != target_.window) return;
    target_ = {};
    end(DragEnd::kDropped);
}

// The target fetches the file as text/uri-list; TARGETS lists what there is to fetch; any other
// target is refused with no property. Answered in every phase, at once.
void XdndDrag::answerSelectionRequest(const xcb_selection_request_event_t& request) {
    const xcb_atom_t property = replyProperty(request);
    xcb_atom_t answered = XCB_NONE;
    if (request.owner == window_ && request.selection == atom(kSelection)) {
        if (request.target == atom(kUriList)) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                atom(kUriList), 8, std::uint32_t(uriList_.size()), uriList_.data());
            answered = property;
        } else if (request.target == atom(kTargets)) {
            const xcb_atom_t offered[] = {atom(kTargets), atom(kUriList)};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, 2, offered);
            answered = property;
        }
    }
    sendSelectionNotify(c_, request, answered);
    xcb_flush(c_);
}

// The deepest window under the pointer that takes drops, walking down from the root: toolkits
// mark their top-level windows, below a window manager's frame.
XdndDrag::Target XdndDrag::targetAt(int rootX, int rootY) {
    xcb_window_t current = root_;
    for (int depth = 0; depth < kDeepestWindow; ++depth) {
        const Reply<xcb_translate_coordinates_reply_t> under(xcb_translate_coordinates_reply(
            c_,
            xcb_translate_coordinates(c_, root_, current, std::int16_t(rootX), std::int16_t(rootY)),
            nullptr));
        if (!under || under->child == XCB_NONE) return {};
        current = under->child;
        const Target target = dropTargetOf(current);
        if (target.window != XCB_NONE) return target;
    }
    return {};
}

XdndDrag::Target XdndDrag::dropTargetOf(xcb_window_t window) {
    const xcb_window_t proxy = validProxy(window);
    const xcb_window_t receiver = proxy != XCB_NONE ? proxy : window;
    const int version = awareVersion(receiver);
    if (version < kOldestVersion) return {};
    return {window, receiver, std::min(version, kVersion)};
}

// A proxy counts only when it names itself as its own proxy: otherwise the property is left
// over from a program that crashed.
xcb_window_t XdndDrag::validProxy(xcb_window_t window) {
    std::uint32_t proxy = 0, itself = 0;
    if (!readWord(window, atom(kProxy), XCB_ATOM_WINDOW, proxy) || proxy == 0) return XCB_NONE;
    if (!readWord(proxy, atom(kProxy), XCB_ATOM_WINDOW, itself) || itself != proxy) return XCB_NONE;
    return proxy;
}

int XdndDrag::awareVersion(xcb_window_t window) {
    std::uint32_t version = 0;
    if (!readWord(window, atom(kAware), XCB_ATOM_ATOM, version)) return 0;
    return int(std::min<std::uint32_t>(version, 255));
}

// The first 32-bit item of a window's property of the given type; false when there is none or
// the window went away.
bool XdndDrag::readWord(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                        std::uint32_t& out) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 1), nullptr));
    if (!reply || reply->type != type || reply->format != 32 || reply->value_len < 1) return false;
    std::memcpy(&out, xcb_get_property_value(reply.get()), sizeof out);
    return true;
}

// Messages go to the proxy but name the target window, as the protocol asks.
void XdndDrag::send(xcb_atom_t type, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
                    std::uint32_t d4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target_.window;
    message.type = type;
    message.data.data32[0] = window_;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    message.data.data32[4] = d4;
    sendEvent(c_, target_.proxy, message);
    xcb_flush(c_);
}

void XdndDrag::leaveTarget() {
    if (target_.window != XCB_NONE) send(atom(kLeave), 0, 0, 0, 0);
    target_ = {};
    accepted_ = statusPending_ = positionWaiting_ = false;
}

void XdndDrag::ungrab() {
    if (!grabbed_) return;
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    grabbed_ = false;
}

void XdndDrag::end(DragEnd result) {
    ungrab();
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(kSelection)), nullptr));
    if (owner && owner->owner == window_)
        xcb_set_selection_owner(c_, XCB_NONE, atom(kSelection), XCB_CURRENT_TIME);
    xcb_flush(c_);
    phase_ = Phase::kEnded;
    result_ = result;
}

const xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screens.rem > 0; xcb_screen_next(&screens), --number)
        if (number == 0) return screens.data;
    return nullptr;
}

} // namespace

DragEnd runXdndDrag(const std::string& displayName, const std::string& uriList, int cancelFd) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), &screenNumber);
    DragEnd end = DragEnd::kCancelled;
    if (!xcb_connection_has_error(connection)) {
        if (const xcb_screen_t* screen = screenOf(connection, screenNumber))
            end = XdndDrag(connection, screen->root, uriList, cancelFd).run();
    }
    xcb_disconnect(connection);
    return end;
}

} // namespace plok::dragout
