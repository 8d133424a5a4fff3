#pragma once
// Block text (what stood between "{" and "}") to tested declarations: cut
// into name/value pairs with a character filter, route each pair by its
// property, test every value against what its property accepts, and append
// what passes. Shorthand and font handlers write their single properties
// back through addDeclaration, so every stored declaration passed the same
// value test. Nothing is reported to the caller; an observer may listen.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/keywords.h"
#include "model/stylesheet.h"
#include "parser/declaration_context.h"
#include "parser/text_classes.h"
#include "parser/value_tests.h"

namespace orvo {

// None for an empty block text, else the declarations in order (possibly
// none). The context's buffers are reused; its list is set for the call.
std::optional<DeclarationList> parseDeclarationBlock(std::string_view blockText, DeclarationContext &context);
// The same, the declarations left in context.pending instead of a list (the
// parser makes its rule straight from them): false for an empty block text.
bool cutDeclarationBlock(std::string_view blockText, DeclarationContext &context);
// The same with a context of its own and no observer.
std::optional<DeclarationList> parseDeclarationBlock(std::string_view blockText);

// Routes one pair (name and value both non-empty) to its handler.
void dispatchProperty(DeclarationContext &context, std::string_view name, std::string_view value);
// The same for a name already looked up: id is propertyIdOf(name).
void dispatchProperty(DeclarationContext &context, PropertyId id, std::string_view name, std::string_view value);

// The common tail of every route: trailing blanks off the value, the value
// test, then a declaration (one pair of surrounding quotes removed by the
// model) appended to the context's list.
void addDeclaration(DeclarationContext &context, std::string_view name, std::string_view value);
void addDeclaration(DeclarationContext &context, PropertyId id, std::string_view value);
// The same tail for a value already without trailing blanks whose value
// test for id gave valid: a caller that writes one value to several
// properties sharing a test (the sides of a box) tests it once.
void addTestedDeclaration(DeclarationContext &context, PropertyId id, std::string_view value, bool valid);
// What addDeclaration tests and stores of a value: the value without its trailing blanks.
inline std::string_view withoutTrailingBlanks(std::string_view value) {
    while (!value.empty() && isBlankByte(value.back()))
        value.remove_suffix(1);
    return value;
}

} // namespace orvo
