#pragma once
// "font-family" keeps the first family of its list; the "font" shorthand
// sorts its words into style, variant, weight, size, line height and family.
#include <string_view>

#include "parser/declaration_context.h"

namespace orvo {

// Writes at most one "font-family": the first name, quoted (' or ") when the
// value starts with a quote, else up to the first ",".
void addFontFamily(DeclarationContext &context, std::string_view value);

// Handler of "font". Keywords, sizes and "size/line-height" are written
// lowered; the first word that fits nothing else gives the family, as written.
void expandFont(DeclarationContext &context, std::string_view value);

} // namespace orvo
