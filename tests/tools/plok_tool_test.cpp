#include "engine/library.h"
#include "support/plok_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace plok {
namespace {

using test::runPlok;

TEST(PlokTool, ParsePrintsTheNotation) {
    const auto result = runPlok({"parse", " >lR  L|(R~) R+K "});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, ">lR L (R~) R+K\n");
}

TEST(PlokTool, ParseReportsNotationErrors) {
    const auto result = runPlok({"parse", "R L X"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "error at 4: unknown character\n");
    EXPECT_EQ(result.out, "");
}

TEST(PlokTool, UsageErrorsExitWithStatus2) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"parse"}, {"parse", "R", "L"}, {"library", "extra"}}) {
        const auto result = runPlok(args);
        EXPECT_EQ(result.exitStatus, 2);
        // One line, what is wrong and the way to the usage, never the usage itself.
        const std::string end = "; see 'plok --help'\n";
        ASSERT_GE(result.err.size(), end.size()) << result.err;
        EXPECT_EQ(result.err.substr(result.err.size() - end.size()), end) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

TEST(PlokTool, LibraryListsEveryEntry) {
    const auto result = runPlok({"library"});
    ASSERT_EQ(result.exitStatus, 0);
    std::istringstream lines(result.out);
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        const Rudiment& r = kLibrary[index];
        EXPECT_EQ(line, std::to_string(index) + "\t" + kFamilyNames[r.family] + "\t" +
                            std::to_string(r.perBeat) + "\t" + r.name + "\t" + r.notation);
        ++index;
    }
    EXPECT_EQ(index, kLibrarySize);
}

} // namespace
} // namespace plok
