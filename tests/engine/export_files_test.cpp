#include "engine/export_files.h"

#include "engine/library.h"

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

namespace plok {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(Slug, FoldsLibraryNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Single Paradiddle", "single-paradiddle"},
        {"Paradiddle-diddle", "paradiddle-diddle"},
        {"Drag Paradiddle No. 1", "drag-paradiddle-no-1"},
        {"Doublé (Basel)", "double-basel"},
        {"Tagwacht / Reveille Stroke", "tagwacht-reveille-stroke"},
        {"Swiss Army Triplet, Alternating", "swiss-army-triplet-alternating"},
        {"Tresillo E(3,8)", "tresillo-e-3-8"},
        {"Fibonacci Word (13:8)", "fibonacci-word-13-8"},
        {"Düyek 8/8", "duyek-8-8"},
        {"Türk Aksağı 5/8", "turk-aksagi-5-8"},
        {"Diketo (24)", "diketo-24"},
        {"ā ō ş ı ğ è é ç ö Ü ü", "a-o-s-i-g-e-e-c-o-u-u"},
        {"--Ñame ∆x--", "ame-x"}, // unknown accents are separators
        {"\xC3", ""},             // a lone lead byte at the end
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(slug(name), expected) << name;
}

TEST(Slug, EveryLibraryNameGivesASafeNonEmptyPart) {
    for (const Rudiment& r : kLibrary) {
        const std::string part = slug(r.name);
        ASSERT_FALSE(part.empty()) << r.name;
        EXPECT_EQ(part.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << r.name;
        EXPECT_NE(part.front(), '-') << r.name;
        EXPECT_NE(part.back(), '-') << r.name;
    }
}

TEST(FileStem, NamesWhatTheSettingsPlay) {
    auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    const std::pair<Settings, std::string> cases[] = {
        {Settings{}, "single-paradiddle"},
        {with([](Settings& s) { s.blend = 3, s.amount = 0.5, s.seed = 7; }),
         "single-paradiddle_chimera_flam-tap_50_s7"},
        {with([](Settings& s) {
             s.blend = 8, s.amount = 0.25, s.seed = 1, s.rotate = 3, s.reverse = true;
         }),
         "single-paradiddle_chop_25_s1_rot3_rev"},
        {with([](Settings& s) { s.mutate = 0.3, s.seed = 12, s.phase = 2; }),
         "single-paradiddle_mut30_s12_ph2d0"},
        {with([](Settings& s) { s.mutate = 0.001; }), "single-paradiddle_mut0_s1"},
        {with([](Settings& s) { s.blend = 5, s.amount = 0.8, s.seed = 3; }),
         "single-paradiddle_hocket_flam-tap"},
        {with([](Settings& s) { s.drift = 5; }), "single-paradiddle_ph0d5"},
        {with([](Settings& s) { s.blend = 4, s.amount = 0.125, s.invert = true; }),
         "single-paradiddle_morph_flam-tap_13_s1_inv"},
        {with([](Settings& s) { s.rudimentA = -5, s.blend = 1, s.rudimentB = 500; }),
         slug(kLibrary[0].name) + "_chain_" + slug(kLibrary[118].name)},
        {with([](Settings& s) { s.blend = 9; }), "single-paradiddle"},
        // What the name leaves out: evolve and grid.
        {with([](Settings& s) { s.evolve = true, s.grid = 3; }), "single-paradiddle"},
        // Custom notation is named as such, never as the library entry it stands in for.
        {with([](Settings& s) { s.textA = "R L"; }), "custom"},
        {with([](Settings& s) { s.blend = 3, s.textB = "R L", s.seed = 2; }),
         "single-paradiddle_chimera_custom_50_s2"},
        {with([](Settings& s) { s.textA = "R", s.blend = 1, s.textB = "L"; }),
         "custom_chain_custom"},
        {with([](Settings& s) { s.textB = "R L"; }), "single-paradiddle"}, // B not played
    };
    for (const auto& [settings, expected] : cases)
        EXPECT_EQ(fileStem(settings), expected);
}

// Runs each test in a fresh folder with the environment the folder rules read under control.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/plok-export-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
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
        fs::remove_all(root, ignored);
    }

    static Bytes read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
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
    fs::path root;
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
} // namespace plok
