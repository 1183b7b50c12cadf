// The files a user names on the command line (plok render -o, plok-host -o and --save-state,
// --state), shared by plok and plok-host.
//
// A name is never taken as leave to turn what is there into something else: "-" is standard
// output; a character device or a FIFO (/dev/null, /dev/stdout, a pipe) is written directly; a
// symbolic link is followed to its target; only a regular file, or a name where nothing is yet,
// is written through a temporary file renamed over it once complete, so a failed write leaves
// the old file whole. A folder, a block device or a socket is refused, and so is a file the user
// may not write. Every failure comes with the system's reason.
#pragma once

#include "files/export_files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plok::files {

// Writes content to the file name as above. False, with reason set, when it could not (or the
// content could not be made).
bool writeUserFile(const std::string& name, const FileContent& content, std::string& reason);
bool writeUserFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                   std::string& reason);

// Whether name is "-" or a character device or FIFO, written as a stream rather than as a
// file: a tool then prints no summary that could end up in the same stream.
bool namesAStream(const std::string& name);

// Reads the first bytes of the file at path, at most limit of them, as a plug-in reads a
// host's state stream: a file that never ends (/dev/zero) is read no further. False, with
// reason set, when it cannot be read.
bool readFileStart(const std::string& path, std::size_t limit, std::string& bytes,
                   std::string& reason);

} // namespace plok::files
