#include "files/user_presets.h"

#include "engine/factory_presets.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/state.h"
#include "files/descriptor.h"
#include "files/export_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

namespace plok::files {
namespace {

constexpr char kExtension[] = ".plok";
constexpr std::size_t kExtensionSize = sizeof kExtension - 1;

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool failed(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

// The names of folder's entries, sorted by bytes; none when it cannot be listed.
std::vector<std::string> sortedEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Why a category or a preset name cannot be used, or an empty text when it can.
std::string nameProblem(const std::string& category, const std::string& name) {
    if (const char* why = presetNameError(category.data(), category.size()))
        return std::string("the category: ") + why;
    if (const char* why = presetNameError(name.data(), name.size())) return why;
    return {};
}

// Why a user preset may not have these names: the name rules first, then a factory preset's.
std::string userNameProblem(const std::string& category, const std::string& name) {
    std::string problem = nameProblem(category, name);
    return problem.empty() ? factoryNameProblem(category, name) : problem;
}

// Reads at most limit bytes of the file open as fd. False, with errno telling why, on an error.
bool readUpTo(int fd, std::size_t limit, std::string& bytes) {
    bytes.resize(limit);
    std::size_t size = 0;
    while (size < limit) {
        const ssize_t got = read(fd, bytes.data() + size, limit - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return true;
}

// Bytes that no text holds: a NUL, or a control character other than tab, line feed and
// carriage return.
bool looksBinary(const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r');
    });
}

// Opens without following a FIFO into a blocking read, then looks at what was opened before
// reading it. Sets file.text or file.problem.
void readPresetFile(UserPresetFile& file, Preset& scratch) {
    Descriptor fd(open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen()) {
        const int error = errno;
        struct stat info {};
        const bool dangling =
            error == ENOENT && lstat(file.path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        file.problem = dangling ? "a link that leads nowhere"
                                : std::string("cannot be read: ") + std::strerror(error);
        return;
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) {
        file.problem = std::string("cannot be read: ") + std::strerror(errno);
        return;
    }
    if (S_ISDIR(info.st_mode))
        file.problem = "a folder, not a preset file";
    else if (S_ISFIFO(info.st_mode))
        file.problem = "a FIFO, not a preset file";
    else if (!S_ISREG(info.st_mode))
        file.problem = "not a regular file";
    if (!file.problem.empty()) return;
    std::string bytes;
    if (!readUpTo(fd.get(), kStateReadLimit, bytes)) {
        file.problem = std::string("cannot be read: ") + std::strerror(errno);
        return;
    }
    if (looksBinary(bytes)) {
        file.problem = "binary data, not a preset";
        return;
    }
    const StateLoad load = readPreset(bytes.data(), bytes.size(), scratch);
    if (!load.loaded) {
        file.problem = "not a PLOK preset: it does not start with the line \"plok v1\"";
        return;
    }
    file.about = scratch.about;
    file.notes = describeNotes(load);
    file.text = std::move(bytes);
}

std::filesystem::path presetPath(const std::filesystem::path& folder, const std::string& category,
                                 const std::string& name) {
    return folder / category / (name + kExtension);
}

bool noFolder(const std::filesystem::path& folder, std::string& reason) {
    if (!folder.empty()) return false;
    reason = "there is no folder for user presets: neither XDG_DATA_HOME nor HOME is set";
    return true;
}

} // namespace

std::string factoryNameProblem(const std::string& category, const std::string& name) {
    for (const FactoryPreset& factory : factoryPresets())
        if (category == factory.category && name == factory.name)
            return "a factory preset of that category has the same name";
    return {};
}

std::string freePresetName(const std::filesystem::path& folder, const std::string& category,
                           const std::string& name) {
    for (int n = 2;; ++n) {
        std::string number = std::to_string(n);
        number.insert(number.begin(), ' ');
        std::size_t kept = std::min(name.size(), kPresetNameMax - number.size());
        while (kept > 0 && kept < name.size() &&
               (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept; // a cut inside a character moves back to its start
        const std::string candidate = name.substr(0, kept) + number;
        struct stat info {};
        if (factoryNameProblem(category, candidate).empty() &&
            (folder.empty() || lstat(presetPath(folder, category, candidate).c_str(), &info) != 0))
            return candidate;
    }
}

std::filesystem::path userPresetFolder() {
    const char* data = environment("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::filesystem::path(data) / "plok" / "presets";
    if (const char* home = environment("HOME"))
        return std::filesystem::path(home) / ".local" / "share" / "plok" / "presets";
    return {};
}

std::vector<UserPresetFile> scanUserPresets(const std::filesystem::path& folder) {
    std::vector<UserPresetFile> files;
    if (folder.empty()) return files;
    const auto scratch = std::make_unique<Preset>();
    for (const std::string& category : sortedEntries(folder)) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder / category, error)) continue;
        for (const std::string& entry : sortedEntries(folder / category)) {
            if (entry.size() <= kExtensionSize ||
                entry.compare(entry.size() - kExtensionSize, kExtensionSize, kExtension) != 0)
                continue;
            UserPresetFile file;
            file.category = category;
            file.name = entry.substr(0, entry.size() - kExtensionSize);
            file.path = folder / category / entry;
            file.problem = userNameProblem(file.category, file.name);
            if (file.problem.empty()) readPresetFile(file, *scratch);
            files.push_back(std::move(file));
        }
    }
    // By name, not by file name: "Alpha" comes before "Alpha Two" although "." sorts after " ".
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.category != b.category ? a.category < b.category : a.name < b.name;
    });
    return files;
}

UserPresetFile readUserPresetFile(const std::filesystem::path& path) {
    UserPresetFile file;
    file.path = path;
    file.category = path.parent_path().filename().string();
    const std::string entry = path.filename().string();
    const bool named =
        entry.size() > kExtensionSize &&
        entry.compare(entry.size() - kExtensionSize, kExtensionSize, kExtension) == 0;
    file.name = named ? entry.substr(0, entry.size() - kExtensionSize) : entry;
    file.problem = factoryNameProblem(file.category, file.name);
    if (!file.problem.empty()) return file;
    const auto scratch = std::make_unique<Preset>();
    readPresetFile(file, *scratch);
    return file;
}

SaveResult saveUserPreset(const std::filesystem::path& folder, const std::string& category,
                          const std::string& name, const std::string& text, bool replace,
                          std::string& reason) {
    reason = userNameProblem(category, name);
    if (!reason.empty() || noFolder(folder, reason)) return SaveResult::failed;
    std::error_code error;
    std::filesystem::create_directories(folder / category, error);
    if (error) {
        reason = "cannot make the folder " + (folder / category).string() + ": " + error.message();
        return SaveResult::failed;
    }
    const std::filesystem::path path = presetPath(folder, category, name);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            reason = "a folder of that name is in the way";
            return SaveResult::failed;
        }
        if (!replace) return SaveResult::exists;
    }
    if (!writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        reason = std::string("cannot write ") + path.string() + ": " + std::strerror(errno);
        return SaveResult::failed;
    }
    return SaveResult::saved;
}

