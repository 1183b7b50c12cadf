// What plok-host tells: the plug-in's description, the events it sent, the notes it played as a
// MIDI file, and the problems found on the way.
#pragma once

#include "plok-host/checks.h"
#include "plok-host/event_lists.h"
#include "plok-host/host.h"
#include "plok-host/options.h"
#include "plok-host/plugin_library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plok::host {

// Exit statuses.
constexpr int kFailed = 1;     // the plug-in failed or broke a rule, or a file could not be written
constexpr int kUsageError = 2; // bad usage

// --info: the descriptor, the note and audio ports and the parameter count.
void printInfo(const PluginInstance& instance);

// A note-on as plok-host played it, at its absolute sample.
struct Note {
    std::int64_t sample;
    int key;
    int velocity;
    int channel;
};

// Collects the note-ons of out, which starts at blockStart, and with print, writes every event
// as a line of --events.
void record(const OutputEvents& out, std::int64_t blockStart, bool print, std::vector<Note>& notes);

// -o: the notes as a MIDI file, with the plug-in's gate and channel.
bool writeMidi(const Options& o, const PluginInstance& instance, const std::vector<Note>& notes,
               std::string& reason);

// Prints the plug-in's log and every problem to standard error: 0 when there was none.
int reportProblems(const Host& host, Problems& problems);

// A run that went well fails after all when what it printed did not reach standard output.
int withOutputChecked(int status);

} // namespace plok::host
