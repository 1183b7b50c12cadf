// Raised panels and sunken fields: a vertical gradient inside a rounded border.
#pragma once

#include "ui/canvas.h"

#include <cstdint>

namespace plok::look {

inline constexpr std::uint32_t kRaisedTop = 0xFF33312D;
inline constexpr std::uint32_t kRaisedBottom = 0xFF1E1C18;
inline constexpr std::uint32_t kRaisedBorder = 0xFF3F3C37;
inline constexpr std::uint32_t kSunkenTop = 0xFF0C0C0A;
inline constexpr std::uint32_t kSunkenBottom = 0xFF11110E;

void raisedFace(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
                float thickness);
void insetFace(ui::Canvas& canvas, float x, float y, float w, float h, float radius,
               float thickness);

} // namespace plok::look
