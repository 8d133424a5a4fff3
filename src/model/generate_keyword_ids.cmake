# Makes the id enumeration and the id-ordered name list from one keyword
# list, so that ids, names and the lookup can never disagree.
#
#   cmake -DLIST=<x.list> -DENUM=<EnumName> -DHEADER=<x_ids.h> -DNAMES=<x_names.inc>
#         [-DENTRIES=<x_entries.inc>] -P generate_keyword_ids.cmake
#
# Each keyword line is "name, id", or "name, id, "initial value", inherited"
# (0 or 1); lines that start with "#" are comments; ids must run from 1
# without gaps. ENTRIES, where given, gets one initialiser per keyword in id
# order: {"name", id, "initial value", inherited}.
# Enumerator names are the name in upper camel case, split at "-", with an N
# in front when the name starts with a digit ("700" -> N700); the keyword
# "none" becomes NoneKeyword, since None is the 0 of "no such name".
foreach(var LIST ENUM HEADER NAMES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "generate_keyword_ids: ${var} is not set")
  endif()
endforeach()

file(STRINGS "${LIST}" lines)
get_filename_component(list_name "${LIST}" NAME)

set(count 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^, ]+), *([0-9]+)(, *(\"[^\"]*\"), *([01]))?$")
    message(FATAL_ERROR "${list_name}: unreadable keyword line: ${line}")
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(id "${CMAKE_MATCH_2}")
  if(DEFINED name_of_${id})
    message(FATAL_ERROR "${list_name}: id ${id} given to both ${name_of_${id}} and ${name}")
  endif()
  set(name_of_${id} "${name}")
  if(CMAKE_MATCH_3)
    set(initial_of_${id} "${CMAKE_MATCH_4}")
    set(inherited_of_${id} "${CMAKE_MATCH_5}")
  else()
    set(initial_of_${id} "\"\"")
    set(inherited_of_${id} 0)
  endif()
  math(EXPR count "${count} + 1")
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "${list_name}: no keywords")
endif()

set(enumerators "    None = 0,\n")
set(names "")
set(entries "")
foreach(id RANGE 1 ${count})
  if(NOT DEFINED name_of_${id})
    message(FATAL_ERROR "${list_name}: ids must run from 1 to ${count}; ${id} is missing")
  endif()
  set(name "${name_of_${id}}")
  string(REPLACE "-" ";" parts "${name}")
  set(camel "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "")
      continue()
    endif()
    string(SUBSTRING "${part}" 0 1 first)
    string(SUBSTRING "${part}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND camel "${first}${rest}")
  endforeach()
  if(camel MATCHES "^[0-9]")
    set(camel "N${camel}")
  endif()
  # None is taken by the 0 that means "no keyword".
  if(camel STREQUAL "None")
    set(camel "NoneKeyword")
  endif()
  if(NOT camel MATCHES "^[A-Za-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "${list_name}: ${name} gives no identifier")
  endif()
  if(DEFINED seen_${camel})
    message(FATAL_ERROR "${list_name}: ${name} and ${seen_${camel}} both become ${camel}")
  endif()
  set(seen_${camel} "${name}")
  string(APPEND enumerators "    ${camel} = ${id},\n")
  string(APPEND names "\"${name}\",\n")
  string(APPEND entries "{\"${name}\", ${id}, ${initial_of_${id}}, ${inherited_of_${id}}},\n")
endforeach()

set(header "#pragma once
// Generated from ${list_name}; do not edit.
#include <cstdint>

namespace orvo {

enum class ${ENUM} : std::int16_t {
${enumerators}};

} // namespace orvo
")
set(names_text "// Generated from ${list_name}; do not edit. Names in id order, from id 1.
${names}")

# Rewrite only what changed, so that an unchanged list rebuilds nothing.
file(WRITE "${HEADER}.tmp" "${header}")
file(COPY_FILE "${HEADER}.tmp" "${HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${HEADER}.tmp")
file(WRITE "${NAMES}.tmp" "${names_text}")
file(COPY_FILE "${NAMES}.tmp" "${NAMES}" ONLY_IF_DIFFERENT)
file(REMOVE "${NAMES}.tmp")
if(DEFINED ENTRIES)
  file(WRITE "${ENTRIES}.tmp" "// Generated from ${list_name}; do not edit. Entries in id order, from id 1.\n${entries}")
  file(COPY_FILE "${ENTRIES}.tmp" "${ENTRIES}" ONLY_IF_DIFFERENT)
  file(REMOVE "${ENTRIES}.tmp")
endif()
