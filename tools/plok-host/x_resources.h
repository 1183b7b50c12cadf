// The X server's own count of what its clients hold (the X-Resource extension), the measure of
// a leak of windows, pixmaps, graphics contexts, fonts or whole connections.
#pragma once

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace plok::host {

struct XResources {
    std::uint32_t clients = 0;   // connections, this one included
    std::uint64_t resources = 0; // of every client, summed over every type
    bool operator==(const XResources&) const = default;
};

// A connection of its own to the X server that DISPLAY names, kept open so that counting does
// not itself add and remove a client. Main thread.
class XResourceCounter {
  public:
    XResourceCounter();
    ~XResourceCounter();
    XResourceCounter(const XResourceCounter&) = delete;
    XResourceCounter& operator=(const XResourceCounter&) = delete;

    // The counts of every client of the server (on a private server: only ours). Nothing when
    // the server cannot be reached or has no X-Resource extension.
    std::optional<XResources> count();

  private:
    xcb_connection_t* connection_;
};

} // namespace plok::host
