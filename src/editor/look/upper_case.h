// Capital letters for the names the editor shows in upper case, accented ones included.
#pragma once

#include <string>

namespace plok::look {

// The UTF-8 text with its lower-case letters in upper case: ASCII, Latin-1 and the paired
// letters of Latin Extended-A ("Doublé" -> "DOUBLÉ", "Aksağı" -> "AKSAĞI"). Other characters
// are kept as they are; an ill-formed sequence becomes U+FFFD, as the kit would show it.
std::string upperCase(const std::string& text);

} // namespace plok::look
