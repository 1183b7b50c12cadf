#include "plok-host/x_resources.h"

#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace plok::host {
namespace {

// The X-Resource extension's requests, sent as its protocol lays them out (no client library of
// it is needed): QueryClients lists each client's id range, QueryClientResources a client's
// count of each resource type.
xcb_extension_t xResource = {"X-Resource", 0};
constexpr std::uint8_t kQueryClients = 1;
constexpr std::uint8_t kQueryClientResources = 2;
constexpr std::size_t kReplyHeader = 32; // after it, the reply's list of pairs of CARD32

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using Reply = std::unique_ptr<std::uint8_t, FreeReply>;

// Sends one request of the extension (the words after its 4-byte header) and waits for its
// reply: the list of pairs of CARD32 that follows the reply's header, as count pairs.
std::optional<std::vector<std::uint32_t>> request(xcb_connection_t* connection, std::uint8_t minor,
                                                  std::vector<std::uint32_t> words) {
    words.insert(words.begin(), 0); // the header, whose opcodes and length xcb fills in
    iovec parts[3];                 // xcb uses the two before the request's own
    parts[2] = {words.data(), words.size() * sizeof(std::uint32_t)};
    const xcb_protocol_request_t what = {1, &xResource, minor, false};
    const unsigned sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &what);
    xcb_generic_error_t* error = nullptr;
    Reply reply(static_cast<std::uint8_t*>(xcb_wait_for_reply(connection, sequence, &error)));
    std::free(error);
    if (!reply) return std::nullopt;
    std::uint32_t pairs = 0, length = 0;
    std::memcpy(&pairs, reply.get() + 8, sizeof pairs);
    std::memcpy(&length, reply.get() + 4, sizeof length);
    if (std::size_t(pairs) * 8 > std::size_t(length) * 4) return std::nullopt;
    std::vector<std::uint32_t> list(std::size_t(pairs) * 2);
    std::memcpy(list.data(), reply.get() + kReplyHeader, list.size() * sizeof(std::uint32_t));
    return list;
}

} // namespace

XResourceCounter::XResourceCounter() : connection_(xcb_connect(nullptr, nullptr)) {}

XResourceCounter::~XResourceCounter() {
    xcb_disconnect(connection_);
}

std::optional<XResources> XResourceCounter::count() {
    if (xcb_connection_has_error(connection_)) return std::nullopt;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xResource);
    if (!extension || !extension->present) return std::nullopt;
    // Pairs of (the client's first resource id, its id mask).
    const auto clients = request(connection_, kQueryClients, {});
    if (!clients) return std::nullopt;
    XResources counts;
    for (std::size_t i = 0; i < clients->size(); i += 2) {
        // Pairs of (resource type, how many); none for a client that has just gone.
        const auto types = request(connection_, kQueryClientResources, {(*clients)[i]});
        if (!types) continue;
        ++counts.clients;
        for (std::size_t t = 1; t < types->size(); t += 2)
            counts.resources += (*types)[t];
    }
    return counts;
}

} // namespace plok::host
