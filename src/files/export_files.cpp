#include "files/export_files.h"

#include "files/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace plok::files {
namespace {

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Removes a file without changing errno, which still tells why the write failed.
void removeQuietly(int dir, const char* name) {
    const int reason = errno;
    unlinkat(dir, name, 0);
    errno = reason;
}

// Writes a fresh temporary file in the folder open as dir, then renames it to name. The
// temporary is created exclusively and never through a link; it is removed on any failure.
bool writeInFolder(int dir, const std::string& name, const FileContent& content) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = ".plok-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    Descriptor file(fd);
    bool taken = true;
    const bool made = content([&](std::string_view piece) { return taken = file.writeAll(piece); });
    const bool written = taken && made;
    const int reason = taken ? ECANCELED : errno;
    const bool closed = file.close();
    if (!written) errno = reason;
    if (written && closed && renameat(dir, temp.c_str(), dir, name.c_str()) == 0) return true;
    removeQuietly(dir, temp.c_str());
    return false;
}

// Opens the drag folder, creating it when missing. Refused (-1) unless it is a real folder of
// this user; it is made private when it is not.
int openDragFolder(const std::filesystem::path& folder) {
    mkdir(folder.c_str(), 0700);
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return -1;
    struct stat info {};
    const bool ours = fstat(dir, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (ours && ((info.st_mode & 07777) == 0700 || fchmod(dir, 0700) == 0)) return dir;
    close(dir);
    return -1;
}

} // namespace

FileContent wholeContent(const std::vector<std::uint8_t>& bytes) {
    return [&bytes](const PieceSink& put) {
        put({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return true;
    };
}

std::filesystem::path exportFolder() {
    if (const char* folder = environment("PLOK_EXPORT_DIR")) return folder;
    const char* home = environment("USERPROFILE");
    if (!home) home = environment("HOME");
    return std::filesystem::path(home ? home : ".") / "Documents" / "PLOK";
}

std::filesystem::path dragFolder() {
    if (const char* runtime = environment("XDG_RUNTIME_DIR"))
        return std::filesystem::path(runtime) / "PLOK";
    const std::string name = "PLOK-" + std::to_string(geteuid());
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path(name) : temp / name;
}

bool writeFile(const std::filesystem::path& file, const FileContent& content) {
    const std::filesystem::path name = file.filename();
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }
    const std::filesystem::path parent = file.parent_path();
    const Descriptor dir(
        open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.isOpen() && writeInFolder(dir.get(), name.string(), content);
}

bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    return writeFile(file, wholeContent(bytes));
}

bool writeExportFile(const std::string& name, const FileContent& content, std::string* why) {
    const std::filesystem::path folder = exportFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) {
        errno = 0; // writeFile leaves the failing call's error
        if (writeFile(folder / name, content)) return true;
        error.assign(errno ? errno : EIO, std::generic_category());
    }
    if (why) *why = error.message();
    return false;
}

bool writeExportFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                     std::string* why) {
    return writeExportFile(name, wholeContent(bytes), why);
}

std::filesystem::path writeDragFile(const std::string& name, const FileContent& content) {
    const std::filesystem::path folder = dragFolder();
    const Descriptor dir(openDragFolder(folder));
    if (!dir.isOpen() || !writeInFolder(dir.get(), name, content)) return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(folder / name, error);
    return error ? std::filesystem::path{} : file;
}

std::filesystem::path writeDragFile(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes) {
    return writeDragFile(name, wholeContent(bytes));
}

} // namespace plok::files
