#include "files/user_files.h"

#include "files/descriptor.h"
#include "files/export_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace plok::files {
namespace {

// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

bool failed(std::string& reason, int error) {
    reason = std::strerror(error);
    return false;
}

// The file a chain of symbolic links ends at (path itself when it is no link), which may not
// exist yet: a dangling link names the file to create.
bool followLinks(std::filesystem::path& path, std::string& reason) {
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? true : failed(reason, errno);
        if (!S_ISLNK(info.st_mode)) return true;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) return failed(reason, error.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return failed(reason, ELOOP);
}

bool writeStream(const std::string& name, const FileContent& content, std::string& reason) {
    Descriptor stream(open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!stream.isOpen()) return failed(reason, errno);
    bool taken = true;
    const bool made =
        content([&](std::string_view piece) { return taken = stream.writeAll(piece); });
    if (!taken) return failed(reason, errno);
    if (!made) return failed(reason, ECANCELED);
    return stream.close() || failed(reason, errno);
}

bool writeStandardOutput(const FileContent& content, std::string& reason) {
    bool taken = true;
    const bool made = content([&](std::string_view piece) {
        return taken = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    });
    if (!taken || std::fflush(stdout) != 0) return failed(reason, errno);
    return made || failed(reason, ECANCELED);
}

} // namespace

bool writeUserFile(const std::string& name, const FileContent& content, std::string& reason) {
    if (name == "-") return writeStandardOutput(content, reason);
    if (name.empty()) return failed(reason, ENOENT); // as the system answers for an empty path
    struct stat info {};
    if (stat(name.c_str(), &info) == 0) {
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return writeStream(name, content, reason);
        if (S_ISDIR(info.st_mode)) return failed(reason, EISDIR);
        if (!S_ISREG(info.st_mode)) {
            reason = "not a regular file, a character device or a FIFO";
            return false;
        }
        // Renaming over the file needs only the folder's permission: ask for the file's own.
        if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return failed(reason, errno);
    } else if (errno != ENOENT) {
        return failed(reason, errno);
    }
    std::filesystem::path file = name;
    if (!followLinks(file, reason)) return false;
    return writeFile(file, content) || failed(reason, errno);
}

bool writeUserFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
    return writeUserFile(name, wholeContent(bytes), reason);
}

bool namesAStream(const std::string& name) {
    struct stat info {};
    return name == "-" ||
           (stat(name.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)));
}

bool readFileStart(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& reason) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               std::fclose);
    if (!file) return failed(reason, errno);
    bytes.resize(limit);
    bytes.resize(std::fread(bytes.data(), 1, limit, file.get()));
    return !std::ferror(file.get()) || failed(reason, errno);
}

} // namespace plok::files
