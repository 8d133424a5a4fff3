// A stand-in for the value half of the lowering, for building the rule level
// before it lands: var() resolved through the scope (without fallbacks'
// finer points), everything else passed through as written.
#include "value_lowering.h"

namespace orvocss::lower {

namespace {

// Appends in to out with each var() replaced, recursing into found values, fallbacks and nested
// blocks. On false, out may already hold part of the result, so the caller must discard it.
bool substitute(const ComponentValues &in, const ValueScope &scope, ComponentValues &out, int depth)
{
    // Ends properties that refer to each other in a circle (--a: var(--b), --b: var(--a)). Block
    // nesting counts towards the same limit.
    if (depth > 32) return false;
    for (const ComponentValue &v : in) {
        if (v.kind == ComponentValue::Kind::Function && v.token.value == "var") {
            std::string name;
            std::size_t i = 0;
            while (i < v.children.size() && v.children[i].token.type == TokenType::Whitespace) ++i;
            if (i < v.children.size()) name = v.children[i].token.value;
            // An empty std::function throws when called, so a scope without a lookup counts as
            // finding nothing.
            const ComponentValues *found = scope.customProperty ? scope.customProperty(name) : nullptr;
            if (!found) {
                // The fallback: after the first comma.
                std::size_t comma = i;
                while (comma < v.children.size() && v.children[comma].token.type != TokenType::Comma) ++comma;
                if (comma == v.children.size()) return false;
                // For var(--x, 1px) this holds the space and 1px; for var(--x,) it is empty, which
                // succeeds and adds nothing.
                ComponentValues fallback(v.children.begin() + static_cast<std::ptrdiff_t>(comma + 1), v.children.end());
                if (!substitute(fallback, scope, out, depth + 1)) return false;
                continue;
            }
            // A failure inside a found value fails the whole declaration; this var()'s own
            // fallback is not tried.
            if (!substitute(*found, scope, out, depth + 1)) return false;
            continue;
        }
        // Functions and blocks are rebuilt around substituted children, so the var() in
        // calc(var(--a) * 2) is reached too.
        if (v.kind != ComponentValue::Kind::Token) {
            ComponentValue copy;
            copy.kind = v.kind;
            copy.token = v.token;
            if (!substitute(v.children, scope, copy.children, depth + 1)) return false;
            out.push_back(std::move(copy));
            continue;
        }
        out.push_back(v);
    }
    return true;
}

} // namespace

ValueResult lowerDeclaration(std::string_view property, const ComponentValues &value, const ValueScope &scope,
                             const LowerOptions &)
{
    ValueResult result;
    ComponentValues substituted;
    if (!substitute(value, scope, substituted, 0)) {
        result.dropReason = "a var() reference that cannot be resolved";
        return result;
    }
    std::string text = serialize(substituted);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Tested after trimming, so a value of nothing but spaces is dropped as well.
    if (text.empty()) {
        result.dropReason = "an empty value";
        return result;
    }
    std::string name(property);
    for (char &c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    result.declarations.push_back({name, text});
    return result;
}

} // namespace orvocss::lower
