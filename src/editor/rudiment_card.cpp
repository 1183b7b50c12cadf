#include "editor/rudiment_card.h"

#include "editor/look/arrow_head.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/panels.h"
#include "editor/look/text_fit.h"
#include "engine/library.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

// The per-beat stepper sits at the right end of the header line, left of the buttons.
constexpr float kStepperRight = 112.0f;
constexpr float kStepperWidth = 96.0f;
constexpr float kStepperArrow = 22.0f;

} // namespace

RudimentCard::RudimentCard(const char* badge, std::uint32_t param, Ctx& ctx)
    : badge_(badge), param_(param), ctx_(ctx) {
    field_.setVisible(false);
    field_.setMaximumLength(kCustomTextMax);
    field_.onEdited = [this](const std::string& text) {
        changed_ = true;
        refused_ = false;
        note_.clear();
        evaluate(text);
    };
    field_.onEnter = [this] { keep(); };
    field_.onEscape = [this] { cancelEditing(); };
    // A click elsewhere keeps a text that parses and drops one that does not, but a click on
    // the stepper steps the text being typed.
    field_.onKeyboardLost = [this] {
        if (zone_ == kFewer || zone_ == kMore) return;
        if (typed_.active) return keep();
        droppedOn_ = shownName();
        cancelEditing();
    };
    field_.onNote = [this](const std::string& note) {
        note_ = note;
        redraw();
    };
    addChild(&field_);
}

// Where the notation is printed and typed: left of the buttons, below the name.
ui::Rect RudimentCard::notationLine() const {
    const float g = ctx_.unit;
    return {56.0f * g, 54.0f * g, width() - 168.0f * g, 16.0f * g};
}

void RudimentCard::resized() {
    field_.setBounds(TextField::aroundLine(notationLine()));
}

void RudimentCard::startEditing() {
    const CustomRudiment& custom = ctx_.custom(param_);
    const Rudiment& entry =
        kLibrary[std::clamp(int(std::lround(ctx_.value(param_))), 0, kLibrarySize - 1)];
    typedPerBeat_ = custom.active ? custom.pattern.perBeat : entry.perBeat;
    changed_ = refused_ = false;
    note_.clear();
    field_.setVisible(true);
    field_.open(custom.active ? custom.text : entry.notation);
    evaluate(field_.text());
}

void RudimentCard::evaluate(const std::string& text) {
    error_ = {};
    if (!makeCustom(text.c_str(), typedPerBeat_, typed_, error_)) typed_.active = false;
    field_.setErrorOffset(typed_.active ? -1 : error_.offset);
    if (onTyped) onTyped(typed_.active ? &typed_ : nullptr);
    redraw();
}

void RudimentCard::keep() {
    if (!isEditing()) return;
    if (!typed_.active) {
        refused_ = true; // stays open, and says so
        redraw();
        return;
    }
    if (changed_) ctx_.setCustom(param_, typed_);
    finishEditing();
}

void RudimentCard::cancelEditing() {
    if (isEditing()) finishEditing();
}

void RudimentCard::finishEditing() {
    field_.close();
    field_.setVisible(false);
    if (onTyped) onTyped(nullptr);
    redraw();
}

const char* RudimentCard::shownName() const {
    const CustomRudiment& custom = ctx_.custom(param_);
    const int index = std::clamp(int(std::lround(ctx_.value(param_))), 0, kLibrarySize - 1);
    return custom.active ? custom.text : kLibrary[index].name;
}

std::vector<std::string> RudimentCard::problemLines() const {
    if (!isEditing() || (typed_.active && note_.empty())) return {};
    // As the plok tool says it.
    std::string why =
        typed_.active ? note_ : "error at " + std::to_string(error_.offset) + ": " + error_.message;
    if (refused_) why = "NOT KEPT: " + why;
    return wrap(why, monoFont(9.5f * height() / 84.0f), headerWidth(), 3);
}

