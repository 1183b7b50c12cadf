// The editor's colours, ARGB: a dark warm grey with two accents, teal for hover and titles,
// yellow for switched-on and current items, and the drag tile's red cartridge. Every colour the
// editor draws is named here; all are opaque but the two see-through teals.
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

// Raised and sunken panels: the gradient's top and bottom, and the raised border (a sunken
// panel's is kLine).
inline constexpr std::uint32_t kRaisedTop = 0xFF33312D;
inline constexpr std::uint32_t kRaisedBottom = 0xFF1E1C18;
inline constexpr std::uint32_t kRaisedBorder = 0xFF3F3C37;
inline constexpr std::uint32_t kSunkenTop = 0xFF0C0C0A;
inline constexpr std::uint32_t kSunkenBottom = 0xFF11110E;

// The knob's body, enabled and disabled, and the ring on its edge while idle.
inline constexpr std::uint32_t kKnobBody = 0xFF0E0E0B;
inline constexpr std::uint32_t kKnobBodyDisabled = 0xFF1C1B19;
inline constexpr std::uint32_t kKnobRing = 0xFF43403C;

// The lanes' grid, darkest last.
inline constexpr std::uint32_t kBarLine = 0xFF68635C;  // the left and right edges, every 4th beat
inline constexpr std::uint32_t kBeatLine = 0xFF38352F; // the other beat lines
inline constexpr std::uint32_t kStepTick = 0xFF322F2A; // steps between beats
inline constexpr std::uint32_t kLaneLine = 0xFF2E2B26; // the line each lane's marks sit on

inline constexpr std::uint32_t kPreviewTeal = 0xD819B5BC;   // kTeal at 85 %: the blend preview
inline constexpr std::uint32_t kSelectionTeal = 0x8019B5BC; // kTeal at 50 %: selected text
inline constexpr std::uint32_t kCellOutline = 0xFF4F4D49;   // the browser's idle entries

// The drag tile's cartridge and the lines of its miniature (whose marks are kOnAccent).
inline constexpr std::uint32_t kCartridge = 0xFFE0452A;
inline constexpr std::uint32_t kCartridgeBorder = 0xFFA1321E;
inline constexpr std::uint32_t kMiniatureBar = 0xFFA84836;
inline constexpr std::uint32_t kMiniatureBeat = 0xFF5F2518;
inline constexpr std::uint32_t kMiniatureLane = 0xFF9E3420;
inline constexpr std::uint32_t kMiniatureTick = 0xFF522117;

} // namespace plok::look
