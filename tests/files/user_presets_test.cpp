#include "engine/state.h"
#include "files/user_presets.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

namespace plok::files {
namespace {

namespace fs = std::filesystem;

const std::string kPreset = "plok v1\n0 3\n2 1\nabout Three in a chain\n";

using test::readFile;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Each test in a fresh XDG_DATA_HOME, the environment restored after it.
class UserPresets : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        folder = userPresetFolder();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    test::TempFolder temp{"plok-presets-test"};
    const fs::path& root = temp.path();
    fs::path folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(UserPresets, TheFolderFollowsTheDataHome) {
    const struct {
        const char* dataHome; // null: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/data", "/home/u", "/data/plok/presets"},
        {nullptr, "/home/u", "/home/u/.local/share/plok/presets"},
        {"", "/home/u", "/home/u/.local/share/plok/presets"},
        {"relative", "/home/u", "/home/u/.local/share/plok/presets"}, // not a valid data home
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(userPresetFolder(), fs::path(c.folder)) << (c.dataHome ? c.dataHome : "unset");
    }
    EXPECT_EQ(folder, root / "plok" / "presets");
}

TEST_F(UserPresets, SavedPresetsAreScannedInOrder) {
    std::string reason;
    for (const auto& [category, name] :
         {std::pair{"Mine", "Zed"}, {"Jazz", "Waltz"}, {"Jazz", "Alpha"}, {"Jazz", "Alpha Two"}})
        ASSERT_EQ(saveUserPreset(folder, category, name, kPreset, false, reason), SaveResult::saved)
            << reason;
    writeText(folder / "Jazz" / "notes.txt", "not a preset file name");
    writeText(folder / "loose.plok", kPreset); // not in a category folder

    const std::vector<UserPresetFile> files = scanUserPresets(folder);
    ASSERT_EQ(files.size(), 4u);
    const char* expected[][2] = {
        {"Jazz", "Alpha"}, {"Jazz", "Alpha Two"}, {"Jazz", "Waltz"}, {"Mine", "Zed"}};
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].category, expected[i][0]);
        EXPECT_EQ(files[i].name, expected[i][1]);
        EXPECT_EQ(files[i].problem, "");
        EXPECT_EQ(files[i].text, kPreset);
        EXPECT_EQ(files[i].about, "Three in a chain");
        EXPECT_EQ(files[i].path, folder / expected[i][0] / (std::string(expected[i][1]) + ".plok"));
    }
    EXPECT_TRUE(scanUserPresets(root / "missing").empty());
    EXPECT_TRUE(scanUserPresets(fs::path()).empty());
}

TEST_F(UserPresets, BadNamesAreRefusedWithTheReason) {
    const struct {
        std::string category;
        std::string name;
        const char* reason;
    } cases[] = {
        {"Jazz", "", "the name is empty"},
        {"Jazz", std::string(65, 'x'), "the name is longer than 64 bytes"},
        {"Jazz", "caf\xE9", "the name is not UTF-8"},
        {"Jazz", "a/b", "the name holds a /"},
        {"Jazz", "../escape", "the name holds a /"},
        {"Jazz", "bell\a", "the name holds a control character"},
        {"Jazz", "..", "the name is only dots"},
        {"", "Waltz", "the category: the name is empty"},
        {"..", "Waltz", "the category: the name is only dots"},
        {"a/b", "Waltz", "the category: the name holds a /"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(saveUserPreset(folder, c.category, c.name, kPreset, true, reason),
                  SaveResult::failed);
        EXPECT_EQ(reason, c.reason) << c.category << "/" << c.name;
        EXPECT_FALSE(renameUserPreset(folder, "Jazz", "Waltz", c.category, c.name, reason));
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_FALSE(fs::exists(root / "escape.plok"));
    EXPECT_TRUE(scanUserPresets(folder).empty());
}

TEST_F(UserPresets, SavingOverAPresetNeedsLeave) {
    std::string reason;
    ASSERT_EQ(saveUserPreset(folder, "Jazz", "Waltz", kPreset, false, reason), SaveResult::saved);
    const std::string other = "plok v1\n0 7\n";
    EXPECT_EQ(saveUserPreset(folder, "Jazz", "Waltz", other, false, reason), SaveResult::exists);
    EXPECT_EQ(readFile(folder / "Jazz" / "Waltz.plok"), kPreset);
    EXPECT_EQ(saveUserPreset(folder, "Jazz", "Waltz", other, true, reason), SaveResult::saved);
    EXPECT_EQ(readFile(folder / "Jazz" / "Waltz.plok"), other);

    fs::create_directories(folder / "Jazz" / "Folder.plok");
    EXPECT_EQ(saveUserPreset(folder, "Jazz", "Folder", other, true, reason), SaveResult::failed);
    EXPECT_EQ(reason, "a folder of that name is in the way");

    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(saveUserPreset(userPresetFolder(), "Jazz", "Waltz", other, true, reason),
              SaveResult::failed);
    EXPECT_NE(reason.find("neither XDG_DATA_HOME nor HOME is set"), std::string::npos);
}

// A file that is no preset is listed with the reason, and scanning never blocks on one.
TEST_F(UserPresets, FilesThatAreNoPresetsAreListedWithTheReason) {
    const fs::path jazz = folder / "Jazz";
    fs::create_directories(jazz / "A Folder.plok");
    ASSERT_EQ(mkfifo((jazz / "B Fifo.plok").c_str(), 0600), 0);
    fs::create_symlink(jazz / "gone", jazz / "C Dangling.plok");
    writeText(jazz / "D Binary.plok", std::string("plok v1\n0 3\n\0\x01\x02", 15));
    writeText(jazz / "E Text.plok", "hello, world\n");
    writeText(jazz / "F Upper.plok", "PLOK v1\n0 3\n");
    writeText(jazz / "G Empty.plok", "");
    writeText(jazz / "H Bad\x01Name.plok", kPreset);
    writeText(jazz / "I Good.plok", kPreset);
    fs::create_symlink(jazz / "I Good.plok", jazz / "J Link.plok");
    const struct {
        const char* name;
        const char* problem;
    } expected[] = {
        {"A Folder", "a folder, not a preset file"},
        {"B Fifo", "a FIFO, not a preset file"},
        {"C Dangling", "a link that leads nowhere"},
        {"D Binary", "binary data, not a preset"},
        {"E Text", "not a PLOK preset: it does not start with the line \"plok v1\""},
        {"F Upper", "not a PLOK preset: it does not start with the line \"plok v1\""},
        {"G Empty", "not a PLOK preset: it does not start with the line \"plok v1\""},
        {"H Bad\x01Name", "the name holds a control character"},
        {"I Good", ""},
        {"J Link", ""},
    };
    const std::vector<UserPresetFile> files = scanUserPresets(folder);
    ASSERT_EQ(files.size(), std::size(expected));
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, expected[i].name);
        EXPECT_EQ(files[i].problem, expected[i].problem) << expected[i].name;
        EXPECT_EQ(files[i].text.empty(), files[i].problem.size() > 0) << expected[i].name;
    }
}