float RudimentCard::headerWidth() const {
    const float g = height() / 84.0f;
    return width() - (showsStepper() ? kStepperRight + kStepperWidth : 168.0f) * g - 56.0f * g;
}

bool RudimentCard::active() const {
    if (param_ == kParamRudimentA) return true;
    const long blend = std::lround(ctx_.value(kParamBlend));
    return blend != kBlendA && blend != kBlendChop;
}

bool RudimentCard::showsStepper() const {
    return active() && (ctx_.custom(param_).active || isEditing());
}

std::int32_t RudimentCard::shownPerBeat() const {
    return isEditing() ? typedPerBeat_ : ctx_.custom(param_).pattern.perBeat;
}

void RudimentCard::draw(ui::Canvas& canvas) {
    const float g = ctx_.unit;
    const float w = width();
    const float h = height();
    const CustomRudiment& custom = ctx_.custom(param_);
    const int index = std::clamp(int(std::lround(ctx_.value(param_))), 0, kLibrarySize - 1);
    const char* name = shownName();
    const char* notation = custom.active ? custom.text : kLibrary[index].notation;
    const bool on = active();
    const std::uint32_t accent = on ? kTeal : kMuted;
    const float textWidth = w - 168.0f * g;

    raisedPanel(canvas, 0.0f, 0.0f, w, h, 6.0f * g, g);

    canvas.setColor(accent);
    canvas.circleBorder(12.0f * g, h / 2.0f - 15.0f * g, 30.0f * g, 1.5f * g);
    canvas.text(badge_, monoFont(14.0f * g), Justification::Centre, 12.0f * g, h / 2.0f - 15.0f * g,
                30.0f * g, 30.0f * g);
    const std::vector<std::string> problem = problemLines();
    drawHeader(canvas, g, on, problem);

    // An own notation reads as notation: mono, with signs that never look alike.
    const ui::Font nameFont = custom.active ? monoFont(18.0f * g) : displayFont(20.0f * g);
    const std::string fitted = fit(name, nameFont, textWidth);
    canvas.setColor(!on ? kMuted : zone_ == kBody || zone_ == kBrowse ? kTeal : kInk);
    if (problem.empty()) // else the lines saying why take the name's place
        canvas.text(custom.active ? notationGlyphs(fitted) : fitted, nameFont, Justification::Left,
                    56.0f * g, 24.0f * g, textWidth, 26.0f * g);

    const ui::Font notationFont = monoFont(10.5f * g);
    const ui::Rect line = notationLine();
    canvas.setColor(!on ? kMuted : zone_ == kNotation ? kTeal : kDim);
    if (!isEditing())
        canvas.text(notationGlyphs(fit(notation, notationFont, line.width)), notationFont,
                    Justification::Left, line.x, line.y, line.width, line.height);
    drawButtons(canvas, g);
}

void RudimentCard::drawHeader(ui::Canvas& canvas, float g, bool on,
                              const std::vector<std::string>& problem) {
    const float w = width();
    const int index = std::clamp(int(std::lround(ctx_.value(param_))), 0, kLibrarySize - 1);
    const Rudiment& entry = kLibrary[index];
    char header[160] = "";
    std::uint32_t color = on ? kDim : kMuted;
    if (!problem.empty()) {
        color = kError;
    } else if (!isEditing() && !droppedOn_.empty() && droppedOn_ == shownName()) {
        std::snprintf(header, sizeof header, "TYPING NOT KEPT: IT HAD AN ERROR");
        color = kError;
    } else if (isEditing() || ctx_.custom(param_).active) {
        std::snprintf(header, sizeof header, "CUSTOM");
    } else {
        std::snprintf(header, sizeof header, "%s  %02d%s", kFamilyNames[entry.family], index + 1,
                      entry.attested ? "" : "  RECONSTRUCTED");
    }
    const ui::Font headerFont = monoFont(9.5f * g);
    const std::vector<std::string> lines =
        problem.empty() ? std::vector{fit(header, headerFont, headerWidth())} : problem;
    canvas.setColor(color);
    for (std::size_t i = 0; i < lines.size(); ++i)
        canvas.text(lines[i], headerFont, Justification::Left, 56.0f * g,
                    (10.0f + 12.0f * float(i)) * g, headerWidth(), 12.0f * g);
    if (showsStepper()) drawStepper(canvas, g);
    if (on) return;
    const bool chop = std::lround(ctx_.value(kParamBlend)) == kBlendChop;
    canvas.setColor(kDim);
    canvas.text(chop ? "CHOP CUTS A ONLY" : "B IS SILENT IN A ONLY", monoFont(9.5f * g),
                Justification::Right, 0.0f, 10.0f * g, w - kStepperRight * g, 12.0f * g);
}

