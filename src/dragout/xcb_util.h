// What the drag and the clipboard owner both need of xcb: its replies freed on leaving a
// scope, and a table of atoms interned in one round trip.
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

} // namespace plok::dragout
