// UTF-8 text to the UTF-32 text the UI kit measures and draws.
#pragma once

#include <string>

namespace plok::look {

// Decodes one- to three-byte sequences. Anything else (a stray continuation byte, a four-byte
// lead, a sequence cut short by the end of the text) is skipped.
std::u32string u32(const std::string& text);

} // namespace plok::look
