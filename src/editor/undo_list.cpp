#include "editor/undo_list.h"

namespace plok::editor {

void UndoList::push(const Ctx& ctx) {
    Snapshot& snapshot = snapshots_.emplace_back();
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        snapshot.held.values[id] = ctx.value(id);
    snapshot.held.customs = ctx.customs;
    snapshot.key = ctx.preset;
    if (snapshots_.size() > kDepth) snapshots_.pop_front();
}

void UndoList::push(const Preset& held, const PresetKey& key) {
    Snapshot& snapshot = snapshots_.emplace_back();
    snapshot.held = held;
    snapshot.key = key;
    if (snapshots_.size() > kDepth) snapshots_.pop_front();
}

void UndoList::undo(const Ctx& ctx) {
    if (snapshots_.empty()) return;
    ctx.load(snapshots_.back().held, snapshots_.back().key);
    snapshots_.pop_back();
}

} // namespace plok::editor
