// Requests about windows that may vanish meanwhile (a host destroying its window under the
// editor, a drop target closing during a drag) fail with X errors, and the process's default
// error handler ends the process: the host's. While an XErrorTrap lives, errors on its
// connection are swallowed; at its end it waits until the server has answered every request
// made inside it, so that no error arrives later, and puts the process's handler back. The
// handler is swapped only for that long, and errors on other connections (the host's own)
// still reach it. Traps nest; the outermost one installs and restores.
//
// Main thread only.
#pragma once

struct _XDisplay;

namespace plok::ui {

class XErrorTrap {
  public:
    explicit XErrorTrap(_XDisplay* display); // null: traps nothing
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

  private:
    _XDisplay* display_;
};

} // namespace plok::ui
