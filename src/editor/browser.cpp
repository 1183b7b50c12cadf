#include "editor/browser.h"

#include "editor/lanes.h"
#include "editor/look/arrow_head.h"
#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/tab_pill.h"
#include "editor/look/text_fit.h"
#include "engine/notation.h"
#include "engine/params.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

constexpr int kAllFamilies = (1 << kFamilyCount) - 1;

int libraryIndex(double value) {
    return std::clamp(int(std::lround(value)), 0, kLibrarySize - 1);
}

int familyCount(int family) {
    return int(std::count_if(std::begin(kLibrary), std::end(kLibrary),
                             [family](const Rudiment& r) { return r.family == family; }));
}

// The families ROLL may draw from; no family at all means every family.
int rollMask(const Ctx& ctx) {
    const int mask = int(std::lround(ctx.value(kParamRollStyles)));
    return mask == 0 ? kAllFamilies : mask;
}

} // namespace

Browser::Browser(Ctx& ctx) : ctx_(ctx) {
    setVisible(false);
}

void Browser::open(std::uint32_t param) {
    param_ = param == kParamRudimentB ? kParamRudimentB : kParamRudimentA;
    openedWith_ = int(std::lround(ctx_.value(param_)));
    openedWithCustom_ = ctx_.custom(param_);
    const int entry = std::clamp(openedWith_, 0, kLibrarySize - 1);
    family_ = kLibrary[entry].family;
    int before = 0;
    for (int i = 0; i < entry; ++i)
        before += kLibrary[i].family == family_;
    pageIndex_ = before / kPerPage;
    hoverCard_ = -1;
    hoverDot_ = -1;
    setVisible(true);
    setFocus(kCardPart + std::max(slotOf(entry), 0));
    redraw();
}

std::vector<int> Browser::focusParts() const {
    std::vector<int> parts;
    for (int i = 0; i < kFamilyCount; ++i)
        parts.push_back(i);
    for (int k = 0; k < slotsShown(); ++k)
        parts.push_back(kCardPart + k);
    parts.push_back(kKeepPart);
    parts.push_back(kClosePart);
    return parts;
}

int Browser::slotsShown() const {
    return std::clamp(familyCount(family_) - pageIndex_ * kPerPage, 0, kPerPage);
}

int Browser::slotOf(int entry) const {
    const Entries entries = familyEntries();
    for (int k = 0; k < slotsShown(); ++k)
        if (entries.index[pageIndex_ * kPerPage + k] == entry) return k;
    return -1;
}

// A library entry is heard in place of the card's own rudiment.
void Browser::audition(int slot) {
    const Entries entries = familyEntries();
    if (slot < 0 || slot >= slotsShown()) return;
    ctx_.clearCustom(param_);
    ctx_.change(param_, entries.index[pageIndex_ * kPerPage + slot]);
    redraw();
}

// Past the first or the last card of the page, the page turns (when there is one more).
void Browser::moveToCard(int slot) {
    if (slot >= slotsShown() && pageIndex_ < pageCount() - 1) {
        turnPage(+1);
        slot = 0;
    } else if (slot < 0 && pageIndex_ > 0) {
        turnPage(-1);
        slot = kPerPage - 1;
    }
    slot = std::clamp(slot, 0, slotsShown() - 1);
    setFocus(kCardPart + slot);
    audition(slot);
}

void Browser::finish(bool keep) {
    if (!keep) {
        ctx_.change(param_, openedWith_);
        if (openedWithCustom_.active) ctx_.setCustom(param_, openedWithCustom_);
    }
    close();
    if (onClosed) onClosed(param_);
}

bool Browser::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    const int part = focusPart();
    const bool space = event.text == " ";
    const bool press = event.activates();
    if (event.key == ui::Key::kEscape) {
        finish(false);
    } else if (part < kCardPart) {
        if (event.key == ui::Key::kLeft || event.key == ui::Key::kRight)
            setFocus(
                std::clamp(part + (event.key == ui::Key::kLeft ? -1 : 1), 0, kFamilyCount - 1));
        else if (!press)
            return false;
        else {
            family_ = part;
            pageIndex_ = 0;
        }
    } else if (part >= kKeepPart) {
        if (!press) return false;
        finish(part == kKeepPart);
    } else {
        const int slot = part - kCardPart;
        switch (event.key) {
        case ui::Key::kLeft:
        case ui::Key::kRight:
            moveToCard(slot + (event.key == ui::Key::kLeft ? -1 : 1));
            break;
        case ui::Key::kUp:
        case ui::Key::kDown:
            moveToCard(slot + (event.key == ui::Key::kUp ? -3 : 3));
            break;
        case ui::Key::kEnter:
            audition(slot);
            finish(true);
            break;
        default:
            if (!space) return false;
            audition(slot);
        }
    }
    redraw();
    return true;
}

