/*
 * Serves a text as the X CLIPBOARD from a thread of its own. offer puts the text in the Handover
 * under its mutex and writes to an eventfd. The thread's Server takes the text and appends nothing
 * to a property of its own window. On the PropertyNotify that carries the server's time, it owns
 * the selection with that time. It then answers requests from text_ until another client's
 * SelectionClear or a new offer, and owns_ tells the editor's thread where things stand. stop sets
 * stopped, wakes the thread and joins it, and the Server's destructor destroys the window, which
 * ends the ownership.
 */
#include "dragout/clipboard_owner.h"
#include "dragout/xcb_util.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plok::dragout {
namespace {

// Indexes into kAtomNames and atoms_, so the order must match kAtomNames; kAtomCount stays last
// and sizes both arrays.
enum AtomName {
    kClipboard,
    kTargets,
    kTimestamp,
    kUtf8String,
    kText,
    kPlainUtf8,
    kPlain,
    kOwnedAt, // a property of our own window, changed to learn the server's time
    kAtomCount
};
constexpr const char* kAtomNames[kAtomCount] = {
    "CLIPBOARD",  "TARGETS",      "TIMESTAMP", "UTF8_STRING", "TEXT", "text/plain;charset=utf-8",
    "text/plain", "PLOK_OWNED_AT"};

// Tests the top bit of each byte, so any UTF-8 multi-byte sequence makes the text non-ASCII; an
// empty text counts as ASCII.
bool isAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// The CLIPBOARD served over one connection until the wake descriptor says to stop. Ownership is
// taken with a real server time (from a property change on our window), as the ICCCM asks, so
// that requests made before it are told apart and TIMESTAMP has an answer.
class Server {
  public:
    Server(xcb_connection_t* connection, xcb_window_t root, ClipboardOwner::Handover& handover,
           std::atomic<bool>& owns, int wakeFd);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void run();

  private:
    bool wake(); // false when the thread is to end
    void handle(const xcb_generic_event_t& event);
    void becomeOwner(xcb_timestamp_t time);
    void answer(const xcb_selection_request_event_t& request);
    bool serve(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target);
    xcb_atom_t atom(AtomName name) const { return atoms_[name]; }

    xcb_connection_t* c_;
    ClipboardOwner::Handover& handover_;
    std::atomic<bool>& owns_;
    const int wakeFd_;
    xcb_window_t window_;
    xcb_atom_t atoms_[kAtomCount] = {};
    std::string text_;
    bool acquiring_ = false; // a new text waits for the time to own the selection with
    xcb_timestamp_t ownedAt_ = XCB_CURRENT_TIME;
};

Server::Server(xcb_connection_t* connection, xcb_window_t root, ClipboardOwner::Handover& handover,
               std::atomic<bool>& owns, int wakeFd)
    : c_(connection), handover_(handover), owns_(owns), wakeFd_(wakeFd),
      window_(xcb_generate_id(connection)) {
    // The values follow the mask's bits in ascending order, as X requires: override-redirect
    // first, then the event mask that brings PropertyNotify for the kOwnedAt changes.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    internAtoms(c_, kAtomNames, atoms_);
}

// Destroying the window ends the ownership on the server.
Server::~Server() {
    // Cleared before the window is destroyed, so owns() turns false no later than the ownership
    // ends.
    owns_.store(false, std::memory_order_release);
    xcb_destroy_window(c_, window_);
    xcb_flush(c_);
}

void Server::run() {
    while (!xcb_connection_has_error(c_)) {
        // Drains every queued event before flushing and blocking, since poll sees only bytes not
        // yet read from the socket.
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(c_)})
            handle(*event);
        xcb_flush(c_);
        pollfd ready[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // With no timeout, only X traffic or a write to the eventfd wakes the loop; EINTR just
        // goes round again.
        if (poll(ready, 2, -1) < 0 && errno != EINTR) return;
        if (ready[1].revents != 0 && !wake()) return;
    }
}

// A new text is kept at once; the selection is owned once the server's time arrives.
bool Server::wake() {
    std::uint64_t count = 0;
    (void)!read(wakeFd_, &count, sizeof count);
    const std::lock_guard lock(handover_.mutex);
    if (handover_.stopped) return false;
    if (handover_.fresh) {
        text_ = std::move(handover_.text);
        handover_.fresh = false;
        acquiring_ = true;
        // Appending zero bytes leaves the property as it was but still makes the server send a
        // PropertyNotify stamped with its current time, which becomeOwner owns the selection with.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, atom(kOwnedAt), XCB_ATOM_STRING, 8,
                            0, nullptr);
    }
    return true;
}

void Server::handle(const xcb_generic_event_t& event) {
    // Masking with 0x7F drops the bit that marks events sent by another client, so sent events are
    // handled like the rest.
    switch (event.response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (acquiring_ && notify.window == window_ && notify.atom == atom(kOwnedAt))
            becomeOwner(notify.time);
        break;
    }
    case XCB_SELECTION_CLEAR: { // another program copied
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        // While acquiring_, text_ already holds the new text, and a clear aimed at the old
        // ownership must not wipe it.
        if (clear.selection != atom(kClipboard) || acquiring_) break;
        owns_.store(false, std::memory_order_release);
        text_.clear();
        break;
    }
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<const xcb_selection_request_event_t&>(event));
        break;
    default: // errors about requestors that went away meanwhile, and the rest
        break;
    }
}

