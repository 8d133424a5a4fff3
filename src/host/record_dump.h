#pragma once
// Readable text of style records, one field per line, so that an import can
// be checked (and shown) as CSS in, records out:
//
//   style "h1" kind=paragraph size=298
//     textColor=#ff0000
//     paragraphFlags=widows2
//     listLevel=1
//     charValid=textColor
//     paraValid=listLevel|paragraphFlags
//     Display Block
//
// Header fields appear only when they differ from what a new record holds
// (zero, and the no-colour markers), in the order of the layout; flags are
// decoded by name; attribute records by kind name with their code and
// amount; a table-cell extension on its own "cell" line.
#include <string>

#include "host/record_layout_names.h"
#include <orvocss/host/style_list_reader.h>

namespace orvo::host {

std::string dumpStyle(const ListedStyle &style);
// Every record of the list, in order (the list header is not shown).
std::string dumpStyles(const StyleList &list);
// The list header on one line: "list usedSize=646 records=2", with
// " blockSize=N" when the block is larger than usedSize and " dirtyTail"
// when bytes past usedSize are not zero.
std::string dumpListHeader(const StyleList &list);

// The parts of a dump, for tools that print other things as well (the names
// of kinds, codes and flags are in host/record_layout_names.h).
std::string quotedName(const std::u16string &name); // "p.note", \uXXXX beyond ASCII

} // namespace orvo::host
