#include "editor/preset_browser.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/tab_pill.h"
#include "editor/look/text_fit.h"
#include "editor/look/upper_case.h"
#include "files/user_presets.h"
#include "ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

// Design units of the layout, the browser being 1000 wide.
constexpr float kTop = 52.0f;    // tabs, rows and the right pane start here
constexpr float kBottom = 72.0f; // and end this far above the bottom
constexpr float kTabX = 16.0f, kTabWidth = 180.0f, kTabPitch = 26.0f;
constexpr float kRowX = 212.0f, kRowWidth = 400.0f, kRowPitch = 36.0f, kRowHeight = 32.0f;
constexpr float kPaneX = 628.0f, kPaneWidth = 356.0f;
constexpr float kButtonWidth = 82.0f, kButtonHeight = 24.0f;
constexpr float kStrip =
    46.0f; // the strip of fields and questions starts this far above the bottom

bool sameKey(const PresetKey& a, const PresetKey& b) {
    return std::strcmp(a.category, b.category) == 0 && std::strcmp(a.name, b.name) == 0;
}

std::string quotedKey(const std::string& category, const std::string& name) {
    return "\"" + category + "/" + name + "\"";
}

} // namespace

PresetBrowser::PresetBrowser(Ctx& ctx, PresetCatalog& catalog, UndoList& undo)
    : ctx_(ctx), catalog_(catalog), undo_(undo), pane_(ctx, catalog), dialogue_(ctx, catalog) {
    setVisible(false);
    addChild(&pane_);
    addChild(&dialogue_);
    dialogue_.onMessage = [this](const std::string& text, bool isError) {
        isError ? fail(text) : tell(text);
    };
    dialogue_.onWritten = [this](const PresetKey& key) { written(key); };
    // The focus leaves the hiding dialogue for SAVE, where the browser's stops start again.
    dialogue_.onClosing = [this] {
        if (isVisible() && dialogue_.hasFocus()) setFocus(kSavePart);
    };
}

// ---- what is listed ----

std::vector<PresetBrowser::Row> PresetBrowser::rows() const {
    std::vector<Row> list;
    const auto& presets = catalog_.presets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].category == category_) list.push_back({int(i), -1});
    const auto& problems = catalog_.problems();
    for (std::size_t i = 0; i < problems.size(); ++i)
        if (problems[i].category == category_) list.push_back({-1, int(i)});
    return list;
}

int PresetBrowser::rowsPerPage() const {
    const float u = ctx_.unit;
    return std::max(1, int((height() - (kTop + kBottom - 4.0f) * u) / (kRowPitch * u)));
}

int PresetBrowser::pageCount() const {
    return std::max(1, (int(rows().size()) + rowsPerPage() - 1) / rowsPerPage());
}

int PresetBrowser::rowsShown() const {
    return std::clamp(int(rows().size()) - pageIndex_ * rowsPerPage(), 0, rowsPerPage());
}

int PresetBrowser::pointed() const {
    const std::vector<Row> list = rows();
    int row = hoverRow_;
    if (row < 0 && hasFocus() && focusPart() >= kRowPart && focusPart() < kTabPart)
        row = focusPart() - kRowPart;
    const int at = pageIndex_ * rowsPerPage() + row;
    if (row >= 0 && at < int(list.size())) return list[std::size_t(at)].preset;
    const int clicked = catalog_.indexOf(clicked_);
    return clicked >= 0 ? clicked : catalog_.indexOf(ctx_.preset);
}

int PresetBrowser::pointedProblem() const {
    int row = hoverRow_;
    if (row < 0 && hasFocus() && focusPart() >= kRowPart && focusPart() < kTabPart)
        row = focusPart() - kRowPart;
    const std::vector<Row> list = rows();
    const int at = pageIndex_ * rowsPerPage() + row;
    return row >= 0 && at < int(list.size()) ? list[std::size_t(at)].problem : -1;
}

int PresetBrowser::userTarget() const {
    for (const PresetKey* key : {&clicked_, &ctx_.preset}) {
        const int i = catalog_.indexOf(*key);
        if (i >= 0 && !catalog_.presets()[std::size_t(i)].factory) return i;
    }
    return -1;
}

// ---- opening and closing ----

