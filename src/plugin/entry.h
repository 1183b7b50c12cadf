// The library's entry functions, referenced by the exported entry record.
#pragma once

extern "C" {
bool plok_entry_init(const char* pluginPath);
void plok_entry_deinit();
const void* plok_entry_get_factory(const char* factoryId);
}
