// Requests about windows that may vanish meanwhile (a host destroying its window under the
// editor, a drop target closing during a drag) fail with X errors, and the process's default
// error handler ends the process: the host's. While an XErrorTrap lives, errors on its
// connection are swallowed; at its end it waits until the server has answered every request
// made inside it, so that no error arrives later, and puts the process's handler back. The
// handler is swapped only for that long, and errors on other connections (the host's own)
// still reach it. Traps nest; the outermost one installs and restores.
//
// The same holds for a connection that breaks (the X server gone): the process's I/O error
// handler, which as a rule ends the process, does not hear of it while a trap on that
// connection lives. What happens next is up to the connection's own exit handler
// (XSetIOErrorExitHandler): one that returns leaves the connection dead but the process alive.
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

// Closes a connection, working or broken, with its errors trapped while it closes.
void closeDisplayTrapped(_XDisplay* display);

} // namespace plok::ui
