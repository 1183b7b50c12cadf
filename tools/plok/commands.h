// The commands of the plok tool. Each takes the arguments after its name and returns the exit
// status: 0 on success, 1 for a notation error of "parse", kUsageError for bad input.
#pragma once

#include "plok/standard_options.h"

namespace plok::cli {

// Reports an argument that command does not take (an unknown option, or a word too many) in
// one line. Returns kUsageError.
int unexpectedArgument(const char* command, const char* argument);

// Reports in one line that command needs what, which is missing. Returns kUsageError.
int missingArgument(const char* command, const char* what);

// Reports in one line that option of command needs what it names, and got value (nullptr: no
// value at all). Returns kUsageError.
int badValue(const char* command, const char* option, const char* needs, const char* value);

int parseCommand(int argc, char** argv);
int libraryCommand(int argc, char** argv);
int presetsCommand(int argc, char** argv);
int paramsCommand(int argc, char** argv);
int stateCommand(int argc, char** argv);
int patternCommand(int argc, char** argv);
int notesCommand(int argc, char** argv);
int renderCommand(int argc, char** argv); // 1 when the file cannot be written
int sheetCommand(int argc, char** argv);  // 1 when the sheet cannot be written

} // namespace plok::cli
