// The factory bank: the presets built into every program from resources/presets/, so nothing is
// installed at run time. Constant data; any thread.
#pragma once

#include <cstddef>
#include <span>

namespace plok {

struct FactoryPreset {
    const char* category; // UTF-8, one of factoryCategories()
    const char* name;     // UTF-8, unique within its category
    const char* text;     // the preset text (see engine/preset.h), NUL-terminated
    std::size_t size;     // of text, without its NUL
};

// The factory categories in the order a browser shows them.
std::span<const char* const> factoryCategories();

// Every factory preset in the browser's order: by category as factoryCategories() orders them,
// then by name in byte order.
std::span<const FactoryPreset> factoryPresets();

} // namespace plok
