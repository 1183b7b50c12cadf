// The face: the editor's root frame. It owns every widget, places them on the two pages from
// one table in design units (one unit = face width / 1000, so the whole face scales with its
// width) and hands that unit to every widget through the context, paints what is not a widget
// (header, panels and their titles, captions, help lines, the blend sentence) and redraws
// everything when a parameter changes behind the editor's back.
//
// The header holds the preset bar, on both pages; its browser opens over either page. The
// presets come from one catalog, and rolls and preset loads share one undo list.
//
// The keyboard: once a click has given a control the focus, Tab and Shift+Tab move it through
// the stops of the shown page in reading order (or of an open browser), and Escape gives the
// focus back to the host. The face draws the focus ring over its children, around the focused
// stop, while the focus shows.
//
// Main thread only.
#pragma once

#include "editor/browser.h"
#include "editor/controls/knob.h"
#include "editor/controls/segmented.h"
#include "editor/controls/slider.h"
#include "editor/controls/stepper.h"
#include "editor/controls/style_picker.h"
#include "editor/controls/toggle.h"
#include "editor/ctx.h"
#include "editor/drag_tile.h"
#include "editor/look/mark.h"
#include "editor/look/wordmark.h"
#include "editor/pattern_view.h"
#include "editor/preset_bar.h"
#include "editor/preset_browser.h"
#include "editor/preset_catalog.h"
#include "editor/roll.h"
#include "editor/rudiment_card.h"
#include "editor/sheet_tile.h"
#include "editor/tabs.h"
#include "editor/undo_list.h"
#include "engine/library.h"
#include "ui/frame.h"
#include "ui/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plok::editor {

// The blend selector's labels and the sentence under it, indexed by the Blend value.
inline constexpr const char* kBlendLabels[kBlendCount] = {
    "A ONLY", "CHAIN", "SPLICE", "CHIMERA", "MORPH", "HOCKET", "GRAFT", "DUET", "CHOP",
};
inline constexpr const char* kBlendSentence[kBlendCount] = {
    "Plays rudiment A as written; B is silent.",
    "Plays A, then B.",
    "Plays the first half of A, then the second half of B.",
    "Builds each beat from A or from B; Amount is the chance of B.",
    "Takes each step from A or from B; Amount is the chance of B.",
    "Takes the right hand, kick and calls from A and the left hand from B, step by step.",
    "Lets B decide where strokes fall and which hand plays; A decides what kind of stroke.",
    "Plays A on the right-hand voice and B on the left, at once.",
    "Cuts A into beats and puts them back in a seeded order, repeats allowed; Amount is the "
    "chance a beat is swapped.",
};

// The Blend value as an index into the two tables above.
int blendIndex(const Params& params);

// Which controls are drawn enabled, and the Amount knob's caption: functions of the current
// values, asked each time a control draws. Disabled only changes colours.
bool amountEnabled(const Params& params);    // Blend CHIMERA, MORPH or CHOP
bool blendsWithOffset(const Params& params); // B offset and B drift: Blend neither A ONLY nor CHOP
bool seedEnabled(const Params& params);      // Seed and Evolve: Amount or Mutate is in play
bool customNotesEnabled(const Params& params); // Note R and Note L: Voicing "Custom"
std::string amountCaption(const Params& params);

enum Page : std::int32_t { kPlayPage = 0, kAdvancedPage = 1 };

// One stop of the focus order: a frame, and a part of it for a frame with several.
struct FocusStop {
    ui::Frame* frame;
    int part;
    bool operator==(const FocusStop&) const = default;
};

class Face : public ui::Frame {
  public:
    // The width of the design, in units: the placement table below spans it.
    static constexpr float kDesignWidth = 1000.0f;

    explicit Face(Ctx context);

    Ctx& context() { return ctx_; }
    int page() const { return page_; }
    // The blend segment under the pointer, -1 for none: its sentence and preview are shown.
    int hoveredBlend() const { return blend_.hoveredItem(); }

    // Shows the widgets of one page and hides the other page's and the browser.
    void showPage(int page);

    PresetCatalog& presetCatalog() { return catalog_; }
    // An export into the export folder has run (a click on the drag tile, or the host's Export
    // MIDI): the drag tile shows what it did.
    void showExport(const ExportOutcome& outcome) { dragTile_.showExport(outcome); }
    // Opens the preset browser over the shown page.
    void openPresets();

    // The stops Tab moves through, in order: those of an open browser, or else of the shown
    // page (the header's first).
    std::vector<FocusStop> focusOrder();
    // The ring: 2 units wide, 2 units outside the stop's outline, with the gap between them
    // painted in the background colour so the ring stands out from any colour of the control.
    static constexpr float kRingGap = 2.0f;
    static constexpr float kRingWidth = 2.0f;

