#include "engine/export_files.h"

#include "engine/library.h"
#include "engine/render.h"
#include "engine/smf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace plok {
namespace {

// The accented letters of the library's names (two-byte UTF-8) and the letter each folds to.
struct Fold {
    unsigned char lead;
    unsigned char trail;
    char letter;
};
constexpr Fold kFolds[] = {
    {0xC4, 0x81, 'a'}, // ā
    {0xC5, 0x8D, 'o'}, // ō
    {0xC5, 0x9F, 's'}, // ş
    {0xC4, 0xB1, 'i'}, // ı
    {0xC4, 0x9F, 'g'}, // ğ
    {0xC3, 0xA8, 'e'}, // è
    {0xC3, 0xA9, 'e'}, // é
    {0xC3, 0xA7, 'c'}, // ç
    {0xC3, 0xB6, 'o'}, // ö
    {0xC3, 0x9C, 'u'}, // Ü
    {0xC3, 0xBC, 'u'}, // ü
};

char folded(unsigned char lead, unsigned char trail) {
    for (const Fold& f : kFolds)
        if (f.lead == lead && f.trail == trail) return f.letter;
    return 0;
}

std::string percent(double fraction) {
    return std::to_string(std::llround(fraction * 100.0));
}

const char* libraryName(std::int32_t index) {
    return kLibrary[std::clamp(index, 0, kLibrarySize - 1)].name;
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Closes a file descriptor when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int descriptor) : fd(descriptor) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes a file without changing errno, which still tells why the write failed.
void removeQuietly(int dir, const char* name) {
    const int reason = errno;
    unlinkat(dir, name, 0);
    errno = reason;
}

// Writes a fresh temporary file in the folder open as dir, then renames it to name. The
// temporary is created exclusively and never through a link; it is removed on any failure.
bool writeInFolder(int dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = ".plok-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes);
    const int reason = errno;
    const bool closed = close(fd) == 0;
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

std::string slug(std::string_view utf8) {
    std::string out;
    auto separate = [&out] {
        if (!out.empty() && out.back() != '-') out += '-';
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) {
            const char letter =
                i + 1 < utf8.size() ? folded(byte, static_cast<unsigned char>(utf8[i + 1])) : 0;
            if (letter) {
                out += letter;
                ++i;
            } else {
                separate();
            }
        } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
            out += static_cast<char>(byte);
        } else if (byte >= 'A' && byte <= 'Z') {
            out += static_cast<char>(byte - 'A' + 'a');
        } else {
            separate();
        }
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

namespace {

// A rudiment's part of a file stem: its library name, or "custom" for notation given as text.
std::string rudimentSlug(const char* text, std::int32_t index) {
    return text ? "custom" : slug(libraryName(index));
}

} // namespace

std::string fileStem(const Settings& s) {
    // Appended piece by piece: "_" + a temporary string trips GCC 12's -Wrestrict in Release.
    std::string stem = rudimentSlug(s.textA, s.rudimentA);
    auto add = [&stem](const char* tag, const std::string& value = {}) {
        stem += tag;
        stem += value;
    };
    if (s.blend == kBlendChop) {
        add("_chop");
    } else if (s.blend > kBlendA && s.blend < kBlendChop) {
        add("_", slug(kBlendNames[s.blend]));
        add("_", rudimentSlug(s.textB, s.rudimentB));
    }
    // The seed matters only where a random decision was made.
    bool random = false;
    if (s.blend == kBlendChimera || s.blend == kBlendMorph || s.blend == kBlendChop) {
        add("_", percent(s.amount));
        random = true;
    }
    if (s.mutate > 0.0) {
        add("_mut", percent(s.mutate));
        random = true;
    }
    if (random) add("_s", std::to_string(s.seed));
    if (s.phase != 0 || s.drift != 0) {
        add("_ph", std::to_string(s.phase));
        add("d", std::to_string(s.drift));
    }
    if (s.rotate != 0) add("_rot", std::to_string(s.rotate));
    if (s.reverse) add("_rev");
    if (s.invert) add("_inv");
    return stem;
}

ExportedFile renderExport(const Params& params, double bpm) {
    const Settings settings = params.settings();
    Timing timing;
    Keys keys;
    fillTimingAndKeys(params, bpm, timing, keys);
    const ExportShape shape = exportShape(params, bpm);
    const std::vector<NoteEvent> notes = render(settings, timing, keys, shape.loops);
    return {fileStem(settings) + ".mid", toSmf(notes, shape.gate, shape.channel, bpm)};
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

bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path name = file.filename();
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return false;
    }
    const std::filesystem::path parent = file.parent_path();
    const Fd dir(open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.fd >= 0 && writeInFolder(dir.fd, name.string(), bytes);
}

bool writeExportFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                     std::string* why) {
    const std::filesystem::path folder = exportFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) {
        errno = 0; // writeFile leaves the failing call's error
        if (writeFile(folder / name, bytes)) return true;
        error.assign(errno ? errno : EIO, std::generic_category());
    }
    if (why) *why = error.message();
    return false;
}

std::filesystem::path writeDragFile(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path folder = dragFolder();
    const Fd dir(openDragFolder(folder));
    if (dir.fd < 0 || !writeInFolder(dir.fd, name, bytes)) return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(folder / name, error);
    return error ? std::filesystem::path{} : file;
}

} // namespace plok
