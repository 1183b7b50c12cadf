// The preset browser over a user folder of 1000 presets in ten categories (each a factory
// preset's text): scanning the folder and listing it in the browser, opened and drawn once,
// must take under 50 ms; the scan runs off the editor's thread, so what a display frame pays
// is taking the finished scan and drawing the browser, which must fit in one frame. An audition
// click and a keep (a double click), the plug-in's side of the load included (the loaded
// preset's key reaching its program bank, as the plug-in's editor wires it), must each cost
// under one frame (16 ms); so must reading the bank of another category from the listed
// presets.
#include "editor/ctx.h"
#include "editor/preset_browser.h"
#include "editor/preset_catalog.h"
#include "editor/undo_list.h"
#include "editor_context.h"
#include "engine/factory_presets.h"
#include "engine/params.h"
#include "plugin/program_bank.h"
#include "ui/image.h"
#include "ui/mouse_event.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using namespace plok;
namespace fs = std::filesystem;

// A temporary XDG_DATA_HOME holding 1000 user presets, removed at the end.
class UserFolder {
  public:
    UserFolder() {
        char pattern[] = "/tmp/plok-preset-browser-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
        home_ = pattern;
        const auto factory = factoryPresets();
        for (int i = 0; i < 1000; ++i) {
            const fs::path category =
                home_ / "plok" / "presets" / ("Category " + std::to_string(i % 10));
            fs::create_directories(category);
            const FactoryPreset& preset = factory[std::size_t(i) % factory.size()];
            std::ofstream(category / ("Preset " + std::to_string(i) + ".plok"))
                << std::string(preset.text, preset.size);
        }
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    ~UserFolder() {
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(home_);
    }

  private:
    fs::path home_;
};

using bench::Editor;

// Loads the first preset of the user category "Category 3", so the browser opens on it.
void loadUserPreset(Editor& editor, editor::PresetCatalog& catalog) {
    for (const files::PresetListing& listing : catalog.presets())
        if (listing.category == "Category 3") {
            editor.preset = editor::PresetCatalog::keyOf(listing);
            return;
        }
    throw std::runtime_error("the user presets are not listed");
}

void scanAndListInTheBrowser(benchmark::State& state) {
    const UserFolder folder;
    Editor editor;
    ui::Image image(1000, 624);
    for (auto _ : state) {
        editor::PresetCatalog catalog;
        editor::UndoList undo;
        editor::PresetBrowser browser(editor.ctx, catalog, undo);
        browser.setBounds(0, 0, 1000, 624);
        catalog.finishScan();
        loadUserPreset(editor, catalog);
        browser.open();
        ui::paintInto(image, browser);
    }
}
BENCHMARK(scanAndListInTheBrowser)->Unit(benchmark::kMillisecond);

// One display frame once the scan has ended: the list taken, the browser drawn.
void browserFrameAfterTheScan(benchmark::State& state) {
    const UserFolder folder;
    Editor editor;
    editor::PresetCatalog catalog;
    editor::UndoList undo;
    editor::PresetBrowser browser(editor.ctx, catalog, undo);
    browser.setBounds(0, 0, 1000, 624);
    catalog.finishScan();
    loadUserPreset(editor, catalog);
    browser.open();
    ui::Image image(1000, 624);
    ui::paintInto(image, browser);
    for (auto _ : state) {
        browser.catalogChanged();
        ui::paintInto(image, browser);
    }
}
BENCHMARK(browserFrameAfterTheScan)->Unit(benchmark::kMillisecond);

// The editor with the plug-in's side of a preset load: as in plok_gui.cpp, a loaded preset's key
// goes to the program bank, and each scan of the catalog to its list; a bank read anew is
// copied for the player.
struct EditorWithBank {
    EditorWithBank() {
        editor.ctx.setPreset = [this](const PresetKey& key) {
            editor.preset = key;
            if (bank.follow(key, false)) handed = {++generation, bank.entries()};
        };
        editor.ctx.presetsListed = [this](ProgramBank::List list) {
            bank.takeList(std::move(list));
            if (bank.follow(editor.preset, false)) handed = {++generation, bank.entries()};
        };
        browser.setBounds(0, 0, 1000, 624);
        catalog.finishScan();
        editor.ctx.presetsListed(catalog.sharedPresets());
        loadUserPreset(editor, catalog);
        bank.follow(editor.preset, false);
        browser.open();
    }

    Editor editor;
    ProgramBank bank;
    PresetBank handed;
    std::uint64_t generation = 0;
    editor::PresetCatalog catalog;
    editor::UndoList undo;
    editor::PresetBrowser browser{editor.ctx, catalog, undo};
};

ui::MouseEvent onRow(int k, int clicks) {
    ui::MouseEvent event;
    event.position = event.windowPosition = {412.0f, 68.0f + 36.0f * float(k)};
    event.repeatClickCount = clicks;
    return event;
}

// One click on a preset of the open category, each on another one than the last.
void auditionClick(benchmark::State& state) {
    const UserFolder folder;
    EditorWithBank e;
    int k = 0;
    for (auto _ : state) {
        k = (k + 1) % 8;
        e.browser.mouseDown(onRow(k, 1));
    }
    if (e.editor.preset.category != std::string("Category 3"))
        state.SkipWithError("the click loaded no preset of the category");
}
BENCHMARK(auditionClick)->Unit(benchmark::kMillisecond);

// A double click, which auditions the preset and keeps it (one step of undo), closing the
// browser; it is opened again untimed.
void keepClick(benchmark::State& state) {
    const UserFolder folder;
    EditorWithBank e;
    int k = 0;
    for (auto _ : state) {
        k = (k + 1) % 8;
        e.browser.mouseDown(onRow(k, 2));
        state.PauseTiming();
        e.browser.open();
        state.ResumeTiming();
    }
}
BENCHMARK(keepClick)->Unit(benchmark::kMillisecond);

// The first load of a preset of another category: its bank is read from the listed presets.
void programBankOfAnotherCategory(benchmark::State& state) {
    const UserFolder folder;
    EditorWithBank e;
    PresetKey keys[2];
    makePresetKey("Category 4", 10, "Preset 4", 8, keys[0]);
    makePresetKey("Category 5", 10, "Preset 5", 8, keys[1]);
    int i = 0;
    for (auto _ : state)
        e.editor.ctx.setPreset(keys[i++ % 2]);
    if (e.bank.entries().size() != 100) state.SkipWithError("the bank is not the category's");
}
BENCHMARK(programBankOfAnotherCategory)->Unit(benchmark::kMillisecond);

} // namespace
