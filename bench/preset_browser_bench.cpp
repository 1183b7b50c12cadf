// The preset browser over a user folder of 1000 presets in ten categories (each a factory
// preset's text): scanning the folder and listing it in the browser, opened and drawn once,
// must take under 50 ms; the scan runs off the editor's thread, so what a display frame pays
// is taking the finished scan and drawing the browser, which must fit in one frame.
#include "editor/ctx.h"
#include "editor/preset_browser.h"
#include "editor/preset_catalog.h"
#include "editor/undo_list.h"
#include "editor_context.h"
#include "engine/factory_presets.h"
#include "engine/params.h"
#include "ui/image.h"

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

} // namespace
