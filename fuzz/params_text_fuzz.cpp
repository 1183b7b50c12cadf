// Parameter text typed by a user: textToValue never crashes, gives only finite values, and what
// it gives goes through the apply rule into a store that keeps its invariant and shows it as a
// text that reads back to the same text.
#include "engine/params.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the id, a few of them past the table.
    const std::uint32_t id = data[0] % (plok::kParamCount + 2);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    double value = 12345.0;
    const bool ok = plok::Params::textToValue(id, text.c_str(), value);
    check(ok || value == 12345.0);
    if (!ok) return 0;
    check(id < plok::kParamCount && std::isfinite(value));

    static plok::Params params;
    plok::applyParam(params, id, value);
    const plok::ParamDesc& desc = plok::kParamDescs[id];
    const double stored = params.get(id);
    check(stored >= desc.min && stored <= desc.max);
    check(!desc.stepped || stored == std::nearbyint(stored));
    char shown[256];
    check(plok::Params::valueToText(id, stored, shown, sizeof shown));

    // What is shown reads back to a value shown the same way (Roll styles shows a count of
    // families, which names many masks).
    if (id == plok::kParamRollStyles) return 0;
    double typed = 0;
    check(plok::Params::textToValue(id, shown, typed));
    plok::applyParam(params, id, typed);
    char again[256];
    check(plok::Params::valueToText(id, params.get(id), again, sizeof again));
    check(std::strcmp(shown, again) == 0);
    return 0;
}
