# Writes a C++ source that defines the factory bank of engine/factory_presets.h from DIR: the
# categories in the order of DIR/categories.txt, each one's DIR/CATEGORY/NAME.plok files sorted
# by name. Every text is kept as bytes, so no name or text needs escaping.
# Run as: cmake -DDIR=resources/presets -DOUTPUT=file.cpp -P embed_presets.cmake
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${DIR}/categories.txt" categories)
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${DIR}" "${DIR}/*")
foreach(folder ${folders})
  if(IS_DIRECTORY "${DIR}/${folder}" AND NOT folder IN_LIST categories)
    message(FATAL_ERROR "${DIR}/${folder} is not listed in ${DIR}/categories.txt")
  endif()
endforeach()

# A byte array named NAME holding TEXT's bytes and a terminating NUL.
function(bytes_of name hex out)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n    " bytes "${bytes}")
  set(${out} "const unsigned char ${name}[] = {\n    ${bytes}0};\n" PARENT_SCOPE)
endfunction()

set(arrays "")
set(rows "")
set(categoryRows "")
set(index 0)
set(name_count 0)
foreach(category ${categories})
  file(WRITE "${OUTPUT}.name" "${category}")
  file(READ "${OUTPUT}.name" hex HEX)
  bytes_of("category${index}" "${hex}" array)
  string(APPEND arrays "${array}")
  string(APPEND categoryRows "    chars(category${index}),\n")
  file(GLOB presets RELATIVE "${DIR}/${category}" "${DIR}/${category}/*.plok")
  if(NOT presets)
    message(FATAL_ERROR "${DIR}/${category} holds no preset")
  endif()
  # Sorted by name, not by file name: "Rachenitsa" comes before "Rachenitsa Flams".
  list(TRANSFORM presets REPLACE "\\.plok$" "")
  list(SORT presets)
  foreach(name ${presets})
    set(preset "${name}.plok")
    file(WRITE "${OUTPUT}.name" "${name}")
    file(READ "${OUTPUT}.name" hex HEX)
    bytes_of("name${name_count}" "${hex}" array)
    string(APPEND arrays "${array}")
    file(READ "${DIR}/${category}/${preset}" hex HEX)
    bytes_of("text${name_count}" "${hex}" array)
    string(APPEND arrays "${array}")
    string(APPEND rows "    {chars(category${index}), chars(name${name_count}), "
                       "chars(text${name_count}), sizeof text${name_count} - 1},\n")
    math(EXPR name_count "${name_count} + 1")
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()
file(REMOVE "${OUTPUT}.name")

file(WRITE "${OUTPUT}.tmp" "// Generated from resources/presets/ when the program is built.
#include \"engine/factory_presets.h\"

namespace plok {
namespace {
const char* chars(const unsigned char* bytes) {
    return reinterpret_cast<const char*>(bytes);
}
${arrays}
const char* const categories[] = {
${categoryRows}};
const FactoryPreset presets[] = {
${rows}};
} // namespace

std::span<const char* const> factoryCategories() {
    return categories;
}

std::span<const FactoryPreset> factoryPresets() {
    return presets;
}

} // namespace plok
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
