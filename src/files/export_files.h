// Where exported MIDI files go, and how they are written there.
//
// Every write goes to a temporary file beside the target that is renamed over it only once
// complete, so a failed write never leaves a truncated file in place of a good one. The drag
// folder is private to the user and never reached through a link. Main thread or the editor's;
// never the audio thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plok::files {

// Takes the next piece of a file's bytes; false when the file cannot take it (errno says why).
using PieceSink = std::function<bool(std::string_view piece)>;

// A file's bytes handed over in pieces, for a file too long to hold whole: calls put with each
// piece in order and stops when put returns false. Returns false when the bytes could not be
// made; the file is then not written.
using FileContent = std::function<bool(const PieceSink& put)>;

// The content of bytes held whole.
FileContent wholeContent(const std::vector<std::uint8_t>& bytes);

// $PLOK_EXPORT_DIR when set, else home/Documents/PLOK with home $USERPROFILE, else $HOME, else
// ".". Only reads the environment.
std::filesystem::path exportFolder();

// The user's own folder for files dragged out of the editor: $XDG_RUNTIME_DIR/PLOK, else
// PLOK-<user id> in the temporary folder. Only reads the environment.
std::filesystem::path dragFolder();

// Writes content as file, replacing it only once every byte is written and the file closed.
// The folder must exist. False, leaving any previous file as it was, on any failure, with errno
// telling why (ECANCELED when the content could not be made).
bool writeFile(const std::filesystem::path& file, const FileContent& content);
bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// Writes content as name in the export folder, creating the folder and its missing parents.
// False when nothing was written, with why (when given) set to the system's reason.
bool writeExportFile(const std::string& name, const FileContent& content,
                     std::string* why = nullptr);
bool writeExportFile(const std::string& name, const std::vector<std::uint8_t>& bytes,
                     std::string* why = nullptr);

// Writes content as name in the drag folder, creating it private to the user (mode 0700). The
// folder is refused when it is a link, not a folder or another user's, and the file is not
// written through a link. Returns the file's full path, or an empty path when nothing was
// written.
std::filesystem::path writeDragFile(const std::string& name, const FileContent& content);
std::filesystem::path writeDragFile(const std::string& name,
                                    const std::vector<std::uint8_t>& bytes);

} // namespace plok::files
