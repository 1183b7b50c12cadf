// UTF-8 in the kit (reading it, and ill-formed text drawn) and fit, shortening texts with "...".
#include "editor/look/fonts.h"
#include "editor/look/text_fit.h"
#include "ui/canvas.h"
#include "ui/frame.h"
#include "ui/image.h"
#include "ui/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plok {
namespace {

using namespace look;

// What the kit reads from a UTF-8 text, code point by code point.
std::u32string decode(std::string_view text) {
    std::u32string out;
    for (std::size_t at = 0; at < text.size();)
        out += ui::nextCodePoint(text, at);
    return out;
}

TEST(Utf8, EachIllFormedSequenceReadsAsOneReplacementCharacter) {
    struct Case {
        std::string_view text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"", U""},
        {"Flam Tap", U"Flam Tap"},
        {"D\xc3\xbcyek 8/8", U"D\u00fcyek 8/8"},
        {"T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1", U"T\u00fcrk Aksa\u011f\u0131"},
        {"\xe2\x80\xa6 and \xe2\x82\xac", U"\u2026 and \u20ac"},
        {"a\xf0\x9f\xa5\x81z", U"a\U0001F941z"}, // four bytes
        {"ab\xc3", U"ab\uFFFD"},                 // cut short by the end of the text
        {"ab\xf0\x9f\xa5", U"ab\uFFFD"},
        {"\xc3"
         "A",
         U"\uFFFDA"}, // cut short by the next character, which is kept
        {"\xe2\x80z", U"\uFFFDz"},
        {"a\x80\xbfz", U"a\uFFFD\uFFFDz"},                 // stray continuation bytes
        {"\xc0\x80", U"\uFFFD\uFFFD"},                     // an overlong form
        {"\xe0\x80\xaf", U"\uFFFD\uFFFD\uFFFD"},           // an overlong form
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xf5z\xff", U"\uFFFDz\uFFFD"},                   // bytes that never lead
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.text), c.expected) << c.text;
        std::string encoded;
        for (char32_t code : c.expected)
            ui::appendUtf8(encoded, code);
        EXPECT_EQ(ui::validUtf8(c.text), encoded) << c.text;
    }
}

TEST(Utf8, ValidTextDropsNulWhichWouldEndItEarly) {
    EXPECT_EQ(ui::validUtf8(std::string_view("a\0b", 3)), "ab");
}

// A frame that draws one text, white on black.
class Line : public ui::Frame {
  public:
    explicit Line(std::string text) : text_(std::move(text)) {}
    void draw(ui::Canvas& canvas) override {
        canvas.setColor(0xFF000000);
        canvas.fill(0, 0, width(), height());
        canvas.setColor(0xFFFFFFFF);
        canvas.text(text_, monoFont(20), ui::Justification::Centre, 0, 0, width(), height());
    }

  private:
    std::string text_;
};

std::vector<std::uint32_t> pixelsOf(const std::string& text) {
    Line line(text);
    const ui::Image image = ui::renderToImage(line, 120, 30);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y));
    return pixels;
}

// Cairo refuses ill-formed text (and would leave the shared font unusable): the kit measures
// and draws it as it reads it, with U+FFFD in place of each bad sequence.
TEST(Utf8, IllFormedTextMeasuresAndDrawsAsTheReplacementCharacter) {
    const ui::Font font = monoFont(20);
    EXPECT_EQ(font.nativeStringWidth("R\xc3L"), font.nativeStringWidth("R\xef\xbf\xbdL"));
    EXPECT_GT(font.nativeStringWidth("R\xc3L"), font.nativeStringWidth("RL"));
    EXPECT_EQ(pixelsOf("R\xc3L"), pixelsOf("R\xef\xbf\xbdL"));
    EXPECT_NE(pixelsOf("R\xc3L"), pixelsOf("RL"));
    EXPECT_NE(pixelsOf("RL"), pixelsOf("")) << "the font still draws after ill-formed text";
}

class Fit : public ::testing::Test {
  protected:
    const ui::Font font = displayFont(20.0f);
    float widthOf(const std::string& text) const { return font.nativeStringWidth(text); }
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
