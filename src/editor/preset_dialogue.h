// The preset browser's naming dialogue, in the strip along its bottom: SAVE asks for a name, a
// category and a description, RENAME for a name and a category (a new category is typed; the
// browser passes a clicked tab's name to pickCategory), then act; a save over an existing
// preset, a rename and a delete are each asked first as a question with YES and NO. Names that
// break a rule are refused with the rule before anything is written; a factory preset's name
// (in its category) is refused too, with the next free "NAME N" put in the name field.
//
// Its focus stops are its two buttons (the answer: SAVE, RENAME or YES, then CANCEL or NO).
// While a field is open, Tab moves to the next field, Enter answers yes and Escape cancels;
// Escape out of a question answers no (a question about replacing goes back to the names).
//
// The browser owns it, shows it through start...() and hears back through the callbacks: what
// to say in its message line, which preset was written, and when the dialogue has closed.
//
// Main thread only.
#pragma once

#include "editor/controls/text_field.h"
#include "editor/ctx.h"
#include "editor/preset_catalog.h"
#include "ui/frame.h"

#include <functional>
#include <string>
#include <vector>

namespace plok::editor {

class PresetDialogue : public ui::Frame {
  public:
    static constexpr int kYesPart = 0; // SAVE, RENAME or YES
    static constexpr int kNoPart = 1;  // CANCEL or NO

    // Starts hidden.
    PresetDialogue(Ctx& ctx, PresetCatalog& catalog);

    // Asks for the name and category to save what plays under, the category pre-filled with
    // category.
    void startSave(const std::string& category);
    // Asks for the new name and category of the user preset target.
    void startRename(const files::PresetListing& target);
    // Asks whether to delete the user preset target.
    void startDelete(const files::PresetListing& target);
    // Hides the dialogue, doing nothing more.
    void cancel();
    // A category chosen outside the fields (a tab clicked): the category field takes it while
    // the names are asked for.
    void pickCategory(const std::string& category);

    // Whether the names are asked for (the fields are shown).
    bool isNaming() const { return mode_ == Mode::kSave || mode_ == Mode::kRename; }
    // The question asked, empty when none.
    std::string question() const;
    TextField& nameField() { return nameField_; }
    TextField& categoryField() { return categoryField_; }
    TextField& aboutField() { return aboutField_; } // SAVE's description

    // A line for the browser to show: what was done (isError false), or why it failed.
    std::function<void(const std::string& text, bool isError)> onMessage;
    // A preset was saved or renamed as key, or deleted (key empty): the folder changed.
    std::function<void(const PresetKey& key)> onWritten;
    // The dialogue is about to hide (it may still hold the focus).
    std::function<void()> onClosing;

    std::vector<int> focusParts() const { return {kYesPart, kNoPart}; }
    void draw(ui::Canvas& canvas) override;
    void resized() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    void hoverChanged() override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    enum class Mode { kHidden, kSave, kRename, kReplace, kConfirmRename, kConfirmDelete };

    void openFields(Mode mode, const std::string& name, const std::string& category,
                    const std::string& about);
    void ask(Mode mode);
    void answer(bool yes);
    void saveNamed(bool replace);
    void renameNamed();
    void deleteTarget();
    void hideFields();
    void fail(const std::string& why);
    void tell(const std::string& what);
    ui::Rect buttonBox(int part) const;
    int buttonAt(ui::Point p) const;
    void drawButton(ui::Canvas& canvas, int part, const char* text, std::uint32_t colour, float u);

    Ctx& ctx_;
    PresetCatalog& catalog_;
    TextField nameField_;
    TextField categoryField_;
    TextField aboutField_;
    Mode mode_ = Mode::kHidden;
    int hoverButton_ = -1;
    // What a question is about: the target's names, and the new ones typed.
    std::string targetCategory_, targetName_, newCategory_, newName_, newAbout_;
};

} // namespace plok::editor