void PresetBrowser::open() {
    for (std::uint32_t id = 0; id < kParamCount; ++id)
        openedWith_->values[id] = ctx_.value(id);
    openedWith_->customs = ctx_.customs;
    openedKey_ = ctx_.preset;
    clicked_ = {};
    message_.clear();
    hoverRow_ = hoverButton_ = -1;
    dialogue_.cancel();
    const int loaded = catalog_.indexOf(ctx_.preset);
    const std::vector<std::string>& categories = catalog_.categories();
    showCategory(loaded >= 0          ? catalog_.presets()[std::size_t(loaded)].category
                 : categories.empty() ? std::string()
                                      : categories.front(),
                 0);
    setVisible(true);
    const std::vector<Row> list = rows();
    const auto at = std::find_if(list.begin(), list.end(), [&](const Row& row) {
        return row.preset == loaded && loaded >= 0;
    });
    if (at != list.end()) {
        const int index = int(at - list.begin());
        pageIndex_ = index / rowsPerPage();
        setFocus(kRowPart + index % rowsPerPage());
    } else {
        const auto tab = std::find(categories.begin(), categories.end(), category_);
        setFocus(kTabPart + int(tab - categories.begin()));
    }
    redraw();
}

void PresetBrowser::close() {
    dialogue_.cancel();
    setVisible(false);
}

void PresetBrowser::finish(bool keep) {
    if (!keep)
        ctx_.load(*openedWith_, openedKey_);
    else if (!ctx_.holds(*openedWith_) || !sameKey(ctx_.preset, openedKey_))
        undo_.push(*openedWith_, openedKey_);
    close();
    if (onClosed) onClosed();
}

void PresetBrowser::catalogChanged() {
    const std::vector<std::string>& categories = catalog_.categories();
    if (std::find(categories.begin(), categories.end(), category_) == categories.end())
        category_ = categories.empty() ? std::string() : categories.front();
    pageIndex_ = std::clamp(pageIndex_, 0, pageCount() - 1);
    hoverRow_ = -1;
    redraw();
}

void PresetBrowser::showCategory(const std::string& category, int page) {
    category_ = category;
    pageIndex_ = std::clamp(page, 0, pageCount() - 1);
    hoverRow_ = -1;
    dialogue_.pickCategory(category);
    redraw();
}

// ---- auditioning ----

// A file that is no preset is never loaded: its row says why.
void PresetBrowser::audition(int k) {
    const std::vector<Row> list = rows();
    const int at = pageIndex_ * rowsPerPage() + k;
    if (k < 0 || at >= int(list.size())) return;
    const Row row = list[std::size_t(at)];
    if (row.problem >= 0) {
        const files::UserPresetFile& file = catalog_.problems()[std::size_t(row.problem)];
        fail(quotedKey(file.category, file.name) + " is not loaded: " + file.problem);
        return;
    }
    if (!catalog_.load(row.preset, ctx_)) return;
    clicked_ = PresetCatalog::keyOf(catalog_.presets()[std::size_t(row.preset)]);
    tell({});
}

// Past the first or the last row of the page, the page turns (when there is one more).
void PresetBrowser::moveToRow(int k) {
    if (k >= rowsShown() && pageIndex_ < pageCount() - 1) {
        ++pageIndex_;
        k = 0;
    } else if (k < 0 && pageIndex_ > 0) {
        --pageIndex_;
        k = rowsPerPage() - 1;
    }
    k = std::clamp(k, 0, std::max(rowsShown() - 1, 0));
    if (rowsShown() == 0) return;
    setFocus(kRowPart + k);
    audition(k);
}

// ---- saving, renaming, deleting ----

// The dialogue saved or renamed a preset as key, or deleted one (key empty).
void PresetBrowser::written(const PresetKey& key) {
    clicked_ = key;
    catalog_.rescan();
    if (key.name[0]) showCategory(key.category, 0);
}

void PresetBrowser::fail(const std::string& why) {
    message_ = why;
    messageIsError_ = true;
    redraw();
}

void PresetBrowser::tell(const std::string& what) {
    message_ = what;
    messageIsError_ = false;
    redraw();
}

// ---- buttons and keys ----

void PresetBrowser::press(int part) {
    switch (part) {
    case kSavePart:
        dialogue_.startSave(category_);
        break;
    case kRenamePart:
    case kDeletePart: {
        const int target = userTarget();
        const char* verb = part == kRenamePart ? "renamed" : "deleted";
        if (target < 0)
            return fail(std::string("only a user preset can be ") + verb + ": click one first");
        const files::PresetListing& listing = catalog_.presets()[std::size_t(target)];
        part == kRenamePart ? dialogue_.startRename(listing) : dialogue_.startDelete(listing);
        break;
    }
    case kKeepPart:
    case kClosePart:
        finish(part == kKeepPart);
        break;
    default:
        break;
    }
}