bool renameUserPreset(const std::filesystem::path& folder, const std::string& category,
                      const std::string& name, const std::string& newCategory,
                      const std::string& newName, std::string& reason) {
    if (noFolder(folder, reason)) return false;
    reason = nameProblem(category, name);
    if (reason.empty()) reason = userNameProblem(newCategory, newName);
    if (!reason.empty()) return false;
    const std::filesystem::path from = presetPath(folder, category, name);
    const std::filesystem::path to = presetPath(folder, newCategory, newName);
    struct stat info {};
    if (lstat(from.c_str(), &info) != 0)
        return failed(reason, std::string("cannot rename: ") + std::strerror(errno));
    std::error_code error;
    std::filesystem::create_directories(folder / newCategory, error);
    if (error) return failed(reason, "cannot make the folder: " + error.message());
    // Never over another preset, even one that appears while this runs.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    return failed(reason, errno == EEXIST ? std::string("a preset of that name exists")
                                          : std::string("cannot rename: ") + std::strerror(errno));
}

bool deleteUserPreset(const std::filesystem::path& folder, const std::string& category,
                      const std::string& name, std::string& reason) {
    if (noFolder(folder, reason)) return false;
    reason = nameProblem(category, name);
    if (!reason.empty()) return false;
    if (unlink(presetPath(folder, category, name).c_str()) == 0) return true;
    return failed(reason, std::string("cannot delete: ") + std::strerror(errno));
}

} // namespace plok::files
