// The one symbol the library exports: the entry record a host looks up after loading it.
#include "clap/clap.h"
#include "plugin/entry.h"

extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION,
    plok_entry_init,
    plok_entry_deinit,
    plok_entry_get_factory,
};