// The family tabs share the width between the margins, each pill followed by a gap.
ui::Rect Browser::tabBox(int family) const {
    const float u = ctx_.unit;
    const float tab = (width() - 32.0f * u) / float(kFamilyCount);
    return {16.0f * u + float(family) * tab, 52.0f * u, tab - kTabGap * u, 26.0f * u};
}

// A click in the gap after a pill or just above or below it still lands on the tab.
int Browser::tabAt(ui::Point p) const {
    const float u = ctx_.unit;
    for (int i = 0; i < kFamilyCount; ++i) {
        const ui::Rect box = tabBox(i);
        const ui::Rect reach{box.x, box.y - 2.0f * u, box.width + kTabGap * u,
                             box.height + 4.0f * u};
        if (reach.contains(p)) return i;
    }
    return -1;
}

ui::FocusOutline Browser::focusOutline(int part) const {
    const float u = ctx_.unit;
    if (part < kCardPart) return {tabBox(part), tabBox(part).height / 2.0f};
    if (part < kKeepPart) return {cell(part - kCardPart), 6.0f * u};
    const float x = width() - (part == kKeepPart ? 196.0f : 96.0f) * u;
    return {{x, 14.0f * u, 82.0f * u, 24.0f * u}, 12.0f * u};
}

std::string Browser::keyHint() const {
    const int part = focusPart();
    if (part < kCardPart) return "\u2190/\u2192 TABS   SPACE/ENTER SHOWS THE FAMILY   ESC CLOSES";
    if (part < kKeepPart) return "ARROWS AUDITION   ENTER KEEPS   ESC CLOSES";
    return part == kKeepPart ? "SPACE/ENTER KEEPS" : "SPACE/ENTER CLOSES";
}

void Browser::close() {
    setVisible(false);
}

Browser::Entries Browser::familyEntries() const {
    Entries entries;
    for (int i = 0; i < kLibrarySize; ++i)
        if (kLibrary[i].family == family_) entries.index[entries.count++] = i;
    return entries;
}

int Browser::pageCount() const {
    return std::max(1, (familyCount(family_) + kPerPage - 1) / kPerPage);
}

int Browser::current() const {
    return libraryIndex(ctx_.value(param_));
}

// The k-th cell of a page: three columns, six rows.
ui::Rect Browser::cell(int k) const {
    const float u = ctx_.unit;
    const float c = (width() - 52.0f * u) / 3.0f;
    const float r = (height() - 156.0f * u) / 6.0f;
    return {16.0f * u + float(k % 3) * (c + 10.0f * u), 92.0f * u + float(k / 3) * (r + 10.0f * u),
            c, r};
}

int Browser::slotAt(ui::Point p) const {
    for (int k = 0; k < slotsShown(); ++k)
        if (cell(k).contains(p)) return k;
    return -1;
}

int Browser::entryAt(ui::Point p) const {
    const int slot = slotAt(p);
    return slot < 0 ? -1 : familyEntries().index[pageIndex_ * kPerPage + slot];
}

int Browser::dotAt(ui::Point p) const {
    const float u = ctx_.unit;
    const int i = tabAt(p);
    if (i < 0) return -1;
    const float within = p.x - tabBox(i).x;
    return within > 5.0f * u && within < 21.0f * u ? i : -1;
}

void Browser::turnPage(int delta) {
    pageIndex_ = std::clamp(pageIndex_ + delta, 0, pageCount() - 1);
    redraw();
}