std::vector<int> PresetBrowser::focusParts() const {
    std::vector<int> parts;
    for (int i = 0; i < int(catalog_.categories().size()); ++i)
        parts.push_back(kTabPart + i);
    for (int k = 0; k < rowsShown(); ++k)
        parts.push_back(kRowPart + k);
    for (int part : {kSavePart, kRenamePart, kDeletePart, kKeepPart, kClosePart})
        parts.push_back(part);
    return parts;
}

bool PresetBrowser::keyDown(const ui::KeyEvent& event) {
    if (!hasFocus() || event.control) return false;
    const int part = focusPart();
    const bool up = event.key == ui::Key::kUp, down = event.key == ui::Key::kDown;
    if (event.key == ui::Key::kEscape) {
        finish(false);
    } else if (part >= kTabPart) {
        const int count = int(catalog_.categories().size());
        if (up || down)
            setFocus(kTabPart + std::clamp(part - kTabPart + (up ? -1 : 1), 0, count - 1));
        else if (!event.activates())
            return false;
        else if (part - kTabPart < count)
            showCategory(catalog_.categories()[std::size_t(part - kTabPart)], 0);
    } else if (part >= kRowPart) {
        if (up || down)
            moveToRow(part - kRowPart + (up ? -1 : 1));
        else if (event.key == ui::Key::kEnter) {
            audition(part - kRowPart);
            if (messageIsError_) return true; // a file that is no preset: nothing to keep
            finish(true);
        } else if (event.text == " ")
            audition(part - kRowPart);
        else
            return false;
    } else if (event.activates()) {
        press(part);
    } else {
        return false;
    }
    redraw();
    return true;
}

ui::FocusOutline PresetBrowser::focusOutline(int part) const {
    const float u = ctx_.unit;
    if (part >= kTabPart) return {tabBox(part - kTabPart), tabBox(0).height / 2.0f};
    if (part >= kRowPart) return {rowBox(part - kRowPart), 6.0f * u};
    return {buttonBox(part), 12.0f * u};
}

std::string PresetBrowser::keyHint() const {
    const int part = focusPart();
    if (part >= kTabPart) return "\u2191/\u2193 CATEGORIES   SPACE/ENTER SHOWS ONE   ESC CLOSES";
    if (part >= kRowPart) return "\u2191/\u2193 AUDITION   ENTER KEEPS   ESC CLOSES";
    return "SPACE/ENTER PRESSES   ESC CLOSES";
}

// ---- geometry ----

ui::Rect PresetBrowser::tabBox(int i) const {
    const float u = ctx_.unit;
    const int count = std::max<int>(1, int(catalog_.categories().size()));
    const float pitch = std::min(kTabPitch * u, (height() - (kTop + kBottom) * u) / float(count));
    return {kTabX * u, kTop * u + float(i) * pitch, kTabWidth * u, pitch - 4.0f * u};
}

ui::Rect PresetBrowser::rowBox(int k) const {
    const float u = ctx_.unit;
    return {kRowX * u, (kTop + float(k) * kRowPitch) * u, kRowWidth * u, kRowHeight * u};
}

ui::Rect PresetBrowser::buttonBox(int part) const {
    const float u = ctx_.unit;
    const float w = width();
    static constexpr float kFromRight[5] = {296.0f, 396.0f, 496.0f, 196.0f, 96.0f};
    return {w - kFromRight[part] * u, 14.0f * u, kButtonWidth * u, kButtonHeight * u};
}

int PresetBrowser::rowAt(ui::Point p) const {
    for (int k = 0; k < rowsShown(); ++k)
        if (rowBox(k).contains(p)) return k;
    return -1;
}

int PresetBrowser::tabAt(ui::Point p) const {
    for (int i = 0; i < int(catalog_.categories().size()); ++i)
        if (tabBox(i).contains(p)) return i;
    return -1;
}

int PresetBrowser::buttonAt(ui::Point p) const {
    if (asks()) return -1;
    for (int part = kSavePart; part <= kClosePart; ++part)
        if (buttonBox(part).contains(p)) return part;
    return -1;
}

