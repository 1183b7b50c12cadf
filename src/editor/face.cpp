#include "editor/face.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "engine/drum_names.h"
#include "engine/library.h"
#include "files/preset_list.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plok::editor {
namespace {

// A card's own rudiment as the change check remembers it: its text, empty for none.
const char* shownText(const CustomRudiment& custom) {
    return custom.active ? custom.text : "";
}

using namespace look;

long storedInt(const Params& params, std::uint32_t id) {
    return std::lround(params.get(id));
}

// A left-aligned text in a box given in design units.
void label(ui::Canvas& canvas, const char* text, const ui::Font& font, std::uint32_t colour,
           ui::Rect box, float u) {
    canvas.setColor(colour);
    canvas.text(text, font, ui::Justification::Left, box.x * u, box.y * u, box.width * u,
                box.height * u);
}

struct Panel {
    const char* title;
    ui::Rect bounds; // design units
};

// A raised panel with its title near its top-left corner, titleWidth units wide.
void panel(ui::Canvas& canvas, const Panel& p, float titleWidth, float u) {
    raisedPanel(canvas, p.bounds.x * u, p.bounds.y * u, p.bounds.width * u, p.bounds.height * u,
                6.0f * u, 1.0f * u);
    label(canvas, p.title, monoFont(9.5f * u), kTeal,
          {p.bounds.x + 10.0f, p.bounds.y + 6.0f, titleWidth, 12.0f}, u);
}

constexpr Panel kPlayPanels[] = {
    {"BREED", {16, 488, 290, 176}},
    {"CHANCE", {314, 488, 230, 176}},
    {"SHAPE", {552, 488, 194, 176}},
    {"TIME", {754, 488, 230, 176}},
};

constexpr Panel kAdvancedPanels[] = {
    {"KEYS, CHANNEL AND TRIGGER", {16, 68, 968, 90}}, {"DYNAMICS", {16, 176, 396, 150}},
    {"STROKE TIMING", {420, 176, 300, 150}},          {"HUMANISE", {728, 176, 256, 150}},
    {"ROLL DRAWS FROM", {16, 344, 968, 90}},
};

} // namespace

int blendIndex(const Params& params) {
    return int(std::clamp(storedInt(params, kParamBlend), 0L, long(kBlendCount - 1)));
}

bool amountEnabled(const Params& params) {
    const int blend = blendIndex(params);
    return blend == kBlendChimera || blend == kBlendMorph || blend == kBlendChop;
}

bool blendsWithOffset(const Params& params) {
    const int blend = blendIndex(params);
    return blend != kBlendA && blend != kBlendChop;
}

bool seedEnabled(const Params& params) {
    return amountEnabled(params) || params.get(kParamMutate) > 0.0;
}

bool customNotesEnabled(const Params& params) {
    return storedInt(params, kParamVoicing) == kCustomVoicing;
}

std::string amountCaption(const Params& params) {
    switch (blendIndex(params)) {
    case kBlendChop:
        return "Swap chance";
    case kBlendChimera:
    case kBlendMorph:
        return "Chance of B";
    default:
        return "Amount";
    }
}