void Browser::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    canvas.setColor(kBackground);
    canvas.fill(0.0f, 0.0f, width(), height());
    drawHeader(canvas, u);
    drawTabs(canvas, u);

    const View& view = ctx_.view;
    EntryState state;
    state.running = view.running.load(std::memory_order_relaxed);
    state.position = view.position.load(std::memory_order_relaxed);
    state.tempo = view.tempo.load(std::memory_order_relaxed);
    state.rate = ctx_.params.rate();
    drewRunning_ = state.running;

    const Entries entries = familyEntries();
    const int now = current();
    for (int k = 0; k < kPerPage && pageIndex_ * kPerPage + k < entries.count; ++k) {
        const int index = entries.index[pageIndex_ * kPerPage + k];
        state.current = index == now;
        state.hovered = index == hoverCard_;
        drawEntry(canvas, kLibrary[index], index, cell(k), u, state, pattern_);
    }
}

void Browser::drawHeader(ui::Canvas& canvas, float u) {
    const float w = width();
    canvas.setColor(kInk);
    canvas.text(kParamDescs[param_].name, displayFont(20.0f * u), Justification::Left, 16.0f * u,
                12.0f * u, 300.0f * u, 28.0f * u);
    canvas.setColor(kDim);
    canvas.text("click to audition, double-click to keep. click a tab's dot: in or out of ROLL",
                monoFont(9.5f * u), Justification::Left, 180.0f * u, 20.0f * u, 490.0f * u,
                14.0f * u);

    if (familyCount(family_) > kPerPage) {
        const int pages = pageCount();
        auto button = [&](float x, bool enabled, float direction) {
            canvas.setColor(enabled ? kRule : kMuted);
            canvas.circleBorder(x, 13.0f * u, 26.0f * u, 1.2f * u);
            canvas.setColor(enabled ? kInk : kMuted);
            arrowHead(canvas, x + 13.0f * u - direction * 4.55f * u, 26.0f * u,
                      direction * 7.0f * u, 14.0f * u);
        };
        button(w - 326.0f * u, pageIndex_ > 0, 1.0f);
        button(w - 236.0f * u, pageIndex_ < pages - 1, -1.0f);
        char count[32];
        std::snprintf(count, sizeof count, "%d / %d", pageIndex_ + 1, pages);
        canvas.setColor(kInk);
        canvas.text(count, monoFont(10.0f * u), Justification::Centre, w - 300.0f * u, 14.0f * u,
                    64.0f * u, 24.0f * u);
    }

    canvas.setColor(kYellow);
    canvas.roundedRectangleBorder(w - 196.0f * u, 14.0f * u, 82.0f * u, 24.0f * u, 12.0f * u,
                                  1.3f * u);
    canvas.text("KEEP", monoFont(10.0f * u), Justification::Centre, w - 196.0f * u, 14.0f * u,
                82.0f * u, 24.0f * u);
    canvas.setColor(kRule);
    canvas.roundedRectangleBorder(w - 96.0f * u, 14.0f * u, 82.0f * u, 24.0f * u, 12.0f * u,
                                  1.3f * u);
    canvas.setColor(kDim);
    canvas.text("CLOSE", monoFont(10.0f * u), Justification::Centre, w - 96.0f * u, 14.0f * u,
                82.0f * u, 24.0f * u);
}

void Browser::drawTabs(ui::Canvas& canvas, float u) {
    const int mask = rollMask(ctx_);
    for (int i = 0; i < kFamilyCount; ++i) {
        const ui::Rect box = tabBox(i);
        const std::uint32_t labelColour = tabPill(canvas, box, i == family_, u);
        char label[32];
        std::snprintf(label, sizeof label, "%s %d", kFamilyNames[i], familyCount(i));
        canvas.setColor(labelColour);
        canvas.text(label, monoFont(10.0f * u), Justification::Left, box.x + 24.0f * u, box.y,
                    box.width - 24.0f * u, box.height);

        // The Roll styles dot, at the pill's left end.
        const float cx = box.x + box.height / 2.0f;
        const float cy = box.y + box.height / 2.0f;
        if (mask >> i & 1) {
            canvas.setColor(kTeal);
            canvas.circle(cx - 3.6f * u, cy - 3.6f * u, 7.2f * u);
        } else {
            canvas.setColor(kMuted);
            canvas.circleBorder(cx - 3.6f * u, cy - 3.6f * u, 7.2f * u, 1.2f * u);
        }
        if (i == hoverDot_) {
            canvas.setColor(kTeal);
            canvas.circleBorder(cx - 6.1f * u, cy - 6.1f * u, 12.2f * u, 1.2f * u);
        }
    }
}

