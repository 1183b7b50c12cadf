# Writes a C++ source that defines plok::resources::NAME, a Resource over the bytes of INPUT.
# Run as: cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=kName -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One line per 32 bytes keeps the generated file readable by editors.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp" "// Generated from resources/${source} when the program is built.
#include \"editor/resources.h\"

namespace plok::resources {
namespace {
const unsigned char bytes[${size}] = {
    ${bytes}
};
} // namespace
extern const Resource ${NAME}{bytes, sizeof bytes};
} // namespace plok::resources
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
