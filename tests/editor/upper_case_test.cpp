// Capitals for the library names the pattern view's title shows.
#include "editor/look/upper_case.h"

#include <gtest/gtest.h>

namespace plok::look {
namespace {

TEST(UpperCase, AccentedLibraryNamesKeepTheirAccents) {
    const char* const cases[][2] = {
        {"Single Paradiddle", "SINGLE PARADIDDLE"},
        {"Doublé (Basel)", "DOUBLÉ (BASEL)"},
        {"Düyek 8/8", "DÜYEK 8/8"},
        {"Türk Aksağı 5/8", "TÜRK AKSAĞI 5/8"},
        {"÷ 1", "÷ 1"},                   // no capital
        {"flam\xc3", "FLAM\xef\xbf\xbd"}, // an ill-formed end shows as U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(upperCase(c[0]), c[1]) << c[0];
}

} // namespace
} // namespace plok::look
