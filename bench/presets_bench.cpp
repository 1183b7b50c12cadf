// What opening the preset browser costs: scanning a user folder of 1000 presets in ten
// categories (each a factory preset's text) and listing them with the factory bank in the
// browser's order. The goal is under 50 ms.
#include "engine/factory_presets.h"
#include "files/preset_list.h"
#include "files/user_presets.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

void scanAndList(benchmark::State& state) {
    char pattern[] = "/tmp/plok-presets-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    const fs::path folder = pattern;
    const auto factory = plok::factoryPresets();
    for (int i = 0; i < 1000; ++i) {
        const fs::path category = folder / ("Category " + std::to_string(i % 10));
        fs::create_directories(category);
        const plok::FactoryPreset& preset = factory[i % factory.size()];
        std::ofstream(category / ("Preset " + std::to_string(i) + ".plok"))
            << std::string(preset.text, preset.size);
    }
    for (auto _ : state) {
        const auto list = plok::files::listPresets(plok::files::scanUserPresets(folder));
        if (list.size() != 1000 + factory.size()) throw std::runtime_error("a preset is missing");
        benchmark::DoNotOptimize(list.data());
    }
    fs::remove_all(folder);
}
BENCHMARK(scanAndList)->Unit(benchmark::kMillisecond);

} // namespace