// While the transport runs, the current entry's playhead moves every display frame; one more
// frame after it stops takes the playhead away.
void Browser::frameTick() {
    if (drewRunning_ || ctx_.view.running.load(std::memory_order_relaxed)) redraw();
}

void Browser::mouseMove(const ui::MouseEvent& event) {
    const int card = entryAt(event.position);
    const int dot = dotAt(event.position);
    if (card == hoverCard_ && dot == hoverDot_) return;
    hoverCard_ = card;
    hoverDot_ = dot;
    redraw();
}

// The header above the browser is not part of it: leaving for it clears the highlights.
void Browser::hoverChanged() {
    if (hovered()) return;
    hoverCard_ = -1;
    hoverDot_ = -1;
    redraw();
}

void Browser::mouseDown(const ui::MouseEvent& event) {
    const float u = ctx_.unit;
    const float w = width();
    const ui::Point p = event.position;
    if (p.y < 46.0f * u && p.x > w - 200.0f * u) {
        finish(p.x <= w - 100.0f * u); // KEEP, else CLOSE
        return;
    }
    if (p.y < 46.0f * u && familyCount(family_) > kPerPage && p.x > w - 330.0f * u &&
        p.x < w - 210.0f * u) {
        turnPage(p.x < w - 270.0f * u ? -1 : +1);
        return;
    }
    if (const int i = tabAt(p); i >= 0) {
        if (dotAt(p) == i) {
            const int mask = rollMask(ctx_);
            if (mask != 1 << i) ctx_.change(kParamRollStyles, mask ^ (1 << i));
        } else {
            family_ = i;
            pageIndex_ = 0;
            setFocus(i);
        }
        redraw();
        return;
    }
    const int slot = slotAt(p);
    if (slot < 0) return;
    setFocus(kCardPart + slot);
    audition(slot);
    if (event.repeatClickCount >= 2) finish(true);
}

void Browser::mouseWheel(const ui::MouseEvent& event) {
    if (familyCount(family_) <= kPerPage || event.wheelDeltaY == 0.0f) return;
    turnPage(event.wheelDeltaY > 0.0f ? -1 : +1);
}

void drawEntry(ui::Canvas& canvas, const Rudiment& entry, int index, ui::Rect cell, float unit,
               const EntryState& state, Pattern& work) {
    const float u = unit;
    const float c = cell.width;
    const float r = cell.height;
    if (state.current)
        canvas.setColor(kYellow);
    else
        canvas.setColor(state.hovered ? kTeal : kCellOutline);
    canvas.roundedRectangleBorder(cell.x, cell.y, c, r, 6.0f * u, state.current ? 1.6f * u : u);

    char name[160];
    std::snprintf(name, sizeof name, "%02d  %s", index + 1, entry.name);
    const ui::Font nameFont = displayFont(13.0f * u);
    canvas.setColor(state.current || state.hovered ? kInk : kDim);
    canvas.text(fit(name, nameFont, c - 120.0f * u), nameFont, Justification::Left,
                cell.x + 10.0f * u, cell.y + 6.0f * u, c - 20.0f * u, 18.0f * u);
    if (!entry.attested) {
        canvas.setColor(kDim);
        canvas.text("RECONSTRUCTED", monoFont(8.5f * u), Justification::Right, cell.x,
                    cell.y + 9.0f * u, c - 10.0f * u, 12.0f * u);
    }

    ParseError error;
    if (parse(entry.notation, work, error))
        work.perBeat = entry.perBeat;
    else
        work.length = 0;

    const float left = cell.x + 22.0f * u;
    const float area = c - 32.0f * u;
    Flash flash;
    if (state.current && state.running && work.length > 0) {
        const double loopBeats = work.length / (std::max(work.perBeat, 1) * state.rate);
        const float x =
            left + float(std::fmod(std::max(state.position, 0.0), loopBeats) / loopBeats) * area;
        canvas.setColor(kYellow);
        canvas.fill(x - u, cell.y + 30.0f * u, 2.0f * u, r - 40.0f * u);
        flash = flashBehind(x, float(area / loopBeats), state.tempo, u);
    }
    const float laneHeight = std::min((r - 44.0f * u) / float(lanesOf(work).count), 26.0f * u);
    drawLanes(canvas, work, {left, cell.y + 32.0f * u, area, laneHeight}, u, false, Ink{},
              !state.running, flash);
}

} // namespace plok::editor