Face::Face(Ctx context)
    : ctx_(std::move(context)),
      blend_(kParamBlend, ctx_, {std::begin(kBlendLabels), std::end(kBlendLabels)}, true),
      bOffset_(kParamPhase, ctx_, "B offset", [this] { return blendsWithOffset(ctx_.params); }),
      bDrift_(kParamDrift, ctx_, "B drift", [this] { return blendsWithOffset(ctx_.params); }),
      seed_(kParamSeed, ctx_, nullptr, [this] { return seedEnabled(ctx_.params); }),
      evolve_(kParamEvolve, ctx_, "Evolve", [this] { return seedEnabled(ctx_.params); }),
      noteR_(kParamNoteR, ctx_, nullptr, [this] { return customNotesEnabled(ctx_.params); }),
      noteL_(kParamNoteL, ctx_, nullptr, [this] { return customNotesEnabled(ctx_.params); }) {
    cardA_.onOpen = [this](std::uint32_t param) { browser_.open(param); };
    cardB_.onOpen = [this](std::uint32_t param) { browser_.open(param); };
    browser_.onClosed = [this](std::uint32_t param) {
        if (focusedHere() == &browser_) card(param).setFocus(RudimentCard::kBrowsePart);
    };
    patternView_.keyHintLine = [this] {
        ui::Frame* focused = focusedHere();
        return focused && focusVisible() ? focused->keyHint() : std::string();
    };
    cardA_.onTyped = [this](const CustomRudiment* typed) { preview(kParamRudimentA, typed); };
    cardB_.onTyped = [this](const CustomRudiment* typed) { preview(kParamRudimentB, typed); };
    blend_.onHover = [this](int index) {
        patternView_.previewBlend = index;
        redrawAll();
    };
    noteR_.shownText = [this] { return std::to_string(voiceKeys(ctx_.params).notes[kRight]); };
    noteL_.shownText = [this] { return std::to_string(voiceKeys(ctx_.params).notes[kLeft]); };
    amount_.label = [this] { return amountCaption(ctx_.params); };
    amount_.enabled = [this] { return amountEnabled(ctx_.params); };
    sheetTile_.onSaved = [this](const std::string& name) { dragTile_.showSaved(name); };
    sheetTile_.onFailed = [this](const std::string& why) { dragTile_.showFailed(why); };
    const auto presetName = [this] {
        return files::unchangedPresetName(catalog_.presets(), ctx_.preset, ctx_.params,
                                          ctx_.customs);
    };
    dragTile_.presetName = presetName;
    sheetTile_.presetName = presetName;
    tabs_.onChange = [this](int page) { showPage(page); };
    presetBar_.onOpen = [this] { openPresets(); };
    presetBrowser_.onClosed = [this] {
        if (focusedHere() == &presetBrowser_) presetBar_.setFocus(PresetBar::kNamePart);
    };
    ghostVel_.mark = Knob::kGhostMark;
    graceVel_.mark = Knob::kGraceMark;
    tapVel_.mark = Knob::kTapMark;
    accentVel_.mark = Knob::kAccentMark;

    // The children in drawing order; only the browser overlaps others.
    place(cardA_, {16, 66, 476, 84}, Place::kPlay);
    place(cardB_, {508, 66, 476, 84}, Place::kPlay);
    place(patternView_, {16, 162, 822, 252}, Place::kPlay);
    place(dragTile_, {850, 162, 134, 150}, Place::kPlay);
    place(roll_, {850, 320, 134, 62}, Place::kPlay);
    place(sheetTile_, {850, 390, 134, 24}, Place::kPlay);
    place(blend_, {92, 426, 892, 30}, Place::kPlay);
    place(amount_, {24, 514, 92, 100}, Place::kPlay);
    place(bOffset_, {124, 514, 172, 46}, Place::kPlay);
    place(bDrift_, {124, 572, 172, 46}, Place::kPlay);
    place(mutate_, {322, 514, 92, 100}, Place::kPlay);
    place(seed_, {422, 514, 114, 46}, Place::kPlay);
    place(evolve_, {422, 589, 114, 29}, Place::kPlay);
    place(rotate_, {560, 514, 178, 46}, Place::kPlay);
    place(grid_, {560, 572, 178, 46}, Place::kPlay);
    place(reverse_, {560, 626, 86, 26}, Place::kPlay);
    place(invert_, {652, 626, 86, 26}, Place::kPlay);
    place(rate_, {764, 531, 210, 29}, Place::kPlay);
    place(voicing_, {764, 572, 210, 46}, Place::kPlay);
    place(swing_, {764, 622, 210, 40}, Place::kPlay);

    place(noteR_, {26, 92, 132, 46}, Place::kAdvanced);
    place(noteL_, {166, 92, 132, 46}, Place::kAdvanced);
    place(kickNote_, {306, 92, 132, 46}, Place::kAdvanced);
    place(callNote_, {446, 92, 132, 46}, Place::kAdvanced);
    place(channel_, {586, 92, 132, 46}, Place::kAdvanced);
    place(trigger_, {742, 109, 232, 29}, Place::kAdvanced);
    place(ghostVel_, {24, 200, 92, 110}, Place::kAdvanced);
    place(graceVel_, {120, 200, 92, 110}, Place::kAdvanced);
    place(tapVel_, {216, 200, 92, 110}, Place::kAdvanced);
    place(accentVel_, {312, 200, 92, 110}, Place::kAdvanced);
    place(graceGap_, {428, 200, 92, 110}, Place::kAdvanced);
    place(buzzBounces_, {524, 200, 92, 110}, Place::kAdvanced);
    place(gate_, {620, 200, 92, 110}, Place::kAdvanced);
    place(humanVel_, {762, 200, 92, 110}, Place::kAdvanced);
    place(humanTime_, {858, 200, 92, 110}, Place::kAdvanced);
    place(rollStyles_, {26, 370, 948, 30}, Place::kAdvanced);

    place(presetBar_, {290, 16, 390, 26}, Place::kBoth);
    place(tabs_, {694, 16, 170, 26}, Place::kBoth);
    place(mark_, {913.7022f, 21, 70.2978f, 15}, Place::kBoth);
    place(wordmark_, {17.6f, 16.8f, 97.6f, 22.7126f}, Place::kBoth);
    place(browser_, {0, 56, 1000, 624}, Place::kOverlay);
    place(presetBrowser_, {0, 56, 1000, 624}, Place::kOverlay);
    showPage(kPlayPage);
    rememberValues();
}

