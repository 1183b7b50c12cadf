#include "editor/preset_browser.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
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
    : ctx_(ctx), catalog_(catalog), undo_(undo), pane_(ctx, catalog) {
    setVisible(false);
    addChild(&pane_);
    for (TextField* field : {&nameField_, &categoryField_}) {
        addChild(field);
        field->setVisible(false);
        field->showsNotation = false;
        field->setMaximumLength(kPresetNameMax);
        field->onEnter = [this] { answer(true); };
        field->onEscape = [this] { backToBrowsing(); };
        field->onNote = [this](const std::string& note) { fail(note); };
    }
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
    backToBrowsing();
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
    backToBrowsing();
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
    if (mode_ == Mode::kSave || mode_ == Mode::kRename) categoryField_.setText(category);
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

void PresetBrowser::startNaming(Mode mode) {
    std::string name, category = category_;
    if (mode == Mode::kRename) {
        const int target = userTarget();
        if (target < 0) return fail("only a user preset can be renamed: click one first");
        const files::PresetListing& listing = catalog_.presets()[std::size_t(target)];
        targetCategory_ = listing.category;
        targetName_ = listing.name;
        name = listing.name;
        category = listing.category;
    } else if (catalog_.folder().empty()) {
        return fail("cannot save: no folder for presets (set XDG_DATA_HOME or HOME)");
    } else {
        name = ctx_.preset.name[0] ? ctx_.preset.name : "My preset";
    }
    mode_ = mode;
    message_.clear();
    setFocus(kYesPart);
    for (TextField* field : {&categoryField_, &nameField_}) {
        field->setVisible(true);
        field->setErrorOffset(-1);
    }
    categoryField_.open(category);
    nameField_.open(name);
    redraw();
}

void PresetBrowser::hideFields() {
    for (TextField* field : {&nameField_, &categoryField_}) {
        field->close();
        field->setVisible(false);
    }
}

void PresetBrowser::backToBrowsing() {
    mode_ = Mode::kBrowse;
    hideFields();
    if (isVisible() && hasFocus() && focusPart() >= kYesPart && focusPart() < kRowPart)
        setFocus(kSavePart);
    redraw();
}

// Names that break a rule are refused with the rule, before anything is written.
void PresetBrowser::answer(bool yes) {
    const Mode mode = mode_;
    if (!yes) {
        if (mode == Mode::kReplace) { // back to the names, to choose another
            startNaming(Mode::kSave);
            nameField_.open(targetName_);
            categoryField_.setText(targetCategory_);
        } else {
            backToBrowsing();
        }
        return;
    }
    if (mode == Mode::kSave || mode == Mode::kRename) {
        newName_ = nameField_.text();
        newCategory_ = categoryField_.text();
        const char* what = mode == Mode::kSave ? "cannot save: " : "cannot rename: ";
        if (const char* why = presetNameError(newName_.data(), newName_.size()))
            return fail(std::string(what) + why);
        if (const char* why = presetNameError(newCategory_.data(), newCategory_.size()))
            return fail(std::string(what) + "the category: " + why);
        if (mode == Mode::kSave) return saveNamed(false);
        if (newName_ == targetName_ && newCategory_ == targetCategory_) return backToBrowsing();
        hideFields();
        mode_ = Mode::kConfirmRename;
        setFocus(kNoPart);
    } else if (mode == Mode::kReplace) {
        saveNamed(true);
    } else if (mode == Mode::kConfirmRename) {
        renameNamed();
    } else if (mode == Mode::kConfirmDelete) {
        deleteTarget();
    }
    redraw();
}

void PresetBrowser::saveNamed(bool replace) {
    if (replace) {
        newCategory_ = targetCategory_;
        newName_ = targetName_;
    }
    std::string text(kPresetTextCapacity, '\0');
    text.resize(writePreset(ctx_.params, ctx_.customs, "", text.data(), text.size()));
    if (text.empty()) return fail("cannot save: the preset does not fit in a preset file");
    std::string reason;
    const files::SaveResult result =
        files::saveUserPreset(catalog_.folder(), newCategory_, newName_, text, replace, reason);
    if (result == files::SaveResult::exists) {
        targetCategory_ = newCategory_;
        targetName_ = newName_;
        hideFields();
        mode_ = Mode::kReplace;
        setFocus(kNoPart);
        redraw();
        return;
    }
    if (result == files::SaveResult::failed) return fail("cannot save: " + reason);
    PresetKey key;
    makePresetKey(newCategory_.data(), newCategory_.size(), newName_.data(), newName_.size(), key);
    ctx_.setPreset(key);
    clicked_ = key;
    backToBrowsing();
    tell("saved " + quotedKey(newCategory_, newName_));
    catalog_.rescan();
    showCategory(newCategory_, 0);
}

void PresetBrowser::renameNamed() {
    std::string reason;
    if (!files::renameUserPreset(catalog_.folder(), targetCategory_, targetName_, newCategory_,
                                 newName_, reason)) {
        backToBrowsing();
        return fail("cannot rename: " + reason);
    }
    PresetKey renamed;
    makePresetKey(newCategory_.data(), newCategory_.size(), newName_.data(), newName_.size(),
                  renamed);
    if (ctx_.preset.category == targetCategory_ && ctx_.preset.name == targetName_)
        ctx_.setPreset(renamed);
    clicked_ = renamed;
    backToBrowsing();
    tell("renamed " + quotedKey(targetCategory_, targetName_) + " to " +
         quotedKey(newCategory_, newName_));
    catalog_.rescan();
    showCategory(newCategory_, 0);
}

void PresetBrowser::deleteTarget() {
    std::string reason;
    backToBrowsing();
    if (!files::deleteUserPreset(catalog_.folder(), targetCategory_, targetName_, reason))
        return fail("cannot delete: " + reason);
    clicked_ = {};
    tell("deleted " + quotedKey(targetCategory_, targetName_));
    catalog_.rescan();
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

std::string PresetBrowser::question() const {
    switch (mode_) {
    case Mode::kReplace:
        return "A PRESET " + quotedKey(targetCategory_, targetName_) + " EXISTS. REPLACE IT?";
    case Mode::kConfirmRename:
        return "RENAME " + quotedKey(targetCategory_, targetName_) + " TO " +
               quotedKey(newCategory_, newName_) + "?";
    case Mode::kConfirmDelete:
        return "DELETE " + quotedKey(targetCategory_, targetName_) + "? IT CANNOT BE UNDONE.";
    default:
        return {};
    }
}

// ---- buttons and keys ----

void PresetBrowser::press(int part) {
    switch (part) {
    case kSavePart:
        startNaming(Mode::kSave);
        break;
    case kRenamePart:
        startNaming(Mode::kRename);
        break;
    case kDeletePart: {
        const int target = userTarget();
        if (target < 0) return fail("only a user preset can be deleted: click one first");
        targetCategory_ = catalog_.presets()[std::size_t(target)].category;
        targetName_ = catalog_.presets()[std::size_t(target)].name;
        mode_ = Mode::kConfirmDelete;
        setFocus(kNoPart);
        redraw();
        break;
    }
    case kKeepPart:
    case kClosePart:
        finish(part == kKeepPart);
        break;
    case kYesPart:
    case kNoPart:
        answer(part == kYesPart);
        break;
    default:
        break;
    }
}

std::vector<int> PresetBrowser::focusParts() const {
    if (mode_ != Mode::kBrowse) return {kYesPart, kNoPart};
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
    const bool typing = nameField_.hasKeyboard() || categoryField_.hasKeyboard();
    if ((!hasFocus() && !typing) || event.control) return false;
    const int part = focusPart();
    const bool up = event.key == ui::Key::kUp, down = event.key == ui::Key::kDown;
    if (event.key == ui::Key::kEscape) {
        if (mode_ == Mode::kBrowse)
            finish(false);
        else
            answer(false);
    } else if (typing && event.key == ui::Key::kTab) {
        TextField& other = nameField_.hasKeyboard() ? categoryField_ : nameField_;
        other.open(other.text());
    } else if (mode_ != Mode::kBrowse) {
        if (event.key == ui::Key::kLeft || event.key == ui::Key::kRight)
            setFocus(event.key == ui::Key::kLeft ? kYesPart : kNoPart);
        else if (!event.activates())
            return false;
        else
            press(part == kYesPart ? kYesPart : kNoPart);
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
    if (mode_ == Mode::kSave || mode_ == Mode::kRename)
        return "TAB NAME/CATEGORY   ENTER " +
               std::string(mode_ == Mode::kSave ? "SAVES" : "RENAMES") + "   ESC CANCELS";
    if (mode_ != Mode::kBrowse) return "\u2190/\u2192 CHOOSE   SPACE/ENTER ANSWERS   ESC CANCELS";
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
    if (part == kYesPart || part == kNoPart)
        return {w - (part == kYesPart ? 196.0f : 96.0f) * u, height() - (kStrip - 3.0f) * u,
                kButtonWidth * u, kButtonHeight * u};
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
    if (mode_ != Mode::kBrowse) {
        for (int part : {kYesPart, kNoPart})
            if (buttonBox(part).contains(p)) return part;
        return -1;
    }
    for (int part = kSavePart; part <= kClosePart; ++part)
        if (buttonBox(part).contains(p)) return part;
    return -1;
}

void PresetBrowser::resized() {
    const float u = ctx_.unit;
    pane_.setBounds(kPaneX * u, kTop * u, kPaneWidth * u, height() - (kTop + kBottom) * u);
    const float y = height() - (kStrip - 5.0f) * u;
    nameField_.setBounds(62.0f * u, y, 300.0f * u, 20.0f * u);
    categoryField_.setBounds(462.0f * u, y, 240.0f * u, 20.0f * u);
}

// ---- the mouse ----

void PresetBrowser::mouseMove(const ui::MouseEvent& event) {
    const int row = mode_ == Mode::kBrowse ? rowAt(event.position) : -1;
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
        if (mode_ == Mode::kBrowse) setFocus(kTabPart + tab);
        showCategory(catalog_.categories()[std::size_t(tab)], 0);
        return;
    }
    if (mode_ != Mode::kBrowse) return;
    const int row = rowAt(p);
    if (row < 0) return;
    setFocus(kRowPart + row);
    audition(row);
    if (event.repeatClickCount >= 2 && !messageIsError_) finish(true);
}

void PresetBrowser::mouseWheel(const ui::MouseEvent& event) {
    if (event.wheelDeltaY == 0.0f || mode_ != Mode::kBrowse) return;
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
    const bool browsing = mode_ == Mode::kBrowse;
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
        if (shown) {
            canvas.setColor(kInk);
            canvas.roundedRectangle(box.x, box.y, box.width, box.height, box.height / 2.0f);
        } else {
            canvas.setColor(kRule);
            canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, box.height / 2.0f,
                                          1.2f * u);
        }
        int count = 0;
        for (const files::PresetListing& listing : catalog_.presets())
            count += listing.category == categories[std::size_t(i)];
        const ui::Font font = monoFont(std::min(9.5f * u, box.height * 0.45f));
        char number[16];
        std::snprintf(number, sizeof number, " %d", count);
        const float numberWidth = font.nativeStringWidth(number);
        const float room = box.width - 24.0f * u - numberWidth;
        canvas.setColor(shown ? kOnAccent : kDim);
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
    const ui::Font label = monoFont(9.5f * u);
    canvas.setColor(kDim);
    switch (mode_) {
    case Mode::kBrowse: {
        const std::string folder = catalog_.folder().empty()
                                       ? std::string("no folder for user presets")
                                       : "user presets: " + catalog_.folder().string();
        canvas.text(fit(folder, label, w - 32.0f * u), label, Justification::Left, 16.0f * u, y,
                    w - 32.0f * u, 30.0f * u);
        return;
    }
    case Mode::kSave:
    case Mode::kRename:
        canvas.text("NAME", label, Justification::Left, 16.0f * u, y, 44.0f * u, 30.0f * u);
        canvas.text("CATEGORY", label, Justification::Left, 376.0f * u, y, 84.0f * u, 30.0f * u);
        canvas.text("a tab picks one", monoFont(8.5f * u), Justification::Left, 712.0f * u, y,
                    90.0f * u, 30.0f * u);
        drawButton(canvas, kYesPart, mode_ == Mode::kSave ? "SAVE" : "RENAME", kYellow, u);
        drawButton(canvas, kNoPart, "CANCEL", kDim, u);
        return;
    default:
        canvas.setColor(kInk);
        canvas.text(fit(question(), monoFont(10.0f * u), w - 232.0f * u), monoFont(10.0f * u),
                    Justification::Left, 16.0f * u, y, w - 232.0f * u, 30.0f * u);
        drawButton(canvas, kYesPart, "YES", kYellow, u);
        drawButton(canvas, kNoPart, "NO", kDim, u);
    }
}

} // namespace plok::editor