void PresetBrowser::resized() {
    const float u = ctx_.unit;
    pane_.setBounds(kPaneX * u, kTop * u, kPaneWidth * u, height() - (kTop + kBottom) * u);
    dialogue_.setBounds(0.0f, height() - kStrip * u, width(), kStrip * u);
}

// ---- the mouse ----

void PresetBrowser::mouseMove(const ui::MouseEvent& event) {
    const int row = asks() ? -1 : rowAt(event.position);
    const int button = buttonAt(event.position);
    if (row == hoverRow_ && button == hoverButton_) return;
    hoverRow_ = row;
    hoverButton_ = button;
    redraw();
}

void PresetBrowser::hoverChanged() {
    if (hovered()) return;
    hoverRow_ = hoverButton_ = -1;
    redraw();
}

void PresetBrowser::mouseDown(const ui::MouseEvent& event) {
    const ui::Point p = event.position;
    if (const int button = buttonAt(p); button >= 0) {
        setFocus(button);
        press(button);
        return;
    }
    if (const int tab = tabAt(p); tab >= 0) {
        if (!asks()) setFocus(kTabPart + tab);
        showCategory(catalog_.categories()[std::size_t(tab)], 0);
        return;
    }
    if (asks()) return;
    const int row = rowAt(p);
    if (row < 0) return;
    setFocus(kRowPart + row);
    audition(row);
    if (event.repeatClickCount >= 2 && !messageIsError_) finish(true);
}

void PresetBrowser::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY == 0.0f || asks()) return;
    pageIndex_ = std::clamp(pageIndex_ + (event.wheelDeltaY > 0.0f ? -1 : 1), 0, pageCount() - 1);
    hoverRow_ = -1;
    redraw();
}

// ---- drawing ----

void PresetBrowser::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    canvas.setColor(kBackground);
    canvas.fill(0.0f, 0.0f, width(), height());
    drawHeader(canvas, u);
    drawTabs(canvas, u);
    drawRows(canvas, u);
    pane_.show(pointed(), pointedProblem()); // drawn after this, as a child
    drawStrip(canvas, u);
}

void PresetBrowser::drawButton(ui::Canvas& canvas, int part, const char* text, std::uint32_t colour,
                               float u) {
    const ui::Rect box = buttonBox(part);
    const bool hot = hoverButton_ == part && colour != kMuted;
    canvas.setColor(hot ? kTeal : colour == kDim ? kRule : colour);
    canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, 12.0f * u, 1.3f * u);
    canvas.setColor(hot ? kTeal : colour);
    canvas.text(text, monoFont(10.0f * u), Justification::Centre, box.x, box.y, box.width,
                box.height);
}

void PresetBrowser::drawHeader(ui::Canvas& canvas, float u) {
    canvas.setColor(kInk);
    canvas.text("Presets", displayFont(20.0f * u), Justification::Left, 16.0f * u, 12.0f * u,
                100.0f * u, 28.0f * u);
    canvas.setColor(kDim);
    canvas.text(
        fit("click to audition, double-click to keep", monoFont(9.5f * u), width() - 616.0f * u),
        monoFont(9.5f * u), Justification::Left, 110.0f * u, 20.0f * u, width() - 616.0f * u,
        14.0f * u);
    const bool browsing = !asks();
    const bool user = userTarget() >= 0;
    drawButton(canvas, kDeletePart, "DELETE", browsing && user ? kDim : kMuted, u);
    drawButton(canvas, kRenamePart, "RENAME", browsing && user ? kDim : kMuted, u);
    drawButton(canvas, kSavePart, "SAVE", browsing ? kDim : kMuted, u);
    drawButton(canvas, kKeepPart, "KEEP", browsing ? kYellow : kMuted, u);
    drawButton(canvas, kClosePart, "CLOSE", browsing ? kDim : kMuted, u);
}

