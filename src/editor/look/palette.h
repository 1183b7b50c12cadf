// The editor's colours, opaque ARGB: a dark warm grey with two accents, teal for hover and
// titles, yellow for switched-on and current items.
#pragma once

#include <cstdint>

namespace plok::look {

inline constexpr std::uint32_t kBackground = 0xFF13120F; // face and browser background
inline constexpr std::uint32_t kInk = 0xFFECE6DA;        // text, values, knob arc, selected tab
inline constexpr std::uint32_t kDim = 0xFF9A9386;        // captions, labels, the maker's mark
inline constexpr std::uint32_t kMuted = 0xFF5A554D;      // disabled and excluded items
inline constexpr std::uint32_t kRule = 0xFF57524A;       // outlines of idle controls
inline constexpr std::uint32_t kTeal = 0xFF19B5BC;       // hover, section titles, badges
inline constexpr std::uint32_t kYellow = 0xFFE8D21C;     // on, selected, current, playhead
inline constexpr std::uint32_t kLine = 0xFF2D2A25;       // header rule, sunken borders
inline constexpr std::uint32_t kTrack = 0xFF4B4944;      // unfilled knob arc, slider track
inline constexpr std::uint32_t kOnAccent = 0xFF16130F;   // text on a yellow or ink pill
inline constexpr std::uint32_t kError = 0xFFE5484D;      // the mark under a text's error

} // namespace plok::look
