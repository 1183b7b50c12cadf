// An open file descriptor and the one loop that writes bytes to it, shared by every writer of
// this folder.
#pragma once

#include <string_view>

namespace plok::files {

// Owns a descriptor (or -1 when an open failed) and closes it when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }

    // Writes every byte, going on after a signal interrupts a write. False, with errno telling
    // why, when the system took fewer.
    bool writeAll(std::string_view bytes) const;

    // Closes now, for a writer that must know the close went well: a file system may report a
    // failed write only here. False, with errno telling why, when it did not.
    bool close();

  private:
    int fd_;
};

} // namespace plok::files
