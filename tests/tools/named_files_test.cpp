// The files a user names on the command line (plok render -o, plok sheet -o, plok-host -o and
// --save-state), whatever is already at the name: a device, a FIFO, a link, a folder, a file the
// user may not write.
#include "support/plok_tool.h"
#include "support/process.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace plok {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

using test::readFile;

// One way to write a file: the arguments that write the same bytes to standard output, and
// the option that names the file instead.
struct Writer {
    const char* name;
    Args toStandardOutput; // the program and its arguments, ending before the file option
    const char* option;
    bool summary; // prints a line about what it wrote when that is a regular file
};

const Writer kWriters[] = {
    {"plok render", {PLOK_TOOL, "render", "--loops", "2"}, "-o", true},
    // Long enough to be written in several pieces.
    {"plok sheet", {PLOK_TOOL, "sheet", "--loops", "64"}, "-o", true},
    {"plok-host -o",
     {PLOK_HOST, PLOK_CLAP, "--set", "Trigger=Transport", "--beats", "2"},
     "-o",
     true},
    {"plok-host --save-state",
     {PLOK_HOST, PLOK_CLAP, "--set", "Seed=9", "--beats", "0"},
     "--save-state",
     false},
};

test::ProcessResult write(const Writer& w, const std::string& target,
                          const char* asUser = nullptr) {
    Args args = w.toStandardOutput;
    args.insert(args.end(), {w.option, target});
    if (asUser)
        args.insert(args.begin(),
                    {"/usr/bin/setpriv", "--reuid", asUser, "--regid", asUser, "--clear-groups"});
    return test::runProcess(args);
}

class NamedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const Writer& w : kWriters) {
            Args args = w.toStandardOutput;
            args.insert(args.end(), {w.option, "-"});
            const auto result = test::runProcess(args);
            ASSERT_EQ(result.exitStatus, 0) << w.name << ": " << result.err;
            ASSERT_FALSE(result.out.empty()) << w.name;
            expected.push_back(result.out);
        }
    }
    test::TempFolder temp{"plok-named-files"};
    const fs::path& folder = temp.path();
    std::vector<std::string> expected; // what each writer writes, by kWriters' order
};

TEST_F(NamedFiles, RegularFilesNewOrOldAreWrittenWhole) {
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        const fs::path file = folder / "file";
        std::ofstream(file) << "an older and much longer content than any of these files";
        for (int round = 0; round < 2; ++round) { // over the old file, then as a new one
            const auto result = write(kWriters[i], file.string());
            EXPECT_EQ(result.exitStatus, 0) << kWriters[i].name << ": " << result.err;
            EXPECT_EQ(readFile(file), expected[i]) << kWriters[i].name;
            EXPECT_EQ(result.out.find("wrote ") == 0, kWriters[i].summary) << result.out;
            fs::remove(file);
        }
    }
}

TEST_F(NamedFiles, DevicesAndFifosAreWrittenDirectlyAndStayWhatTheyAre) {
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        const auto toNull = write(kWriters[i], "/dev/null");
        EXPECT_EQ(toNull.exitStatus, 0) << kWriters[i].name << ": " << toNull.err;
        EXPECT_EQ(toNull.out, "") << "no summary where the bytes may go to the same stream";
        EXPECT_TRUE(fs::is_character_file("/dev/null"));

        const auto toStdout = write(kWriters[i], "/dev/stdout");
        EXPECT_EQ(toStdout.exitStatus, 0) << kWriters[i].name << ": " << toStdout.err;
        EXPECT_EQ(toStdout.out, expected[i]) << kWriters[i].name;

        const fs::path fifo = folder / "fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string read;
        std::thread reader([&] { read = readFile(fifo); });
        const auto toFifo = write(kWriters[i], fifo.string());
        if (toFifo.exitStatus != 0)
            close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK)); // free the reader
        reader.join();
        EXPECT_EQ(toFifo.exitStatus, 0) << kWriters[i].name << ": " << toFifo.err;
        EXPECT_EQ(read, expected[i]) << kWriters[i].name;
        EXPECT_TRUE(fs::is_fifo(fifo));
        fs::remove(fifo);
    }
}

TEST_F(NamedFiles, LinksAreFollowedToTheirTargets) {
    fs::create_directories(folder / "real");
    fs::create_symlink("real/target", folder / "link");             // dangling: made
    fs::create_symlink(folder / "real" / "old", folder / "to-old"); // to a file: replaced
    fs::create_symlink("link", folder / "link-to-link");
    for (std::size_t i = 0; i < std::size(kWriters); ++i) {
        std::ofstream(folder / "real" / "old") << "old";
        for (const char* name : {"link", "to-old", "link-to-link"}) {
            const auto result = write(kWriters[i], (folder / name).string());
            EXPECT_EQ(result.exitStatus, 0)
                << kWriters[i].name << " " << name << ": " << result.err;
            EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
            EXPECT_EQ(readFile(folder / name), expected[i]) << kWriters[i].name << " " << name;
        }
        EXPECT_EQ(readFile(folder / "real" / "target"), expected[i]);
        fs::remove(folder / "real" / "target");
    }
}

TEST_F(NamedFiles, WhatCannotBeWrittenIsRefusedWithTheReasonAndKept) {
    fs::create_directories(folder / "folder" / "inside");
    std::ofstream(folder / "plain") << "keep";
    fs::create_symlink("folder", folder / "link-to-folder");
    fs::create_symlink("loop", folder / "loop");
    const fs::path socketFile = folder / "socket";
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketFile.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "folder", "Is a directory"},
        {folder / "link-to-folder", "Is a directory"},
        {folder / "folder" / "", "Is a directory"},
        {folder / "missing" / "x", "No such file or directory"},
        {folder / "plain" / "x", "Not a directory"},
        {folder / "loop", "Too many levels of symbolic links"},
        {socketFile, "not a regular file, a character device or a FIFO"},
    };
    for (const Writer& w : kWriters) {
        for (const Case& c : cases) {
            const auto result = write(w, c.target.string());
            EXPECT_EQ(result.exitStatus, 1) << w.name << " " << c.target;
            EXPECT_NE(result.err.find("cannot "), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.target.string()), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << w.name << ": " << result.err;
            EXPECT_EQ(result.out, "") << w.name;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / "folder" / "inside"));
    EXPECT_EQ(readFile(folder / "plain"), "keep");
    EXPECT_TRUE(fs::is_socket(socketFile));
    close(socketFd);
}

// Renaming over a file needs only the folder's permission; a file the user may not write is
// refused all the same. Root may write any file, so as root the tools run as "nobody".
TEST_F(NamedFiles, AFileTheUserMayNotWriteIsRefused) {
    const bool root = geteuid() == 0;
    fs::permissions(folder, fs::perms::all); // a folder anyone may write in
    const fs::path file = folder / "read-only";
    for (const Writer& w : kWriters) {
        std::ofstream(file) << "keep";
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const auto result = write(w, file.string(), root ? "65534" : nullptr);
        EXPECT_EQ(result.exitStatus, 1) << w.name << ": " << result.err;
        EXPECT_NE(result.err.find(file.string() + "\": Permission denied"), std::string::npos)
            << w.name << ": " << result.err;
        EXPECT_EQ(readFile(file), "keep") << w.name;
        fs::remove(file);
    }
}

} // namespace
} // namespace plok
