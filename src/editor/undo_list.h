// The editor's one undo list: a snapshot of every value a preset holds (each parameter but the
// set-up ones, both own rudiments and the loaded preset's key), taken before a roll or a preset
// load, and put back in the order taken, newest first. It keeps the eight newest.
//
// Main thread only. It lives as long as the editor window; it is not saved.
#pragma once

#include "editor/ctx.h"
#include "engine/preset.h"
#include "engine/preset_name.h"

#include <cstddef>
#include <deque>

namespace plok::editor {

class UndoList {
  public:
    static constexpr std::size_t kDepth = 8;

    std::size_t size() const { return snapshots_.size(); }
    bool empty() const { return snapshots_.empty(); }

    // Remembers what ctx holds now, dropping the oldest snapshot past kDepth.
    void push(const Ctx& ctx);
    // Remembers the values and own rudiments of held, and key (what held came from).
    void push(const Preset& held, const PresetKey& key);
    // Puts the newest snapshot back through ctx (only the values that differ are sent) and
    // forgets it. Nothing when the list is empty.
    void undo(const Ctx& ctx);

  private:
    struct Snapshot {
        Preset held; // the values and own rudiments; no description
        PresetKey key;
    };
    std::deque<Snapshot> snapshots_; // on the heap: own rudiments are large
};

} // namespace plok::editor