// "< 4/BEAT >": the arrows light under the pointer and dim at the range's ends.
void RudimentCard::drawStepper(ui::Canvas& canvas, float g) {
    const std::int32_t perBeat = shownPerBeat();
    const float right = width() - kStepperRight * g;
    const float left = right - kStepperWidth * g;
    const float cy = 16.0f * g;
    auto arrowColor = [&](Zone zone, bool possible) {
        return !possible ? kMuted : zone_ == zone ? kTeal : kDim;
    };
    canvas.setColor(arrowColor(kFewer, perBeat > 1));
    arrowHead(canvas, left + 8.0f * g, cy, 4.0f * g, 8.0f * g);
    canvas.setColor(arrowColor(kMore, perBeat < kMaxPerBeat));
    arrowHead(canvas, right - 8.0f * g, cy, -4.0f * g, 8.0f * g);
    char text[16];
    std::snprintf(text, sizeof text, "%d/BEAT", perBeat);
    canvas.setColor(kInk);
    canvas.text(text, monoFont(9.5f * g), Justification::Centre, left + kStepperArrow * g,
                10.0f * g, (kStepperWidth - 2.0f * kStepperArrow) * g, 12.0f * g);
}

void RudimentCard::drawButtons(ui::Canvas& canvas, float g) {
    const float w = width();
    const float cy = height() / 2.0f;
    auto button = [&](Zone zone, float x) {
        canvas.setColor(zone_ == zone ? kTeal : kRule);
        canvas.circleBorder(x, cy - 13.0f * g, 26.0f * g, 1.2f * g);
        return x + 13.0f * g; // the button's centre
    };
    const float browse = w - 102.0f * g;
    button(kBrowse, browse);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            canvas.fill(browse + 7.5f * g + 4.5f * g * float(c),
                        cy - 6.0f * g + 4.5f * g * float(r), 2.4f * g, 2.4f * g);
    const float previous = button(kPrevious, w - 68.0f * g);
    arrowHead(canvas, previous - 5.2f * g, cy, 8.0f * g, 16.0f * g);
    const float next = button(kNext, w - 34.0f * g);
    arrowHead(canvas, next + 5.2f * g, cy, -8.0f * g, 16.0f * g);
}

RudimentCard::Zone RudimentCard::zoneAt(ui::Point p) const {
    const float g = ctx_.unit;
    const float x = p.x;
    const float stepperRight = width() - kStepperRight * g;
    const float stepperLeft = stepperRight - kStepperWidth * g;
    if (showsStepper() && p.y < 26.0f * g && x >= stepperLeft && x < stepperRight) {
        if (x < stepperLeft + kStepperArrow * g) return kFewer;
        if (x >= stepperRight - kStepperArrow * g) return kMore;
        return kNone;
    }
    if (x > width() - 40.0f * g) return kNext;
    const ui::Rect line = notationLine();
    if (active() && p.y >= line.y - 4.0f * g && x >= line.x && x < line.x + line.width)
        return kNotation;
    if (x > width() - 74.0f * g) return kPrevious;
    if (x > width() - 108.0f * g) return kBrowse;
    return kBody;
}

