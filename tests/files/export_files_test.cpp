#include "files/export_files.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace plok::files {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs each test in a fresh folder with the environment the folder rules read under control.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        std::error_code ignored;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    static Bytes read(const fs::path& file) {
        const std::string text = test::readFile(file);
        return Bytes(text.begin(), text.end());
    }
    static void put(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Everything in folder, so that a stray temporary file shows.
    static std::vector<std::string> entries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr const char* kVariables[] = {"PLOK_EXPORT_DIR", "USERPROFILE", "HOME",
                                                 "XDG_RUNTIME_DIR", "TMPDIR"};
    test::TempFolder temp{"plok-export-test"};
    const fs::path& root = temp.path();
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    const Bytes bytes = {'M', 'T', 'h', 'd', 1, 2, 3};
};

TEST_F(Files, ExportFolderComesFromTheEnvironment) {
    EXPECT_EQ(exportFolder(), fs::path(".") / "Documents" / "PLOK");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(exportFolder(), fs::path("/home/someone/Documents/PLOK"));
    setenv("USERPROFILE", "/profiles/someone", 1);
    EXPECT_EQ(exportFolder(), fs::path("/profiles/someone/Documents/PLOK"));
    setenv("PLOK_EXPORT_DIR", "/music/out", 1);
    EXPECT_EQ(exportFolder(), fs::path("/music/out"));
}

TEST_F(Files, ExportCreatesTheFolderChainAndReplacesTheSameName) {
    const fs::path folder = root / "a" / "b" / "c";
    setenv("PLOK_EXPORT_DIR", folder.c_str(), 1);
    ASSERT_TRUE(writeExportFile("x.mid", bytes));
    EXPECT_EQ(read(folder / "x.mid"), bytes);

    const Bytes second = {'M', 'T', 'h', 'd', 9};
    ASSERT_TRUE(writeExportFile("x.mid", second));
    EXPECT_EQ(read(folder / "x.mid"), second);
    EXPECT_EQ(entries(folder), std::vector<std::string>{"x.mid"});
    EXPECT_EQ(fs::status(folder / "x.mid").permissions() & fs::perms::owner_read,
              fs::perms::owner_read);
}

TEST_F(Files, ExportGoesToHomeDocumentsWithoutTheVariable) {
    setenv("HOME", root.c_str(), 1);
    ASSERT_TRUE(writeExportFile("y.mid", bytes));
    EXPECT_EQ(read(root / "Documents" / "PLOK" / "y.mid"), bytes);
}

TEST_F(Files, AFailedExportLeavesThePreviousFileIntact) {
    put(root / "file", "not a folder");
    setenv("PLOK_EXPORT_DIR", (root / "file" / "sub").c_str(), 1);
    EXPECT_FALSE(writeExportFile("x.mid", bytes)); // the folder cannot be created
    EXPECT_EQ(entries(root), std::vector<std::string>{"file"});

    // The name is taken by a folder: the rename over it fails.
    setenv("PLOK_EXPORT_DIR", root.c_str(), 1);
    fs::create_directories(root / "taken.mid" / "inside");
    EXPECT_FALSE(writeExportFile("taken.mid", bytes));
    EXPECT_TRUE(fs::is_directory(root / "taken.mid" / "inside"));
    EXPECT_EQ(entries(root), (std::vector<std::string>{"file", "taken.mid"}));
}

TEST_F(Files, AShortWriteNeverReplacesTheOldFile) {
    setenv("PLOK_EXPORT_DIR", root.c_str(), 1);
    ASSERT_TRUE(writeExportFile("x.mid", bytes));

    // A file size limit makes the write stop part-way, also for root.
    const Bytes big(64 * 1024, 0x55);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeExportFile("x.mid", big);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(read(root / "x.mid"), bytes);
    EXPECT_EQ(entries(root), std::vector<std::string>{"x.mid"});
}

TEST_F(Files, WriteFileNeedsAnExistingFolderAndAName) {
    EXPECT_FALSE(writeFile(root / "missing" / "x.mid", bytes));
    EXPECT_FALSE(writeFile(root / "", bytes));
    EXPECT_TRUE(writeFile(root / "x.mid", bytes));
    EXPECT_EQ(read(root / "x.mid"), bytes);
}

TEST_F(Files, DragFolderIsPrivateToTheUser) {
    setenv("TMPDIR", root.c_str(), 1);
    const fs::path expected = root / ("PLOK-" + std::to_string(geteuid()));
    EXPECT_EQ(dragFolder(), expected);
    const fs::path file = writeDragFile("x.mid", bytes);
    EXPECT_EQ(file, expected / "x.mid");
    EXPECT_EQ(read(file), bytes);
    struct stat info {};
    ASSERT_EQ(lstat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    fs::create_directory(root / "run");
    EXPECT_EQ(dragFolder(), root / "run" / "PLOK");
    EXPECT_EQ(writeDragFile("y.mid", bytes), root / "run" / "PLOK" / "y.mid");
}

TEST_F(Files, DragFolderRefusesPlantedLinksAndForeignFolders) {
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    const fs::path folder = root / "PLOK";
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directory(elsewhere);

    fs::create_directory_symlink(elsewhere, folder);
    EXPECT_EQ(writeDragFile("x.mid", bytes), fs::path());
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(folder);

    put(folder, "a file");
    EXPECT_EQ(writeDragFile("x.mid", bytes), fs::path());
    fs::remove(folder);

    // A link planted at the file's name is replaced, never written through.
    fs::create_directory(folder);
    put(elsewhere / "victim", "keep");
    fs::create_symlink(elsewhere / "victim", folder / "x.mid");
    ASSERT_EQ(writeDragFile("x.mid", bytes), folder / "x.mid");
    EXPECT_FALSE(fs::is_symlink(folder / "x.mid"));
    EXPECT_EQ(read(elsewhere / "victim"), (Bytes{'k', 'e', 'e', 'p'}));

    // A loosened folder of ours is made private again.
    fs::permissions(folder, fs::perms::all);
    EXPECT_EQ(writeDragFile("x.mid", bytes), folder / "x.mid");
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);

    if (geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
    ASSERT_EQ(chown(folder.c_str(), 12345, 12345), 0);
    EXPECT_EQ(writeDragFile("z.mid", bytes), fs::path());
    EXPECT_FALSE(fs::exists(folder / "z.mid"));
}

} // namespace
} // namespace plok::files
