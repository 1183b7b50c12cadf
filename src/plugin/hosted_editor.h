// The editor open in a host's window, as the plug-in sees it: embedding, showing, sizing, and
// the host's file-descriptor callbacks that drive it.
//
// The editor has no thread of its own. It runs on the host's main thread through the host's
// posix-fd-support: the host calls back when the editor's X connection has input, and when its
// frame timer (a timerfd, about 60 times a second) is due, and the plug-in passes both calls on
// here. The frame timer runs only while something moves: input, a change the plug-in reports
// through showChanges, or frames that still paint (playback, a status, a drag) start or keep it;
// half a second without a painted frame stops it, so a still editor costs the host nothing.
// A host that offers no posix-fd-support, or refuses a descriptor, drives the editor with a
// host timer of about 16 ms instead, for as long as the editor is open: each tick reads the X
// connection's pending events and paints a frame.
//
// Main thread only.
#pragma once

#include "bridge/export_outcome.h"
#include "clap/ext.h"
#include "clap/host_proxy.h"
#include "editor/ctx.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plok {

class HostedEditor {
  public:
    virtual ~HostedEditor() = default;

    // Embeds the editor in the host's X11 window and maps it. False when the window is gone
    // or 0 (the editor has no window of its own).
    virtual bool setParent(unsigned long x11Window) = 0;
    virtual void setShown(bool shown) = 0;

    // Sizes in native pixels. adjustSize gives a size in the editor's aspect ratio that setSize
    // takes as it is; setSize refuses, changing nothing, a side below half the editor's size or
    // above the largest it draws.
    virtual void size(std::uint32_t& width, std::uint32_t& height) const = 0;
    virtual void adjustSize(std::uint32_t& width, std::uint32_t& height) const = 0;
    virtual bool setSize(std::uint32_t width, std::uint32_t height) = 0;

    // The host's descriptor callback; a descriptor that is not the editor's is ignored. When
    // the X connection breaks, the next callback unregisters both descriptors and logs one
    // line.
    virtual void onFd(int fd, clap_posix_fd_flags_t flags) = 0;
    // The host's timer callback: true when the timer is the editor's (and served).
    virtual bool onTimer(clap_id timerId) = 0;
    // Something the editor shows may have changed (a value, playback, the own rudiments): its
    // frames start, and the next one shows it.
    virtual void showChanges() = 0;
    // An export into the export folder has run: the editor shows what it did.
    virtual void showExport(const ExportOutcome& outcome) = 0;
};

// Opens the editor on its own X connection and registers that connection's descriptor and the
// frame timer's with the host, or, when the host lacks posix fd support or refuses either
// descriptor (leaving neither registered), a host timer; what it registered is unregistered
// when the editor is destroyed. Null, with whyNot saying why, when the host offers neither or
// refuses the timer too, or there is no X display (naming the display and the reason). ctx's
// callbacks receive the editor's changes on the main thread.
//
// The fuzzing build, which has no editor, links a version that opens none.
std::unique_ptr<HostedEditor> openEditor(const HostProxy& host, editor::Ctx ctx,
                                         std::string& whyNot);

} // namespace plok
