#include "editor/preset_dialogue.h"

#include "editor/look/fonts.h"
#include "editor/look/palette.h"
#include "editor/look/text_fit.h"
#include "files/user_presets.h"
#include "ui/canvas.h"

namespace plok::editor {
namespace {

using namespace look;
using ui::Justification;

// Design units of the strip, the browser being 1000 wide.
constexpr float kButtonWidth = 82.0f, kButtonHeight = 24.0f;

std::string quotedKey(const std::string& category, const std::string& name) {
    return "\"" + category + "/" + name + "\"";
}

PresetKey keyOf(const std::string& category, const std::string& name) {
    PresetKey key;
    makePresetKey(category.data(), category.size(), name.data(), name.size(), key);
    return key;
}

} // namespace

PresetDialogue::PresetDialogue(Ctx& ctx, PresetCatalog& catalog) : ctx_(ctx), catalog_(catalog) {
    setVisible(false);
    for (TextField* field : {&nameField_, &categoryField_, &aboutField_}) {
        addChild(field);
        field->setVisible(false);
        field->showsNotation = false;
        field->setMaximumLength(field == &aboutField_ ? kPresetAboutMax : kPresetNameMax);
        field->onEnter = [this] { answer(true); };
        field->onEscape = [this] { cancel(); };
        field->onNote = [this](const std::string& note) { fail(note); };
    }
}

// ---- asking ----

// Saving over one's own loaded preset keeps its description unless it is typed anew.
void PresetDialogue::startSave(const std::string& category) {
    if (catalog_.folder().empty())
        return fail("cannot save: no folder for presets (set XDG_DATA_HOME or HOME)");
    const int loaded = catalog_.indexOf(ctx_.preset);
    const bool own = loaded >= 0 && !catalog_.presets()[std::size_t(loaded)].factory;
    openFields(Mode::kSave, ctx_.preset.name[0] ? ctx_.preset.name : "My preset", category,
               own ? catalog_.presets()[std::size_t(loaded)].about : std::string());
}

void PresetDialogue::startRename(const files::PresetListing& target) {
    targetCategory_ = target.category;
    targetName_ = target.name;
    openFields(Mode::kRename, target.name, target.category, {});
}

void PresetDialogue::startDelete(const files::PresetListing& target) {
    targetCategory_ = target.category;
    targetName_ = target.name;
    ask(Mode::kConfirmDelete);
}

void PresetDialogue::openFields(Mode mode, const std::string& name, const std::string& category,
                                const std::string& about) {
    mode_ = mode;
    tell("a click on a category takes its name");
    setVisible(true);
    setFocus(kYesPart);
    for (TextField* field : {&categoryField_, &nameField_, &aboutField_}) {
        field->setVisible(field != &aboutField_ || mode == Mode::kSave);
        field->setErrorOffset(-1);
    }
    aboutField_.setText(about);
    categoryField_.open(category);
    nameField_.open(name);
    redraw();
}

// A question: the safe answer, NO, has the focus.
void PresetDialogue::ask(Mode mode) {
    hideFields();
    mode_ = mode;
    setVisible(true);
    setFocus(kNoPart);
    redraw();
}

void PresetDialogue::pickCategory(const std::string& category) {
    if (isNaming()) categoryField_.setText(category);
}

void PresetDialogue::hideFields() {
    for (TextField* field : {&nameField_, &categoryField_, &aboutField_}) {
        field->close();
        field->setVisible(false);
    }
}

void PresetDialogue::cancel() {
    if (mode_ == Mode::kHidden) return;
    if (onClosing) onClosing();
    mode_ = Mode::kHidden;
    hideFields();
    setVisible(false);
}

std::string PresetDialogue::question() const {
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

// ---- answering ----

// Names that break a rule are refused with the rule, before anything is written.
void PresetDialogue::answer(bool yes) {
    const Mode mode = mode_;
    if (!yes) {
        if (mode == Mode::kReplace) // back to the names, to choose another
            openFields(Mode::kSave, targetName_, targetCategory_, newAbout_);
        else
            cancel();
        return;
    }
    if (isNaming()) {
        newName_ = nameField_.text();
        newCategory_ = categoryField_.text();
        newAbout_ = aboutField_.text();
        const std::string what = mode == Mode::kSave ? "cannot save: " : "cannot rename: ";
        if (const char* why = presetNameError(newName_.data(), newName_.size()))
            return fail(what + why);
        if (const char* why = presetNameError(newCategory_.data(), newCategory_.size()))
            return fail(what + "the category: " + why);
        // A factory preset's name would hide the user's preset: the next free one is offered.
        if (const std::string clash = files::factoryNameProblem(newCategory_, newName_);
            !clash.empty()) {
            const std::string free =
                files::freePresetName(catalog_.folder(), newCategory_, newName_);
            nameField_.open(free);
            return fail(what + clash + ": \"" + free + "\" is free");
        }
        if (mode == Mode::kSave && newAbout_.size() > kPresetAboutMax)
            return fail(what + "the description is longer than 200 bytes");
        if (mode == Mode::kSave) return saveNamed(false);
        if (newName_ == targetName_ && newCategory_ == targetCategory_) return cancel();
        ask(Mode::kConfirmRename);
    } else if (mode == Mode::kReplace) {
        saveNamed(true);
    } else if (mode == Mode::kConfirmRename) {
        renameNamed();
    } else if (mode == Mode::kConfirmDelete) {
        deleteTarget();
    }
    redraw();
}

void PresetDialogue::saveNamed(bool replace) {
    if (replace) {
        newCategory_ = targetCategory_;
        newName_ = targetName_;
    }
    std::string text(kPresetTextCapacity, '\0');
    text.resize(
        writePreset(ctx_.params, ctx_.customs, newAbout_.c_str(), text.data(), text.size()));
    if (text.empty()) return fail("cannot save: the preset does not fit in a preset file");
    std::string reason;
    const files::SaveResult result =
        files::saveUserPreset(catalog_.folder(), newCategory_, newName_, text, replace, reason);
    if (result == files::SaveResult::exists) {
        targetCategory_ = newCategory_;
        targetName_ = newName_;
        return ask(Mode::kReplace);
    }
    if (result == files::SaveResult::failed) return fail("cannot save: " + reason);
    const PresetKey key = keyOf(newCategory_, newName_);
    ctx_.setPreset(key);
    cancel();
    tell("saved " + quotedKey(newCategory_, newName_));
    if (onWritten) onWritten(key);
}

void PresetDialogue::renameNamed() {
    std::string reason;
    cancel();
    if (!files::renameUserPreset(catalog_.folder(), targetCategory_, targetName_, newCategory_,
                                 newName_, reason))
        return fail("cannot rename: " + reason);
    const PresetKey renamed = keyOf(newCategory_, newName_);
    if (ctx_.preset.category == targetCategory_ && ctx_.preset.name == targetName_)
        ctx_.setPreset(renamed);
    tell("renamed " + quotedKey(targetCategory_, targetName_) + " to " +
         quotedKey(newCategory_, newName_));
    if (onWritten) onWritten(renamed);
}

void PresetDialogue::deleteTarget() {
    std::string reason;
    cancel();
    if (!files::deleteUserPreset(catalog_.folder(), targetCategory_, targetName_, reason))
        return fail("cannot delete: " + reason);
    tell("deleted " + quotedKey(targetCategory_, targetName_));
    if (onWritten) onWritten({});
}

void PresetDialogue::fail(const std::string& why) {
    if (onMessage) onMessage(why, true);
}

void PresetDialogue::tell(const std::string& what) {
    if (onMessage) onMessage(what, false);
}

// ---- keys and the mouse ----

bool PresetDialogue::keyDown(const ui::KeyEvent& event) {
    const bool typing =
        nameField_.hasKeyboard() || categoryField_.hasKeyboard() || aboutField_.hasKeyboard();
    if ((!hasFocus() && !typing) || event.control) return false;
    if (event.key == ui::Key::kEscape) {
        answer(false);
    } else if (typing && event.key == ui::Key::kTab) {
        TextField& next = nameField_.hasKeyboard()                               ? categoryField_
                          : categoryField_.hasKeyboard() && mode_ == Mode::kSave ? aboutField_
                                                                                 : nameField_;
        next.open(next.text());
    } else if (event.key == ui::Key::kLeft || event.key == ui::Key::kRight) {
        setFocus(event.key == ui::Key::kLeft ? kYesPart : kNoPart);
    } else if (event.activates()) {
        answer(focusPart() == kYesPart);
    } else {
        return false;
    }
    redraw();
    return true;
}

void PresetDialogue::mouseDown(const ui::MouseEvent& event) {
    const int button = buttonAt(event.position);
    if (button < 0) return;
    setFocus(button);
    answer(button == kYesPart);
}

void PresetDialogue::mouseMove(const ui::MouseEvent& event) {
    const int button = buttonAt(event.position);
    if (button == hoverButton_) return;
    hoverButton_ = button;
    redraw();
}

void PresetDialogue::hoverChanged() {
    if (hovered()) return;
    hoverButton_ = -1;
    redraw();
}

ui::FocusOutline PresetDialogue::focusOutline(int part) const {
    return {buttonBox(part), 12.0f * ctx_.unit};
}

std::string PresetDialogue::keyHint() const {
    if (isNaming())
        return "TAB NEXT FIELD   ENTER " + std::string(mode_ == Mode::kSave ? "SAVES" : "RENAMES") +
               "   ESC CANCELS";
    return "\u2190/\u2192 CHOOSE   SPACE/ENTER ANSWERS   ESC CANCELS";
}

// ---- geometry and drawing ----

ui::Rect PresetDialogue::buttonBox(int part) const {
    const float u = ctx_.unit;
    return {width() - (part == kYesPart ? 196.0f : 96.0f) * u, 3.0f * u, kButtonWidth * u,
            kButtonHeight * u};
}

int PresetDialogue::buttonAt(ui::Point p) const {
    for (int part : {kYesPart, kNoPart})
        if (buttonBox(part).contains(p)) return part;
    return -1;
}

void PresetDialogue::resized() {
    const float u = ctx_.unit;
    nameField_.setBounds(56.0f * u, 5.0f * u, 190.0f * u, 20.0f * u);
    categoryField_.setBounds(326.0f * u, 5.0f * u, 150.0f * u, 20.0f * u);
    aboutField_.setBounds(532.0f * u, 5.0f * u, 260.0f * u, 20.0f * u);
}

void PresetDialogue::drawButton(ui::Canvas& canvas, int part, const char* text,
                                std::uint32_t colour, float u) {
    const ui::Rect box = buttonBox(part);
    const bool hot = hoverButton_ == part;
    canvas.setColor(hot ? kTeal : colour == kDim ? kRule : colour);
    canvas.roundedRectangleBorder(box.x, box.y, box.width, box.height, 12.0f * u, 1.3f * u);
    canvas.setColor(hot ? kTeal : colour);
    canvas.text(text, monoFont(10.0f * u), Justification::Centre, box.x, box.y, box.width,
                box.height);
}

void PresetDialogue::draw(ui::Canvas& canvas) {
    const float u = ctx_.unit;
    const float w = width();
    const ui::Font label = monoFont(9.5f * u);
    if (isNaming()) {
        canvas.setColor(kDim);
        canvas.text("NAME", label, Justification::Left, 16.0f * u, 0.0f, 40.0f * u, 30.0f * u);
        canvas.text("CATEGORY", label, Justification::Left, 256.0f * u, 0.0f, 70.0f * u, 30.0f * u);
        if (mode_ == Mode::kSave)
            canvas.text("ABOUT", label, Justification::Left, 486.0f * u, 0.0f, 46.0f * u,
                        30.0f * u);
        drawButton(canvas, kYesPart, mode_ == Mode::kSave ? "SAVE" : "RENAME", kYellow, u);
        drawButton(canvas, kNoPart, "CANCEL", kDim, u);
        return;
    }
    canvas.setColor(kInk);
    canvas.text(fit(question(), monoFont(10.0f * u), w - 232.0f * u), monoFont(10.0f * u),
                Justification::Left, 16.0f * u, 0.0f, w - 232.0f * u, 30.0f * u);
    drawButton(canvas, kYesPart, "YES", kYellow, u);
    drawButton(canvas, kNoPart, "NO", kDim, u);
}

} // namespace plok::editor