TEST_F(UserPresets, OnlyTheStatesReadLimitIsRead) {
    writeText(folder / "Big" / "Huge.plok", kPreset + std::string(1 << 20, ' '));
    const std::vector<UserPresetFile> files = scanUserPresets(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].problem, "");
    EXPECT_EQ(files[0].text.size(), kStateReadLimit);
}

// Runs body in a child process, as the user "nobody" when the test runs as root (root may
// write and read any file), and returns its exit status.
int asAnOrdinaryUser(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(UserPresets, AReadOnlyFolderLosesNothing) {
    std::string reason;
    ASSERT_EQ(saveUserPreset(folder, "Jazz", "Waltz", kPreset, false, reason), SaveResult::saved);
    writeText(folder / "Jazz" / "Secret.plok", kPreset);
    fs::permissions(folder / "Jazz" / "Secret.plok", fs::perms::none);
    for (const fs::path& dir : {root / "plok", folder})
        fs::permissions(dir,
                        fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder / "Jazz", fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    const int status = asAnOrdinaryUser([this] {
        std::string why;
        if (saveUserPreset(folder, "Jazz", "Waltz", "plok v1\n", true, why) != SaveResult::failed)
            return 1;
        if (why.find("Permission denied") == std::string::npos) return 2;
        if (saveUserPreset(folder, "Jazz", "New", "plok v1\n", false, why) != SaveResult::failed)
            return 3;
        if (renameUserPreset(folder, "Jazz", "Waltz", "Jazz", "Other", why)) return 4;
        if (deleteUserPreset(folder, "Jazz", "Waltz", why)) return 5;
        if (why.find("Permission denied") == std::string::npos) return 6;
        const std::vector<UserPresetFile> files = scanUserPresets(folder);
        if (files.size() != 2 || files[0].name != "Secret") return 7;
        if (files[0].problem != "cannot be read: Permission denied") return 8;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(folder / "Jazz" / "Waltz.plok"), kPreset);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "Jazz"))
        ++entries;
    EXPECT_EQ(entries, 2u) << "no temporary file is left behind";
}

TEST_F(UserPresets, RenameAndDelete) {
    std::string reason;
    ASSERT_EQ(saveUserPreset(folder, "Jazz", "Waltz", kPreset, false, reason), SaveResult::saved);
    ASSERT_EQ(saveUserPreset(folder, "Jazz", "Ballad", "plok v1\n", false, reason),
              SaveResult::saved);

    EXPECT_FALSE(renameUserPreset(folder, "Jazz", "Waltz", "Jazz", "Ballad", reason));
    EXPECT_EQ(reason, "a preset of that name exists");
    EXPECT_EQ(readFile(folder / "Jazz" / "Ballad.plok"), "plok v1\n");

    EXPECT_FALSE(renameUserPreset(folder, "Jazz", "Missing", "Jazz", "Other", reason));
    EXPECT_EQ(reason, "cannot rename: No such file or directory");

    ASSERT_TRUE(renameUserPreset(folder, "Jazz", "Waltz", "Mine", "Slow Waltz", reason)) << reason;
    EXPECT_FALSE(fs::exists(folder / "Jazz" / "Waltz.plok"));
    EXPECT_EQ(readFile(folder / "Mine" / "Slow Waltz.plok"), kPreset);

    ASSERT_TRUE(deleteUserPreset(folder, "Mine", "Slow Waltz", reason)) << reason;
    EXPECT_FALSE(fs::exists(folder / "Mine" / "Slow Waltz.plok"));
    EXPECT_FALSE(deleteUserPreset(folder, "Mine", "Slow Waltz", reason));
    EXPECT_EQ(reason, "cannot delete: No such file or directory");
    EXPECT_FALSE(deleteUserPreset(folder, "..", "x", reason));
    EXPECT_EQ(reason, "the category: the name is only dots");
}

} // namespace
} // namespace plok::files