void RudimentCard::stepPerBeat(int n) {
    if (isEditing()) {
        typedPerBeat_ = std::clamp(typedPerBeat_ + n, 1, kMaxPerBeat);
        changed_ = true;
        evaluate(field_.text());
        field_.takeKeyboard(); // the click on the stepper took it away
        return;
    }
    const CustomRudiment& custom = ctx_.custom(param_);
    const std::int32_t perBeat = std::clamp(custom.pattern.perBeat + n, 1, kMaxPerBeat);
    if (!custom.active || perBeat == custom.pattern.perBeat) return;
    CustomRudiment changed = custom;
    changed.pattern.perBeat = perBeat;
    ctx_.setCustom(param_, changed);
}

void RudimentCard::step(int n) {
    cancelEditing();
    droppedOn_.clear();
    const long index = std::lround(ctx_.value(param_));
    ctx_.clearCustom(param_);
    ctx_.change(param_, double(((index + n) % kLibrarySize + kLibrarySize) % kLibrarySize));
}

// The zone under the pointer follows its moves; only the leaving is left to show here.
void RudimentCard::hoverChanged() {
    if (hovered()) return;
    zone_ = kNone;
    redraw();
}

void RudimentCard::mouseMove(const ui::MouseEvent& event) {
    const Zone zone = zoneAt(event.position);
    if (zone == zone_) return;
    zone_ = zone;
    redraw();
}

void RudimentCard::mouseDown(const ui::MouseEvent& event) {
    const Zone zone = zoneAt(event.position);
    if (zone == kBody || zone == kBrowse) setFocus(kBrowsePart);
    if (zone == kPrevious) setFocus(kPreviousPart);
    if (zone == kNext) setFocus(kNextPart);
    if (zone == kNotation) setFocus(kNotationPart);
    press(zone);
}

bool RudimentCard::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    if (!event.activates()) return false;
    static constexpr Zone kZones[] = {kBrowse, kPrevious, kNext, kNotation};
    const Zone zone = kZones[std::clamp(focusPart(), 0, 3)];
    if (zone == kNotation && !active()) return false;
    press(zone);
    return true;
}

ui::FocusOutline RudimentCard::focusOutline(int part) const {
    const float g = ctx_.unit;
    if (part == kNotationPart) return {notationLine(), 3.0f * g};
    const float left[] = {102.0f, 68.0f, 34.0f};
    const float x = width() - left[std::clamp(part, 0, 2)] * g;
    return {{x, height() / 2.0f - 13.0f * g, 26.0f * g, 26.0f * g}, 13.0f * g};
}

std::string RudimentCard::keyHint() const {
    switch (focusPart()) {
    case kPreviousPart:
        return "SPACE/ENTER PREVIOUS RUDIMENT";
    case kNextPart:
        return "SPACE/ENTER NEXT RUDIMENT";
    case kNotationPart:
        return isEditing() ? "ENTER KEEPS   ESC CANCELS" : "SPACE/ENTER TYPES THE NOTATION";
    default:
        return "SPACE/ENTER OPENS THE LIBRARY";
    }
}

void RudimentCard::press(Zone zone) {
    droppedOn_.clear();
    switch (zone) {
    case kFewer:
        stepPerBeat(-1);
        break;
    case kMore:
        stepPerBeat(+1);
        break;
    case kNone:
        break;
    case kNotation:
        startEditing();
        break;
    case kNext:
        step(+1);
        break;
    case kPrevious:
        step(-1);
        break;
    default:
        cancelEditing();
        if (onOpen) onOpen(param_);
        break;
    }
    redraw();
}

void RudimentCard::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY > 0.0f) step(-1);
    if (event.wheelDeltaY < 0.0f) step(+1);
    redraw();
}

} // namespace plok::editor
