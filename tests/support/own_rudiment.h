// Own rudiments for the Settings of a test: parsed once and kept for the whole run, so that a
// Settings pointing at one stays valid. Longer texts than a card takes are fine: the compiler
// sees only the pattern.
#pragma once

#include "engine/notation.h"
#include "engine/pattern.h"

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

namespace plok::test {

inline const Pattern* ownRudiment(const char* text, std::int32_t perBeat = 4) {
    static std::deque<Pattern> kept;
    Pattern& pattern = kept.emplace_back();
    ParseError error;
    if (!parse(text, pattern, error))
        throw std::invalid_argument(std::string(text) + ": " + error.message);
    pattern.perBeat = perBeat;
    return &pattern;
}

} // namespace plok::test
