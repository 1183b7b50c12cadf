// What a host does when it scans its plug-in folders: load the built plok.clap through dlopen
// with RTLD_NOW, initialise its entry, read every descriptor of its factory, then deinit and
// close it. Hosts expect this to take well under 100 ms.
#include "plok-host/plugin_library.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

void scanLibrary(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        const auto library = plok::host::PluginLibrary::open(PLOK_CLAP, error);
        if (!library) throw std::runtime_error(error);
        const clap_plugin_factory_t& factory = library->factory();
        for (std::uint32_t i = 0; i < factory.get_plugin_count(&factory); ++i)
            benchmark::DoNotOptimize(factory.get_plugin_descriptor(&factory, i));
    }
}
BENCHMARK(scanLibrary)->Unit(benchmark::kMillisecond);

} // namespace
