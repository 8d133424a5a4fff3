#pragma once
// Shorthand properties: each handler cuts its value into words, sorts the
// words by what they look like and writes single properties through
// addDeclaration, which tests each one. The shorthand itself is never
// stored; words that fit nothing are ignored and no default is written for
// a part the shorthand leaves out.
#include <array>
#include <string_view>

#include "model/keywords.h"
#include "model/property_rows.h"
#include "parser/declaration_context.h"

namespace orvo {

// The single properties of a box shorthand, in the order top, right, bottom,
// left: the parts of its row.
using SideProperties = std::array<PropertyId, 4>;

// Removes one pair of surrounding quotes (either kind, need not match), then
// cuts into words as WordList::cut does.
void splitWords(std::string_view value, WordList &words);

// The side rule: 1 to 4 values give the four sides (top, right, bottom, left
// from the list as CSS has it) and are written top, bottom, right, left for 1
// or 2 values, top, right, left, bottom for 3, top, right, bottom, left for 4.
// Nothing is written for no value or more than 4. values has room for 4 and
// count may exceed it (then nothing is written).
void writeSides(DeclarationContext &context, const SideProperties &names, const std::string_view *values,
                std::size_t count);

// The word, in any case, is one of the border style keywords none ... outset.
bool isBorderStyleKeyword(std::string_view word);

// row: that of border, whose parts are border-width, -style and -color.
void expandBorder(DeclarationContext &context, const PropertyRow &row, std::string_view value);
// row: that of border-top, -right, -bottom or -left, whose parts are the
// side's width, style and colour.
void expandBorderSide(DeclarationContext &context, const PropertyRow &row, std::string_view value);
void expandBoxSides(DeclarationContext &context, const SideProperties &names, std::string_view value);
void expandTextDecoration(DeclarationContext &context, std::string_view value);
void expandListStyle(DeclarationContext &context, std::string_view value);
void expandBackground(DeclarationContext &context, std::string_view value);

} // namespace orvo
