// u32 and fit: decoding the library's names and shortening texts with "...".
#include "editor/look/fonts.h"
#include "editor/look/text_fit.h"
#include "editor/utf32.h"

#include <gtest/gtest.h>

#include <string>

namespace plok {
namespace {

using namespace look;

TEST(U32, DecodesOneToThreeByteSequencesAndSkipsTheRest) {
    struct Case {
        const char* text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"", U""},
        {"Flam Tap", U"Flam Tap"},
        {"D\xc3\xbcyek 8/8", U"D\u00fcyek 8/8"},
        {"T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1 5/8", U"T\u00fcrk Aksa\u011f\u0131 5/8"},
        {"Doubl\xc3\xa9 (Basel)", U"Doubl\u00e9 (Basel)"},
        {"\xe2\x80\xa6 and \xe2\x82\xac", U"\u2026 and \u20ac"}, // three-byte sequences
        {"ab\xc3", U"ab"},                                       // lone lead byte at the end
        {"ab\xe2\x80", U"ab"},                                   // three-byte lead cut short
        {"a\x80\xbf"
         "b",
         U"ab"}, // stray continuation bytes
        {"a\xf0\x9f\xa5\x81"
         "b",
         U"ab"}, // a four-byte sequence
    };
    for (const Case& c : cases)
        EXPECT_EQ(u32(c.text), c.expected) << c.text;
    EXPECT_EQ(u32("D\xc3\xbcyek 8/8").size(), 9u);
}

class Fit : public ::testing::Test {
  protected:
    const ui::Font font = displayFont(20.0f);
    float widthOf(const std::string& text) const { return font.nativeStringWidth(u32(text)); }
};

TEST_F(Fit, KeepsATextThatFits) {
    const std::string name = "Single Paradiddle";
    EXPECT_EQ(fit(name, font, widthOf(name)), name);
    EXPECT_EQ(fit(name, font, 1000.0f), name);
    EXPECT_EQ(fit("", font, 0.0f), "");
}

TEST_F(Fit, ShortensToTheLongestStartThatFitsWithDots) {
    const std::string name = "Single Paradiddle";
    const float width = widthOf("Single Pa...");
    EXPECT_EQ(fit(name, font, width), "Single Pa...");
    EXPECT_EQ(fit(name, font, width - 0.01f), "Single P...");
}

TEST_F(Fit, GivesDotsAloneWhenNoCharacterFits) {
    EXPECT_EQ(fit("Single Paradiddle", font, widthOf("S...") - 0.01f), "...");
    EXPECT_EQ(fit("Single Paradiddle", font, 0.0f), "...");
}

TEST_F(Fit, NeverSplitsAMultiByteCharacter) {
    const std::string name = "T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1 5/8";
    for (float width = 0.0f; width < widthOf(name); width += 1.0f) {
        const std::string shortened = fit(name, font, width);
        ASSERT_GE(shortened.size(), 3u);
        ASSERT_EQ(shortened.substr(shortened.size() - 3), "...");
        const std::string kept = shortened.substr(0, shortened.size() - 3);
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << shortened;
        // The kept start never ends in the lead byte of a cut character.
        EXPECT_TRUE(kept.empty() || (static_cast<unsigned char>(kept.back()) & 0xC0) != 0xC0)
            << shortened;
    }
    EXPECT_EQ(fit(name, font, widthOf("T\xc3\xbc...")), "T\xc3\xbc...");
}

} // namespace
} // namespace plok
