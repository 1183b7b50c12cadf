#include "dragout/drag_source.h"

namespace plok::dragout {
namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string fileUri(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const unsigned char c : absolutePath) {
        if (keptAsIs(c)) {
            uri += char(c);
            continue;
        }
        uri += '%';
        // The high then the low nibble, in upper-case hex: a space, 0x20, becomes %20, and the
        // byte 0xC3 becomes %C3.
        uri += kHex[c >> 4];
        uri += kHex[c & 0xF];
    }
    return uri;
}

} // namespace plok::dragout
