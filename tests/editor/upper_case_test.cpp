// Capitals for the library names the pattern view's title shows.
#include "editor/upper_case.h"

#include <gtest/gtest.h>

namespace plok::look {
namespace {

TEST(UpperCase, AccentedLibraryNamesKeepTheirAccents) {
    const char* const cases[][2] = {
        {"Single Paradiddle", "SINGLE PARADIDDLE"},
        {"Doubl\xc3\xa9 (Basel)", "DOUBL\xc3\x89 (BASEL)"}, // é
        {"D\xc3\xbcyek 8/8", "D\xc3\x9c"
                             "YEK 8/8"},                                           // ü
        {"T\xc3\xbcrk Aksa\xc4\x9f\xc4\xb1 5/8", "T\xc3\x9cRK AKSA\xc4\x9eI 5/8"}, // ü ğ ı
        {"\xc3\xb7 1", "\xc3\xb7 1"}, // ÷ has no capital
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperCase(c[0]), c[1]) << c[0];
}

} // namespace
} // namespace plok::look
