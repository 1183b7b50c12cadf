// What every editor widget holds by reference: the values it shows, the playback view, the
// cards' own rudiments, the loaded preset's key, the three ways it changes anything (a parameter
// message to the plug-in, a card's own rudiment set or cleared, the preset key set) and the unit
// every size is drawn in.
//
// Main thread only. The store and the view are written by other threads; the editor only reads
// them (without a lock) and sends every change through send. The own rudiments and the preset key
// belong to the plug-in's main thread; the editor reads them and changes them through setCustom
// and setPreset.
#pragma once

#include "bridge/gui_event.h"
#include "bridge/view.h"
#include "engine/custom.h"
#include "engine/params.h"
#include "engine/preset.h"
#include "engine/preset_name.h"
#include "engine/settings.h"
#include "files/preset_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plok::editor {

struct Ctx {
    const Params& params;
    const View& view;
    const CustomRudiments& customs;
    const PresetKey& preset; // the loaded preset; both names empty for none
    std::function<void(const GuiEvent&)> send;
    // Sets the own rudiment of the card whose rudiment parameter is param (kParamRudimentA or
    // kParamRudimentB); an inactive one gives the card back its library rudiment.
    std::function<void(std::uint32_t param, const CustomRudiment&)> setCustom;
    // Names the loaded preset: the next saved state holds it, and the host hears that the
    // project changed.
    std::function<void(const PresetKey&)> setPreset;
    // Tells the host's log a warning, such as a line of a loaded preset that did not load as
    // written. May be empty.
    std::function<void(const std::string&)> warn = {};
    // Hands the plug-in every preset the catalog lists after each scan of the user folder, so
    // that it reads no folder while the user auditions. May be empty.
    std::function<void(std::shared_ptr<const std::vector<files::PresetListing>>)> presetsListed =
        {};
    // Logical pixels per design unit. The face lays itself out on a design 1000 units wide and
    // sets this to its width / 1000 before it places its children, so a widget's insides keep
    // their size in units wherever the face puts it and however large its box. 1 for a widget
    // drawn on its own.
    float unit = 1.0f;

    double value(std::uint32_t id) const { return params.get(id); }
    // What plays: the stored values with the own rudiments.
    Settings settings() const { return withCustoms(params.settings(), customs); }
    const CustomRudiment& custom(std::uint32_t param) const { return customOf(customs, param); }
    // Picking a library entry on a card ends its own rudiment.
    void clearCustom(std::uint32_t param) const {
        if (custom(param).active) setCustom(param, CustomRudiment{});
    }

    // Whether every value a preset holds (each parameter but the set-up ones, and both own
    // rudiments) is the one held sets.
    bool holds(const Preset& held) const;
    // Sets what held holds as loading a preset does: one whole gesture per parameter whose value
    // changes (so the host records it), both own rudiments, and key as the loaded preset.
    void load(const Preset& held, const PresetKey& key) const;

    // A drag: begin once, any number of values, end once.
    void begin(std::uint32_t id) const { send({GuiEvent::kBegin, id, 0.0}); }
    void set(std::uint32_t id, double v) const { send({GuiEvent::kValue, id, v}); }
    void end(std::uint32_t id) const { send({GuiEvent::kEnd, id, 0.0}); }
    // A click, a wheel step or a reset: the whole gesture at once.
    void change(std::uint32_t id, double v) const {
        begin(id);
        set(id, v);
        end(id);
    }
};

} // namespace plok::editor