void Server::becomeOwner(xcb_timestamp_t time) {
    acquiring_ = false;
    xcb_set_selection_owner(c_, window_, atom(kClipboard), time);
    // Setting the owner has no reply and does nothing when the time is older than the selection's
    // last change, so the owner is read back to learn whether it took.
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(kClipboard)), nullptr));
    const bool owned = owner && owner->owner == window_;
    ownedAt_ = time;
    if (!owned) text_.clear();
    owns_.store(owned, std::memory_order_release);
}

// Answered at once; anything not served is refused with no property.
void Server::answer(const xcb_selection_request_event_t& request) {
    const xcb_atom_t property = replyProperty(request);
    // A request stamped before ownedAt_ was made before this ownership and is refused; requests
    // made with CurrentTime are served.
    const bool current = request.time == XCB_CURRENT_TIME || request.time >= ownedAt_;
    const bool ours = request.owner == window_ && request.selection == atom(kClipboard) &&
                      owns_.load(std::memory_order_relaxed) && current;
    const bool served = ours && serve(request.requestor, property, request.target);
    sendSelectionNotify(c_, request, served ? property : XCB_NONE);
    xcb_flush(c_);
}

// The text goes in one property: a text too large for one request (it would need INCR) is
// refused. STRING is Latin-1, so only ASCII text is offered as STRING or plain text/plain.
bool Server::serve(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
    const bool ascii = isAscii(text_);
    if (target == atom(kTargets)) {
        std::vector<xcb_atom_t> offered = {atom(kTargets), atom(kTimestamp), atom(kUtf8String),
                                           atom(kText), atom(kPlainUtf8)};
        if (ascii) offered.insert(offered.end(), {XCB_ATOM_STRING, atom(kPlain)});
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            std::uint32_t(offered.size()), offered.data());
        return true;
    }
    if (target == atom(kTimestamp)) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &ownedAt_);
        return true;
    }
    const bool utf8 =
        target == atom(kUtf8String) || target == atom(kText) || target == atom(kPlainUtf8);
    const bool latin1 = target == XCB_ATOM_STRING || target == atom(kPlain);
    // The maximum request length is counted in 4-byte units, and 64 bytes are kept for the
    // request's header. With 65535 units, any text over 262076 bytes is refused.
    const std::size_t largest = std::size_t(xcb_get_maximum_request_length(c_)) * 4 - 64;
    if (!(utf8 || (latin1 && ascii)) || text_.size() > largest) return false;
    // TEXT is answered with the type UTF8_STRING; every other served target is typed as itself.
    const xcb_atom_t type = target == atom(kText) ? atom(kUtf8String) : target;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, type, 8,
                        std::uint32_t(text_.size()), text_.data());
    return true;
}

const xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Counts number down as it walks the screens; a number past the last screen gives nullptr.
    for (; screens.rem > 0; xcb_screen_next(&screens), --number)
        if (number == 0) return screens.data;
    return nullptr;
}

} // namespace

ClipboardOwner::~ClipboardOwner() {
    stop();
}

bool ClipboardOwner::offer(const std::string& displayName, std::string text) {
    if (displayName.empty()) return false;
    // Restarts when the thread has ended on its own (its connection failed) or the display
    // changed. stop does nothing when there is no thread.
    if (!running_.load(std::memory_order_acquire) || displayName != displayName_) stop();
    {
        const std::lock_guard lock(handover_.mutex);
        handover_.text = std::move(text);
        handover_.fresh = true;
        // Reset so that a stop aimed at an earlier thread does not end the one about to run.
        handover_.stopped = false;
    }
    if (!thread_.joinable()) {
        // Non-blocking, so the thread's read cannot block. The lambda captures the fd by value,
        // apart from wakeFd_.
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) return false;
        displayName_ = displayName;
        running_.store(true, std::memory_order_release);
        thread_ = std::thread([this, displayName, fd = wakeFd_] { serve(displayName, fd); });
    }
    // Also wakes a thread that is already running, so it takes the fresh text.
    wake();
    return true;
}

void ClipboardOwner::serve(const std::string& displayName, int wakeFd) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), &screenNumber);
    if (!xcb_connection_has_error(connection)) {
        if (const xcb_screen_t* screen = screenOf(connection, screenNumber))
            Server(connection, screen->root, handover_, owns_, wakeFd).run();
    }
    xcb_disconnect(connection);
    // Lets the next offer see that this thread has ended, so it starts another.
    running_.store(false, std::memory_order_release);
}

void ClipboardOwner::wake() {
    const std::uint64_t one = 1;
    (void)!write(wakeFd_, &one, sizeof one);
}

void ClipboardOwner::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(handover_.mutex);
        handover_.stopped = true;
    }
    wake();
    // Joined before the descriptor is closed, because the thread polls it until run returns.
    thread_.join();
    close(wakeFd_);
    wakeFd_ = -1;
    owns_.store(false, std::memory_order_release);
}

} // namespace plok::dragout