void Face::place(ui::Frame& frame, ui::Rect design, Place where) {
    addChild(&frame);
    placed_.push_back({&frame, design, where});
}

void Face::showPage(int page) {
    page_ = page == kAdvancedPage ? kAdvancedPage : kPlayPage;
    tabs_.page = page_;
    browser_.close();
    presetBrowser_.close();
    cardA_.cancelEditing();
    cardB_.cancelEditing();
    for (const Placed& p : placed_) {
        if (p.place == Place::kPlay) p.frame->setVisible(page_ == kPlayPage);
        if (p.place == Place::kAdvanced) p.frame->setVisible(page_ == kAdvancedPage);
    }
    redrawAll();
}

void Face::openPresets() {
    browser_.close();
    cardA_.cancelEditing();
    cardB_.cancelEditing();
    catalog_.rescan(); // another instance or a file manager may have changed the folder
    presetBrowser_.open();
}

void Face::preview(std::uint32_t param, const CustomRudiment* typed) {
    if (typed) {
        typedCustoms_ = ctx_.customs;
        customOf(typedCustoms_, param) = *typed;
    }
    patternView_.previewCustoms = typed ? &typedCustoms_ : nullptr;
    patternView_.redraw();
}

// The unit first: a child's resized() may already lay out its insides in it.
void Face::resized() {
    ctx_.unit = width() / kDesignWidth;
    const float u = ctx_.unit;
    for (const Placed& p : placed_)
        p.frame->setBounds(p.design.x * u, p.design.y * u, p.design.width * u, p.design.height * u);
}

void Face::frameTick() {
    if (catalog_.takeScan()) {
        if (ctx_.presetsListed) ctx_.presetsListed(catalog_.sharedPresets());
        presetBrowser_.catalogChanged();
        presetBar_.redraw();
    }
    bool changed = std::strcmp(paintedPreset_.category, ctx_.preset.category) != 0 ||
                   std::strcmp(paintedPreset_.name, ctx_.preset.name) != 0;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        changed = changed || ctx_.params.get(id) != painted_[id];
    const CustomRudiment* customs[2] = {&ctx_.customs.a, &ctx_.customs.b};
    for (int card = 0; card < 2; ++card)
        changed = changed || paintedTexts_[card] != shownText(*customs[card]) ||
                  paintedPerBeats_[card] != customs[card]->pattern.perBeat;
    if (!changed) return;
    rememberValues();
    redrawAll();
}

