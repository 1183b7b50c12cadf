#include "editor/face.h"

#include "editor/look/faces.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "engine/drum_names.h"
#include "engine/library.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>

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
    raisedFace(canvas, p.bounds.x * u, p.bounds.y * u, p.bounds.width * u, p.bounds.height * u,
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
    : ctx(std::move(context)),
      blend(kParamBlend, ctx, {std::begin(kBlendLabels), std::end(kBlendLabels)}, true),
      bOffset(kParamPhase, ctx, "B offset", [this] { return blendsWithOffset(ctx.params); }),
      bDrift(kParamDrift, ctx, "B drift", [this] { return blendsWithOffset(ctx.params); }),
      seed(kParamSeed, ctx, nullptr, [this] { return seedEnabled(ctx.params); }),
      evolve(kParamEvolve, ctx, "Evolve", [this] { return seedEnabled(ctx.params); }),
      noteR(kParamNoteR, ctx, nullptr, [this] { return customNotesEnabled(ctx.params); }),
      noteL(kParamNoteL, ctx, nullptr, [this] { return customNotesEnabled(ctx.params); }) {
    cardA.onOpen = [this](std::uint32_t param) { browser.open(param); };
    cardB.onOpen = [this](std::uint32_t param) { browser.open(param); };
    browser.onClosed = [this](std::uint32_t param) {
        if (focusedHere() == &browser) card(param).setFocus(RudimentCard::kBrowsePart);
    };
    patternView.keyHintLine = [this] {
        ui::Frame* focused = focusedHere();
        return focused && focusVisible() ? focused->keyHint() : std::string();
    };
    cardA.onTyped = [this](const CustomRudiment* typed) { preview(kParamRudimentA, typed); };
    cardB.onTyped = [this](const CustomRudiment* typed) { preview(kParamRudimentB, typed); };
    blend.onHover = [this](int index) {
        patternView.previewBlend = index;
        redrawAll();
    };
    noteR.shownText = [this] { return std::to_string(voiceKeys(ctx.params).notes[kRight]); };
    noteL.shownText = [this] { return std::to_string(voiceKeys(ctx.params).notes[kLeft]); };
    amount.label = [this] { return amountCaption(ctx.params); };
    amount.enabled = [this] { return amountEnabled(ctx.params); };
    tabs.onChange = [this](int page) { showPage(page); };
    ghostVel.mark = Knob::kGhostMark;
    graceVel.mark = Knob::kGraceMark;
    tapVel.mark = Knob::kTapMark;
    accentVel.mark = Knob::kAccentMark;

    // The children in drawing order; only the browser overlaps others.
    place(cardA, {16, 66, 476, 84}, Place::kPlay);
    place(cardB, {508, 66, 476, 84}, Place::kPlay);
    place(patternView, {16, 162, 822, 252}, Place::kPlay);
    place(dragTile, {850, 162, 134, 150}, Place::kPlay);
    place(roll, {850, 320, 134, 94}, Place::kPlay);
    place(blend, {92, 426, 892, 30}, Place::kPlay);
    place(amount, {24, 514, 92, 100}, Place::kPlay);
    place(bOffset, {124, 514, 172, 46}, Place::kPlay);
    place(bDrift, {124, 572, 172, 46}, Place::kPlay);
    place(mutate, {322, 514, 92, 100}, Place::kPlay);
    place(seed, {422, 514, 114, 46}, Place::kPlay);
    place(evolve, {422, 589, 114, 29}, Place::kPlay);
    place(rotate, {560, 514, 178, 46}, Place::kPlay);
    place(grid, {560, 572, 178, 46}, Place::kPlay);
    place(reverse, {560, 626, 86, 26}, Place::kPlay);
    place(invert, {652, 626, 86, 26}, Place::kPlay);
    place(rate, {764, 531, 210, 29}, Place::kPlay);
    place(voicing, {764, 572, 210, 46}, Place::kPlay);
    place(swing, {764, 622, 210, 40}, Place::kPlay);

    place(noteR, {26, 92, 132, 46}, Place::kAdvanced);
    place(noteL, {166, 92, 132, 46}, Place::kAdvanced);
    place(kickNote, {306, 92, 132, 46}, Place::kAdvanced);
    place(callNote, {446, 92, 132, 46}, Place::kAdvanced);
    place(channel, {586, 92, 132, 46}, Place::kAdvanced);
    place(trigger, {742, 109, 232, 29}, Place::kAdvanced);
    place(ghostVel, {24, 200, 92, 110}, Place::kAdvanced);
    place(graceVel, {120, 200, 92, 110}, Place::kAdvanced);
    place(tapVel, {216, 200, 92, 110}, Place::kAdvanced);
    place(accentVel, {312, 200, 92, 110}, Place::kAdvanced);
    place(graceGap, {428, 200, 92, 110}, Place::kAdvanced);
    place(buzzBounces, {524, 200, 92, 110}, Place::kAdvanced);
    place(gate, {620, 200, 92, 110}, Place::kAdvanced);
    place(humanVel, {762, 200, 92, 110}, Place::kAdvanced);
    place(humanTime, {858, 200, 92, 110}, Place::kAdvanced);
    place(rollStyles, {26, 370, 948, 30}, Place::kAdvanced);

    place(tabs, {694, 16, 170, 26}, Place::kBoth);
    place(mark, {913.7022f, 21, 70.2978f, 15}, Place::kBoth);
    place(wordmark, {17.6f, 16.8f, 97.6f, 22.7126f}, Place::kBoth);
    place(browser, {0, 56, 1000, 624}, Place::kOverlay);
    showPage(kPlayPage);
    rememberValues();
}

void Face::place(ui::Frame& frame, ui::Rect design, Place where) {
    addChild(&frame);
    placed.push_back({&frame, design, where});
}

void Face::showPage(int page) {
    page_ = page == kAdvancedPage ? kAdvancedPage : kPlayPage;
    tabs.page = page_;
    browser.close();
    cardA.cancelEditing();
    cardB.cancelEditing();
    for (const Placed& p : placed) {
        if (p.place == Place::kPlay) p.frame->setVisible(page_ == kPlayPage);
        if (p.place == Place::kAdvanced) p.frame->setVisible(page_ == kAdvancedPage);
    }
    redrawAll();
}

void Face::preview(std::uint32_t param, const CustomRudiment* typed) {
    if (typed) {
        typedCustoms = ctx.customs;
        customOf(typedCustoms, param) = *typed;
    }
    patternView.previewCustoms = typed ? &typedCustoms : nullptr;
    patternView.redraw();
}

void Face::resized() {
    const float u = width() / 1000.0f;
    for (const Placed& p : placed)
        p.frame->setBounds(p.design.x * u, p.design.y * u, p.design.width * u, p.design.height * u);
}

void Face::frameTick() {
    bool changed = false;
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        changed = changed || ctx.params.get(id) != painted[id];
    const CustomRudiment* customs[2] = {&ctx.customs.a, &ctx.customs.b};
    for (int card = 0; card < 2; ++card)
        changed = changed || paintedTexts[card] != shownText(*customs[card]) ||
                  paintedPerBeats[card] != customs[card]->pattern.perBeat;
    if (!changed) return;
    rememberValues();
    redrawAll();
}

void Face::rememberValues() {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        painted[id] = ctx.params.get(id);
    const CustomRudiment* customs[2] = {&ctx.customs.a, &ctx.customs.b};
    for (int card = 0; card < 2; ++card) {
        paintedTexts[card] = shownText(*customs[card]);
        paintedPerBeats[card] = customs[card]->pattern.perBeat;
    }
}

void Face::draw(ui::Canvas& canvas) {
    const float u = width() / 1000.0f;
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
    if (browser.isShowing()) {
        for (int part : browser.focusParts())
            stops.push_back({&browser, part});
        return stops;
    }
    stops.push_back({&tabs, 0});
    stops.push_back({&tabs, 1});
    if (page_ == kAdvancedPage) {
        for (ui::Frame* f : std::initializer_list<ui::Frame*>{
                 &noteR, &noteL, &kickNote, &callNote, &channel, &trigger, &ghostVel, &graceVel,
                 &tapVel, &accentVel, &graceGap, &buzzBounces, &gate, &humanVel, &humanTime,
                 &rollStyles})
            stops.push_back({f, 0});
        return stops;
    }
    for (RudimentCard* c : {&cardA, &cardB}) {
        stops.push_back({c, RudimentCard::kBrowsePart});
        stops.push_back({c, RudimentCard::kPreviousPart});
        stops.push_back({c, RudimentCard::kNextPart});
        if (c->active()) stops.push_back({c, RudimentCard::kNotationPart});
    }
    stops.push_back({&patternView, 0});
    stops.push_back({&dragTile, 0});
    stops.push_back({&roll, Roll::kRollPart});
    if (roll.undoCount() > 0) stops.push_back({&roll, Roll::kUndoPart});
    for (ui::Frame* f : std::initializer_list<ui::Frame*>{
             &blend, &amount, &bOffset, &bDrift, &mutate, &seed, &evolve, &rotate, &grid, &reverse,
             &invert, &rate, &voicing, &swing})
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
    const float u = width() / 1000.0f;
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
        hovering ? std::clamp(hoveredBlend(), 0, kBlendCount - 1) : blendIndex(ctx.params);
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
    if (!customNotesEnabled(ctx.params))
        label(canvas, "Note R and Note L follow Voicing (PLAY page); Custom unlocks them.",
              monoFont(8.5f * u), kDim, {588, 142, 386, 12}, u);
}

// Under each key's stepper, the drum General MIDI plays on it: the keys a voicing plays are
// known by their sound, not their number.
void Face::paintDrumNames(ui::Canvas& canvas, float u) const {
    const Keys keys = voiceKeys(ctx.params);
    const Stepper* const steppers[4] = {&noteR, &noteL, &kickNote, &callNote};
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
