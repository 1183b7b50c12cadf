// The program bank over a user folder of the test's own: it reads the folder only when told to,
// and otherwise follows the lists it is handed, so a preset edited on disk loads as it is on disk
// from the next scan on, never from a stale one.
#include "files/preset_list.h"
#include "files/user_presets.h"
#include "plugin/program_bank.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace plok {
namespace {

namespace fs = std::filesystem;

class ProgramBankTest : public ::testing::Test {
  protected:
    fs::path folder() const { return home.path() / "plok" / "presets"; }
    void writeSeed(const std::string& name, int seed) {
        fs::create_directories(folder() / "Mine");
        std::ofstream(folder() / "Mine" / (name + ".plok")) << "plok v1\n4 " << seed << "\n";
    }
    // What the editor's catalog hands over after a scan.
    ProgramBank::List scan() const {
        return std::make_shared<const std::vector<files::PresetListing>>(
            files::listPresets(files::scanUserPresets(folder())));
    }
    double seedOf(const ProgramBank& bank, std::size_t entry) const {
        return bank.entries().at(entry).values[kParamSeed];
    }

    test::TempFolder home{"plok-program-bank"};
    test::ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};
    PresetKey mine;
    PresetKey jazz;
    void SetUp() override {
        ASSERT_TRUE(makePresetKey("Mine", 4, "A", 1, mine));
        ASSERT_TRUE(makePresetKey("Jazz", 4, "Brush Waltz", 11, jazz));
    }
};

TEST_F(ProgramBankTest, ReadsAgainOnlyForANewCategoryOrANewList) {
    writeSeed("A", 3);
    ProgramBank bank;
    EXPECT_TRUE(bank.follow(mine, false)) << "no list yet: the folder is read";
    ASSERT_EQ(bank.entries().size(), 1u);
    EXPECT_EQ(seedOf(bank, 0), 3);

    writeSeed("A", 9);
    writeSeed("B", 5);
    EXPECT_FALSE(bank.follow(mine, false)) << "same category, same list: nothing is read";
    EXPECT_EQ(seedOf(bank, 0), 3);

    bank.takeList(scan());
    EXPECT_TRUE(bank.follow(mine, false));
    ASSERT_EQ(bank.entries().size(), 2u);
    EXPECT_EQ(seedOf(bank, 0), 9) << "the edit reaches the bank with the next scan";
    EXPECT_EQ(seedOf(bank, 1), 5);

    EXPECT_TRUE(bank.categoryChanged(jazz));
    EXPECT_TRUE(bank.follow(jazz, false));
    EXPECT_EQ(std::string(bank.entries().front().key.category), "Jazz");
    EXPECT_FALSE(bank.categoryChanged(jazz));

    writeSeed("A", 11);
    EXPECT_TRUE(bank.follow(mine, true)) << "told to, it reads the folder";
    EXPECT_EQ(seedOf(bank, 0), 11);
}

TEST_F(ProgramBankTest, KeepsTheNotesOfEachListedPreset) {
    fs::create_directories(folder() / "Mine");
    std::ofstream(folder() / "Mine" / "A.plok") << "plok v1\n4 7\n3 abc\n";
    ProgramBank bank;
    bank.takeList(scan());
    EXPECT_EQ(bank.notesOf(mine),
              (std::vector<std::string>{
                  "line 3: parameter 3 (Amount): \"abc\" is not a number: skipped"}));
    EXPECT_TRUE(bank.notesOf(jazz).empty());
}

} // namespace
} // namespace plok