void Face::rememberValues() {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        painted_[id] = ctx_.params.get(id);
    const CustomRudiment* customs[2] = {&ctx_.customs.a, &ctx_.customs.b};
    for (int card = 0; card < 2; ++card) {
        paintedTexts_[card] = shownText(*customs[card]);
        paintedPerBeats_[card] = customs[card]->pattern.perBeat;
    }
    paintedPreset_ = ctx_.preset;
}

void Face::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    canvas.setColor(kBackground);
    canvas.fill(0.0f, 0.0f, width(), height());
    label(canvas, "RUDIMENT GENERATOR", monoFont(9.5f * u), kDim, {140, 22, 300, 12}, u);
    canvas.setColor(kLine);
    canvas.fill(16.0f * u, 56.0f * u, width() - 32.0f * u, 1.0f * u);
    if (page_ == kPlayPage)
        paintPlay(canvas, u);
    else
        paintAdvanced(canvas, u);
}

std::vector<FocusStop> Face::focusOrder() {
    std::vector<FocusStop> stops;
    if (presetBrowser_.isShowing()) {
        const bool asks = presetBrowser_.asks();
        ui::Frame& frame =
            asks ? static_cast<ui::Frame&>(presetBrowser_.dialogue()) : presetBrowser_;
        for (int part : asks ? presetBrowser_.dialogue().focusParts() : presetBrowser_.focusParts())
            stops.push_back({&frame, part});
        return stops;
    }
    if (browser_.isShowing()) {
        for (int part : browser_.focusParts())
            stops.push_back({&browser_, part});
        return stops;
    }
    for (int part : {PresetBar::kPreviousPart, PresetBar::kNamePart, PresetBar::kNextPart})
        stops.push_back({&presetBar_, part});
    stops.push_back({&tabs_, 0});
    stops.push_back({&tabs_, 1});
    if (page_ == kAdvancedPage) {
        for (ui::Frame* f : std::initializer_list<ui::Frame*>{
                 &noteR_, &noteL_, &kickNote_, &callNote_, &channel_, &trigger_, &ghostVel_,
                 &graceVel_, &tapVel_, &accentVel_, &graceGap_, &buzzBounces_, &gate_, &humanVel_,
                 &humanTime_, &rollStyles_})
            stops.push_back({f, 0});
        return stops;
    }
    for (RudimentCard* c : {&cardA_, &cardB_}) {
        stops.push_back({c, RudimentCard::kBrowsePart});
        stops.push_back({c, RudimentCard::kPreviousPart});
        stops.push_back({c, RudimentCard::kNextPart});
        if (c->active()) stops.push_back({c, RudimentCard::kNotationPart});
    }
    stops.push_back({&patternView_, 0});
    stops.push_back({&dragTile_, 0});
    stops.push_back({&roll_, Roll::kRollPart});
    if (roll_.undoCount() > 0) stops.push_back({&roll_, Roll::kUndoPart});
    stops.push_back({&sheetTile_, 0});
    for (ui::Frame* f : std::initializer_list<ui::Frame*>{
             &blend_, &amount_, &bOffset_, &bDrift_, &mutate_, &seed_, &evolve_, &rotate_, &grid_,
             &reverse_, &invert_, &rate_, &voicing_, &swing_})
        stops.push_back({f, 0});
    return stops;
}

ui::Frame* Face::focusedHere() {
    ui::Frame* focused = focusedFrame();
    return focused && focused != this && focused->isInside(*this) ? focused : nullptr;
}

// From the focused stop (or, for a frame whose parts are not stops of their own, its one stop)
// to the next or the previous one, wrapping around.
void Face::moveFocus(int direction) {
    const std::vector<FocusStop> stops = focusOrder();
    ui::Frame* focused = focusedHere();
    if (stops.empty() || !focused) return;
    auto at = std::find(stops.begin(), stops.end(), FocusStop{focused, focused->focusPart()});
    if (at == stops.end())
        at = std::find_if(stops.begin(), stops.end(),
                          [&](const FocusStop& stop) { return stop.frame == focused; });
    const int count = int(stops.size());
    const int from = at == stops.end() ? (direction > 0 ? -1 : 0) : int(at - stops.begin());
    const FocusStop& next = stops[std::size_t((from + direction + count) % count)];
    next.frame->setFocus(next.part);
}

