// lowerDeclaration: var() first (as a browser substitutes before it parses
// the value), then logical properties to physical ones, then each physical
// property's value item by item, in the form the filter's own parser takes.
#include "value_lowering.h"

#include "ascii_text.h"
#include "model/ascii_case.h"
#include "custom_properties.h"
#include "filter_properties.h"
#include "logical_properties.h"
#include "physical_lowering.h"
#include "value_items.h"

namespace orvocss::lower {

namespace {

bool isCssWideKeyword(const ComponentValue &v) {
    if (!isTokenOf(v, TokenType::Ident))
        return false;
    for (std::string_view word : {"inherit", "initial", "unset", "revert", "revert-layer"})
        if (equalsLower(v.token.value(), word))
            return true;
    return false;
}

} // namespace

ValueResult lowerDeclaration(std::string_view property, const ComponentValues &value, const ValueScope &scope,
                             const LowerOptions &options) {
    ValueResult result;
    lowerDeclaration(property, value, scope, options, result);
    return result;
}

void lowerDeclaration(std::string_view property, const ComponentValues &value, const ValueScope &scope,
                      const LowerOptions &options, ValueResult &result) {
    result.declarations.clear();
    result.dropReason.clear();
    if (property.starts_with("--")) {
        result.dropReason = "a custom property definition (its uses are resolved instead)";
        return;
    }

    // The property first: a name that nothing here can use is dropped
    // before its var() references are resolved. The filter's own names are
    // found in any case; the others are lowered first, on the stack for
    // every name this step knows (the longest has 25 characters).
    const FilterProperty *own = findFilterProperty(property);
    char nameBuffer[32];
    std::string longName;
    std::string_view name;
    if (own) {
        name = own->name;
    } else if (property.size() <= sizeof nameBuffer) {
        orvo::lowerAsciiInto(property, nameBuffer);
        name = {nameBuffer, property.size()};
    } else {
        longName = lowerCopy(property);
        name = longName;
    }
    const LogicalMapping *logical = own ? nullptr : findLogicalProperty(name);
    if (!own && !logical && !isMappedProperty(name)) {
        assignText(result.dropReason, {"the filter does not know the property ", name});
        return;
    }
    if (own && own->grammar == ValueGrammar::Unused) {
        assignText(result.dropReason, {"the filter does not use ", name});
        return;
    }

    ItemBuffer buffer;
    ItemSpan items;
    RebuiltValues &rebuilt = result.rebuilt;
    rebuilt.clear();
    if (containsVar(value)) {
        result.substituted.clear();
        if (!substituteVariables(value, scope, result.substituted, rebuilt, result.dropReason))
            return;
        items = result.substituted;
    } else {
        items = collectItems(value, buffer);
    }
    if (items.empty()) {
        result.dropReason = "an empty value";
        return;
    }
    if (items.size() == 1 && isCssWideKeyword(*items[0])) {
        // initial, and unset where the property is not inherited, is the
        // initial value of the filter's own list; inherit (and unset where
        // the property is inherited) is what the filter does anyway.
        const std::string word = lowerCopy(items[0]->token.value());
        const orvo::PropertyEntry *entry = own ? findModelEntry(name) : nullptr;
        if (entry && *entry->initialValue && (word == "initial" || (word == "unset" && !entry->inherited)))
            return lowerDeclaration(name, parseComponentValues(entry->initialValue), scope, options, result);
        result.dropReason = "the keyword \"" + word + "\", which the filter cannot use";
        return;
    }

    ItemContext context;
    context.lengths = {scope.rootFontSize, options.viewportWidth, options.viewportHeight, &rebuilt};
    context.currentColour = &scope.currentColour;

    if (own) {
        if (!lowerPhysical(*own, items, context, result.declarations, result.dropReason))
            result.declarations.clear();
    } else if (!logical) {
        if (!lowerPhysical(name, items, context, result.declarations, result.dropReason))
            result.declarations.clear();
    } else {
        using Form = LogicalMapping::Form;
        const std::size_t most = logical->form == Form::Same ? items.size() : logical->form == Form::StartEnd ? 2 : 4;
        if (items.size() > most) {
            result.dropReason = std::string(name) + " takes at most " + std::to_string(most) + " values";
            return;
        }
        // Each physical property is lowered by itself; those that fail are
        // left out, the others kept (margin-inline: auto 1rem keeps 16px).
        std::string reason;
        for (int i = 0; i < logical->count; ++i) {
            const ComponentValue *one = nullptr;
            ItemSpan part;
            switch (logical->form) {
            case Form::Same: part = items; break;
            case Form::StartEnd: one = i == 0 ? items.front() : items.back(); part = {&one, 1}; break;
            case Form::FourSides: one = sideValue(items, i); part = {&one, 1}; break;
            }
            const std::size_t before = result.declarations.size();
            if (!lowerPhysical(logical->physical[i], part, context, result.declarations, result.dropReason)) {
                result.declarations.resize(before);
                reason = result.dropReason;
            }
        }
        result.dropReason = result.declarations.empty() ? reason : std::string();
    }
    if (!result.declarations.empty())
        result.dropReason.clear();
    else if (result.dropReason.empty())
        result.dropReason = "nothing the filter can use";
}

} // namespace orvocss::lower