    void draw(ui::Canvas& canvas) override;
    void drawOver(ui::Canvas& canvas) override;
    bool keyDown(const ui::KeyEvent& event) override;
    // The background looks the same under the pointer: a whole-face repaint would be wasted.
    void hoverChanged() override {}
    void resized() override;
    // The change check: repaints the whole face when any parameter, own rudiment or the preset
    // key differs from what was painted last, so host automation and a loaded state show at the
    // next display frame. It also takes a finished scan of the user's presets.
    void frameTick() override;

  private:
    // Where a child lives: a page, both pages, or over them (the browser).
    enum class Place { kPlay, kAdvanced, kBoth, kOverlay };
    struct Placed {
        ui::Frame* frame;
        ui::Rect design; // bounds in design units
        Place place;
    };

    void place(ui::Frame& frame, ui::Rect design, Place where);
    void paintPlay(ui::Canvas& canvas, float u) const;
    void paintAdvanced(ui::Canvas& canvas, float u) const;
    void paintDrumNames(ui::Canvas& canvas, float u) const;
    void rememberValues();
    void moveFocus(int direction);
    RudimentCard& card(std::uint32_t param) { return param == kParamRudimentB ? cardB_ : cardA_; }
    // The focused frame, when it is one of the face's.
    ui::Frame* focusedHere();
    // Shows in the pattern view what the plug-in would play with a card's typed rudiment (null:
    // what it plays).
    void preview(std::uint32_t param, const CustomRudiment* typed);

    Ctx ctx_;
    UndoList undo_;         // rolls and preset loads
    PresetCatalog catalog_; // what the preset bar and browser offer

    // PLAY.
    RudimentCard cardA_{"A", kParamRudimentA, ctx_};
    RudimentCard cardB_{"B", kParamRudimentB, ctx_};
    PatternView patternView_{ctx_};
    DragTile dragTile_{ctx_};
    SheetTile sheetTile_{ctx_};
    Roll roll_{ctx_, undo_};
    Segmented blend_;
    Knob amount_{kParamAmount, ctx_};
    Stepper bOffset_;
    Stepper bDrift_;
    Knob mutate_{kParamMutate, ctx_};
    Stepper seed_;
    Toggle evolve_;
    Stepper rotate_{kParamRotate, ctx_, nullptr};
    Stepper grid_{kParamGrid, ctx_, nullptr};
    Toggle reverse_{kParamReverse, ctx_, "Reverse"};
    Toggle invert_{kParamInvert, ctx_, "Invert"};
    Segmented rate_{kParamRate, ctx_, {"1/2", "1", "2"}, false};
    Slider swing_{kParamSwing, ctx_};
    Stepper voicing_{kParamVoicing, ctx_, nullptr};

    // Both pages.
    PresetBar presetBar_{ctx_, catalog_, undo_};
    Tabs tabs_{ctx_};
    look::Mark mark_;
    look::Wordmark wordmark_;

    // ADVANCED.
    Stepper noteR_;
    Stepper noteL_;
    Stepper kickNote_{kParamKickNote, ctx_, nullptr};
    Stepper callNote_{kParamCallNote, ctx_, nullptr};
    Stepper channel_{kParamChannel, ctx_, nullptr};
    Segmented trigger_{kParamTrigger, ctx_, {"HOLD KEY", "TRANSPORT"}, false};
    Knob ghostVel_{kParamGhostVel, ctx_};
    Knob graceVel_{kParamGraceVel, ctx_};
    Knob tapVel_{kParamTapVel, ctx_};
    Knob accentVel_{kParamAccentVel, ctx_};
    Knob graceGap_{kParamGraceGap, ctx_};
    Knob buzzBounces_{kParamBuzzBounces, ctx_};
    Knob gate_{kParamGate, ctx_};
    Knob humanVel_{kParamHumanVel, ctx_};
    Knob humanTime_{kParamHumanTime, ctx_};
    StylePicker rollStyles_{kParamRollStyles, ctx_};

    // Over the PLAY page, below the header, while a rudiment is being chosen.
    Browser browser_{ctx_};
    // Over either page, below the header, while presets are browsed.
    PresetBrowser presetBrowser_{ctx_, catalog_, undo_};

    std::int32_t page_ = kPlayPage;
    std::vector<Placed> placed_;
    std::array<double, kParamCount> painted_{}; // the values at the last full repaint
    // The own rudiments of cards A and B at the last full repaint: text and steps per beat,
    // an empty text for none.
    std::array<std::string, 2> paintedTexts_;
    std::array<std::int32_t, 2> paintedPerBeats_{};
    PresetKey paintedPreset_;
    CustomRudiments typedCustoms_; // the plug-in's with the one being typed, for the preview
};

} // namespace plok::editor