// Keys that no focused control took. Only while one of the face's controls has the focus: the
// editor never acts on keys it was not given by a click.
bool Face::keyDown(const ui::KeyEvent& event) {
    ui::Frame* focused = focusedHere();
    if (!focused || event.control) return false;
    if (event.key == ui::Key::kTab) {
        moveFocus(event.shift ? -1 : 1);
        return true;
    }
    if (event.key != ui::Key::kEscape) return false;
    focused->releaseFocus();
    return true;
}

void Face::drawOver(ui::Canvas& canvas) {
    const ui::Frame* focused = focusedHere();
    if (!focused || !focused->isShowing() || !focusVisible()) return;
    const float u = ctx_.unit;
    const ui::FocusOutline outline = focused->focusOutline(focused->focusPart());
    const ui::Point origin = focused->positionInRoot();
    const ui::Point face = positionInRoot();
    const float x = origin.x - face.x + outline.rect.x;
    const float y = origin.y - face.y + outline.rect.y;
    auto band = [&](float inset, float thickness, std::uint32_t colour) {
        canvas.setColor(colour);
        canvas.roundedRectangleBorder(x - inset, y - inset, outline.rect.width + 2.0f * inset,
                                      outline.rect.height + 2.0f * inset, outline.radius + inset,
                                      thickness);
    };
    band(kRingGap * u, kRingGap * u, kBackground);
    band((kRingGap + kRingWidth) * u, kRingWidth * u, kTeal);
}

void Face::paintPlay(ui::Canvas& canvas, float u) const {
    label(canvas, "BLEND", monoFont(10.0f * u), kDim, {18, 426, 70, 30}, u);
    const bool hovering = hoveredBlend() >= 0;
    const int sentence =
        hovering ? std::clamp(hoveredBlend(), 0, kBlendCount - 1) : blendIndex(ctx_.params);
    label(canvas, kBlendSentence[sentence], displayFont(13.0f * u), hovering ? kTeal : kInk,
          {94, 461, 880, 18}, u);
    for (const Panel& p : kPlayPanels)
        panel(canvas, p, 200.0f, u);
    label(canvas, "Rate", displayFont(11.5f * u), kDim, {766, 514, 100, 14}, u);
}

void Face::paintAdvanced(ui::Canvas& canvas, float u) const {
    for (const Panel& p : kAdvancedPanels)
        panel(canvas, p, 400.0f, u);
    label(canvas, "Trigger", displayFont(11.5f * u), kDim, {744, 92, 100, 14}, u);
    label(canvas,
          "ROLL picks a family, then a pattern in it, so every family is as likely as any other. "
          "The dots on the library's tabs are the same switches.",
          monoFont(8.5f * u), kDim, {28, 410, 940, 12}, u);
    paintDrumNames(canvas, u);
    if (!customNotesEnabled(ctx_.params))
        label(canvas, "Note R and Note L follow Voicing (PLAY page); Custom unlocks them.",
              monoFont(8.5f * u), kDim, {588, 142, 386, 12}, u);
}

// Under each key's stepper, the drum General MIDI plays on it: the keys a voicing plays are
// known by their sound, not their number.
void Face::paintDrumNames(ui::Canvas& canvas, float u) const {
    const Keys keys = voiceKeys(ctx_.params);
    const Stepper* const steppers[4] = {&noteR_, &noteL_, &kickNote_, &callNote_};
    const ui::Font font = monoFont(8.5f * u);
    canvas.setColor(kDim);
    for (int voice = kRight; voice <= kCall; ++voice) {
        if (keys.notes[voice] < 0) continue; // a silenced voice says so in its stepper
        const ui::Rect box = steppers[voice]->bounds();
        canvas.text(drumName(keys.notes[voice]), font, ui::Justification::Left, box.x + 2.0f * u,
                    box.y + box.height + 3.0f * u, box.width, 12.0f * u);
    }
}

} // namespace plok::editor
