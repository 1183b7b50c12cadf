// A private X server (Xvfb) for the window tests, on a display number it picks itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace plok::test {

class VirtualDisplay {
  public:
    // Starts Xvfb and points DISPLAY at it; name() is empty when it could not start.
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace plok::test
