// What an export into the export folder did, as the plug-in tells the editor once it has run:
// the editor says SAVED only for a file that was written, and otherwise why not.
//
// Main thread: the plug-in's export and the editor both run there.
#pragma once

#include <string>

namespace plok {

struct ExportOutcome {
    bool written = false;
    std::string file;   // the file's name
    std::string folder; // the folder it went to, or was meant for
    std::string reason; // why nothing was written, one sentence; empty when written
};

} // namespace plok
