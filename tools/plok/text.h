#pragma once

#include "engine/notation.h"

#include <string>

namespace plok::cli {

// The whole notation of a pattern, however long.
inline std::string formatted(const Pattern& pattern) {
    std::string text(static_cast<size_t>(format(pattern, nullptr, 0)), '\0');
    format(pattern, text.data(), static_cast<std::int32_t>(text.size() + 1));
    return text;
}

} // namespace plok::cli
