// What the drag and the clipboard owner both need of xcb: its replies freed on leaving a
// scope, a table of atoms interned in one round trip, events sent to another client, and the
// answer a selection's owner sends.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace plok::dragout {

// xcb's replies are malloc'ed.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Interns every name (all requests first, then all replies); an atom the server refuses is
// XCB_NONE.
template <int N>
void internAtoms(xcb_connection_t* c, const char* const (&names)[N], xcb_atom_t (&atoms)[N]) {
    xcb_intern_atom_cookie_t cookies[N];
    for (int i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    for (int i = 0; i < N; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : XCB_NONE;
    }
}

// xcb_send_event sends 32 bytes, whatever the size of the event's own struct.
template <typename Event>
void sendEvent(xcb_connection_t* c, xcb_window_t to, const Event& event) {
    static_assert(sizeof(Event) <= 32);
    char bytes[32] = {};
    std::memcpy(bytes, &event, sizeof event);
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, bytes);
}

// Where a requestor wants the selection's content: requestors older than the ICCCM's second
// edition name no property and get the target's.
inline xcb_atom_t replyProperty(const xcb_selection_request_event_t& request) {
    return request.property != XCB_NONE ? request.property : request.target;
}

// Tells the requestor that its request is answered: property holds the content, or XCB_NONE
// refuses it. Not flushed.
inline void sendSelectionNotify(xcb_connection_t* c, const xcb_selection_request_event_t& request,
                                xcb_atom_t property) {
    xcb_selection_notify_event_t reply{};
    reply.response_type = XCB_SELECTION_NOTIFY;
    reply.time = request.time;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = property;
    sendEvent(c, request.requestor, reply);
}

} // namespace plok::dragout
