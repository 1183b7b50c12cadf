// The preset browser: a full-width overlay, built like the library browser. Category tabs down
// the left, the presets of the shown category in the middle (factory and user ones marked apart,
// then the user files of that category that are no presets, each with its reason; those never
// load), and on the right the pointed preset (under the pointer, else the one last clicked, else
// the loaded one): its name, its description and the pattern it plays.
//
// A click on a preset auditions it (it loads at once, so the plug-in plays it), a double click or
// KEEP keeps it (one step of the editor's undo list), CLOSE puts back what was set when the
// browser opened: the values, both own rudiments and the loaded preset's key. SAVE, RENAME (of
// the pointed user preset) and DELETE (of the same) open the naming dialogue along the bottom
// (editor/preset_dialogue.h); a click on a tab while it asks for names picks that category.
// Every failure shows its reason in the line under the list.
//
// Open, it takes the focus on the loaded preset. Its stops: the tabs (Up and Down move, Space or
// Enter shows the category), the presets of the page (Up and Down audition the next one, turning
// the page at its ends, Space auditions, Enter keeps), then SAVE, RENAME, DELETE, KEEP and CLOSE.
// While the dialogue asks, the stops are the dialogue's. Escape closes as CLOSE does.
//
// Main thread only.
#pragma once

#include "editor/ctx.h"
#include "editor/preset_catalog.h"
#include "editor/preset_dialogue.h"
#include "editor/preset_pane.h"
#include "editor/undo_list.h"
#include "ui/frame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plok::editor {

class PresetBrowser : public ui::Frame {
  public:
    // The focus parts: the buttons, the rows of the page from kRowPart, the tabs from kTabPart.
    static constexpr int kSavePart = 0;
    static constexpr int kRenamePart = 1;
    static constexpr int kDeletePart = 2;
    static constexpr int kKeepPart = 3;
    static constexpr int kClosePart = 4;
    static constexpr int kRowPart = 100;
    static constexpr int kTabPart = 1000;

    // Starts hidden.
    PresetBrowser(Ctx& ctx, PresetCatalog& catalog, UndoList& undo);

    // Shows the browser on the category of the loaded preset and remembers what is set for
    // CLOSE.
    void open();
    // Hides the browser, keeping what plays (the face's page switch).
    void close();
    // Called after KEEP, CLOSE, a double click, Enter or Escape closed the browser.
    std::function<void()> onClosed;
    // The catalog has a new list: the shown category and the pointed preset are found again.
    void catalogChanged();

    // The focus stops in order while the dialogue does not ask (else they are its own).
    std::vector<int> focusParts() const;
    // The line under the list: what the last action did, or why it failed.
    const std::string& message() const { return message_; }
    const std::string& shownCategory() const { return category_; }
    // The naming dialogue: visible while it asks.
    PresetDialogue& dialogue() { return dialogue_; }
    bool asks() const { return dialogue_.isVisible(); }

    void draw(ui::Canvas& canvas) override;
    void resized() override;
    void mouseDown(const ui::MouseEvent& event) override;
    void mouseMove(const ui::MouseEvent& event) override;
    void hoverChanged() override;
    void mouseWheel(const ui::MouseEvent& event) override;
    bool acceptsFocus() const override { return true; }
    bool keyDown(const ui::KeyEvent& event) override;
    ui::FocusOutline focusOutline(int part) const override;
    std::string keyHint() const override;

  private:
    // One row of the list: a preset (index into the catalog's presets) or a file with a problem
    // (index into its problems).
    struct Row {
        int preset = -1;
        int problem = -1;
    };

    std::vector<Row> rows() const; // of the shown category
    int rowsPerPage() const;
    int pageCount() const;
    int rowsShown() const;
    ui::Rect rowBox(int k) const;
    ui::Rect tabBox(int i) const;
    ui::Rect buttonBox(int part) const;
    int rowAt(ui::Point p) const; // the row of the page under p, -1 for none
    int tabAt(ui::Point p) const;
    int buttonAt(ui::Point p) const;
    int pointed() const;        // the preset the right pane shows, -1 for none
    int pointedProblem() const; // the file with a problem under the pointer or focus, or -1
    int userTarget() const;     // the user preset RENAME and DELETE act on, -1 for none
    void showCategory(const std::string& category, int page);
    void audition(int k);
    void moveToRow(int k);
    void press(int part);
    void finish(bool keep);
    void written(const PresetKey& key);
    void fail(const std::string& why);
    void tell(const std::string& what);

    void drawHeader(ui::Canvas& canvas, float u);
    void drawTabs(ui::Canvas& canvas, float u);
    void drawRows(ui::Canvas& canvas, float u);
    void drawStrip(ui::Canvas& canvas, float u);
    void drawButton(ui::Canvas& canvas, int part, const char* text, std::uint32_t colour, float u);

    Ctx& ctx_;
    PresetCatalog& catalog_;
    UndoList& undo_;
    PresetPane pane_; // the pointed preset
    PresetDialogue dialogue_;
    std::string category_; // shown
    int pageIndex_ = 0;
    int hoverRow_ = -1;    // row of the page under the pointer
    int hoverButton_ = -1; // button part under the pointer
    PresetKey clicked_;    // the preset last clicked or stepped to
    std::unique_ptr<Preset> openedWith_ = std::make_unique<Preset>(); // for CLOSE
    PresetKey openedKey_;
    std::string message_;
    bool messageIsError_ = false;
};

} // namespace plok::editor