void PresetBrowser::drawTabs(ui::Canvas& canvas, float u) {
    const std::vector<std::string>& categories = catalog_.categories();
    for (int i = 0; i < int(categories.size()); ++i) {
        const ui::Rect box = tabBox(i);
        const bool shown = categories[std::size_t(i)] == category_;
        const std::uint32_t labelColour = tabPill(canvas, box, shown, u);
        int count = 0;
        for (const files::PresetListing& listing : catalog_.presets())
            count += listing.category == categories[std::size_t(i)];
        const ui::Font font = monoFont(std::min(9.5f * u, box.height * 0.45f));
        char number[16];
        std::snprintf(number, sizeof number, " %d", count);
        const float numberWidth = font.nativeStringWidth(number);
        const float room = box.width - 24.0f * u - numberWidth;
        canvas.setColor(labelColour);
        canvas.text(fit(upperCase(categories[std::size_t(i)]), font, room) + number, font,
                    Justification::Left, box.x + 12.0f * u, box.y, box.width - 20.0f * u,
                    box.height);
    }
}

void PresetBrowser::drawRows(ui::Canvas& canvas, float u) {
    const std::vector<Row> list = rows();
    const ui::Font name = displayFont(13.0f * u);
    const ui::Font small = monoFont(8.5f * u);
    for (int k = 0; k < rowsShown(); ++k) {
        const Row row = list[std::size_t(pageIndex_ * rowsPerPage() + k)];
        const ui::Rect box = rowBox(k);
        const bool hovered = k == hoverRow_;
        if (row.problem >= 0) {
            const files::UserPresetFile& file = catalog_.problems()[std::size_t(row.problem)];
            canvas.setColor(hovered ? kTeal : kLine);
            canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, 6.0f * u, u);
            canvas.setColor(kMuted);
            canvas.text(fit(file.name, name, 120.0f * u), name, Justification::Left,
                        box.x + 10.0f * u, box.y, 120.0f * u, box.height);
            canvas.setColor(kError);
            canvas.text(fit(file.problem, small, box.width - 150.0f * u), small,
                        Justification::Right, box.x, box.y, box.width - 10.0f * u, box.height);
            continue;
        }
        const files::PresetListing& listing = catalog_.presets()[std::size_t(row.preset)];
        const bool loaded = sameKey(PresetCatalog::keyOf(listing), ctx_.preset);
        canvas.setColor(loaded ? kYellow : hovered ? kTeal : kCellOutline);
        canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, 6.0f * u,
                                      loaded ? 1.6f * u : u);
        canvas.setColor(loaded || hovered ? kInk : kDim);
        canvas.text(fit(listing.name, name, box.width - 90.0f * u), name, Justification::Left,
                    box.x + 10.0f * u, box.y, box.width - 90.0f * u, box.height);
        // A preset whose text did not load as written is marked; the pane says which lines.
        const bool noted = !listing.notes.empty();
        canvas.setColor(listing.factory ? kDim : noted ? kError : kTeal);
        canvas.text(listing.factory ? "FACTORY"
                    : noted         ? "! USER"
                                    : "USER",
                    small, Justification::Right, box.x, box.y, box.width - 10.0f * u, box.height);
    }
    if (list.empty()) {
        canvas.setColor(kDim);
        canvas.text("No presets here yet: SAVE keeps what plays as one.", monoFont(9.5f * u),
                    Justification::Left, kRowX * u, kTop * u, kRowWidth * u, 20.0f * u);
    }
    if (pageCount() > 1) {
        char pages[48];
        std::snprintf(pages, sizeof pages, "PAGE %d / %d  (WHEEL)", pageIndex_ + 1, pageCount());
        canvas.setColor(kDim);
        canvas.text(pages, small, Justification::Right, kRowX * u, height() - 66.0f * u,
                    kRowWidth * u, 14.0f * u);
    }
}

void PresetBrowser::drawStrip(ui::Canvas& canvas, float u) {
    const float w = width();
    const float y = height() - kStrip * u;
    if (!message_.empty()) {
        const ui::Font font = monoFont(9.5f * u);
        canvas.setColor(messageIsError_ ? kError : kTeal);
        canvas.text(fit(message_, font, w - 260.0f * u), font, Justification::Left, 16.0f * u,
                    height() - 66.0f * u, w - 260.0f * u, 14.0f * u);
    }
    if (asks()) return; // the dialogue draws the strip
    const ui::Font label = monoFont(9.5f * u);
    const std::string folder = catalog_.folder().empty()
                                   ? std::string("no folder for user presets")
                                   : "user presets: " + catalog_.folder().string();
    canvas.setColor(kDim);
    canvas.text(fit(folder, label, w - 32.0f * u), label, Justification::Left, 16.0f * u, y,
                w - 32.0f * u, 30.0f * u);
}

} // namespace plok::editor
