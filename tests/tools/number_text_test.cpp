// The number texts every tool prints: short for a person, exact for a program that reads them.
#include "plok/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

namespace plok::cli {
namespace {

// The same bits, so that -0 and 0 differ.
bool readsBackExactly(double value) {
    const std::string text = numberText(value);
    char* end = nullptr;
    const double back = std::strtod(text.c_str(), &end);
    return *end == '\0' &&
           std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(value);
}

TEST(NumberText, ShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.456, "0.456"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {120.0, "120"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e22, "1e+22"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::lowest(), "-1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text);
        EXPECT_TRUE(readsBackExactly(c.value)) << c.text;
    }
}

TEST(NumberText, EveryFiniteDoubleReadsBackExactly) {
    std::mt19937_64 random(20240516);
    std::uniform_real_distribution<double> beats(0.0, 4096.0);
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern, and the beats and values the tools print most.
        const double any = std::bit_cast<double>(random());
        for (const double value : {any, beats(random), std::round(beats(random) * 1e3) / 1e3}) {
            if (!std::isfinite(value)) continue;
            if (!readsBackExactly(value)) {
                ADD_FAILURE() << numberText(value) << " does not read back as itself";
                return;
            }
        }
    }
}

} // namespace
} // namespace plok::cli
