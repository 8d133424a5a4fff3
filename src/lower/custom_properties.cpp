#include "custom_properties.h"

#include <vector>

#include "ascii_text.h"

namespace orvocss::lower {

namespace {

// Asked of every component value that is substituted. A byte ORed with
// 0x20 is 'v', 'a' or 'r' only for that letter in either case.
inline bool isVar(const ComponentValue &v) {
    if (v.kind != ComponentValue::Kind::Function)
        return false;
    const std::string_view name = v.token.text.view(); // a Function's text is its name
    return name.size() == 3 && (name[0] | 0x20) == 'v' && (name[1] | 0x20) == 'a' && (name[2] | 0x20) == 'r';
}

// Adds the approximate size of v (the bytes of its tokens, one more for
// each) to bytes, and says whether a var() occurs inside it: one walk for
// both, since every function that is substituted needs both.
bool sizeAndVar(const ComponentValue &v, std::size_t &bytes) {
    bytes += v.token.text.size() + 1;
    bool var = false;
    for (const ComponentValue &child : v.children)
        if (child.kind == ComponentValue::Kind::Token)
            bytes += child.token.text.size() + 1;
        else
            var = sizeAndVar(child, bytes) || isVar(child) || var;
    return var;
}

bool isToken(const ComponentValue &v, TokenType type) {
    return v.kind == ComponentValue::Kind::Token && v.token.type == type;
}

// The outcome of expanding a value. Cycle: the value reached a reference to
// the custom property at stack index cycleStart while it was being expanded,
// so it and every property above it on the stack are invalid.
enum class Status { Ok, Invalid, Cycle, TooLarge };

class Substituter {
public:
    Substituter(const ValueScope &scope, RebuiltValues &rebuilt) : scope_(scope), rebuilt_(rebuilt) {}

    // Appends the values [first, last) with their var() references
    // substituted: pointers to them, to the definitions' values and, for a
    // function or block with a var() inside, to a rebuilt value. White space
    // is left out at the top level (the items of the declaration's value)
    // and kept inside functions and blocks, since maths needs it.
    Status expand(const ComponentValue *first, const ComponentValue *last, Items &out, bool inside) {
        for (; first != last; ++first) {
            const ComponentValue &v = *first;
            if (!inside && isToken(v, TokenType::Whitespace))
                continue;
            if (isVar(v)) {
                const std::size_t mark = out.size();
                const Status s = reference(v, out, inside);
                if (s != Status::Ok) {
                    out.resize(mark);
                    return s;
                }
                continue;
            }
            if (!countHasVar(v)) {
                if (tooLarge())
                    return Status::TooLarge;
                out.push_back(&v);
                continue;
            }
            if (tooLarge())
                return Status::TooLarge;
            RebuiltValue &r = rebuilt_.add();
            r.head.kind = v.kind;
            r.head.token = v.token;
            r.children.reserve(v.children.size());
            const Status s = expand(v.children.data(), v.children.data() + v.children.size(), r.children, true);
            if (s != Status::Ok)
                return s;
            out.push_back(&r.head);
        }
        return Status::Ok;
    }

    std::size_t cycleStart = 0;

    // The latest failure, which explains the outcome (earlier ones may have
    // been mended by a fallback), if there was one.
    void explain(std::string &reason) const {
        if (!failure_.text)
            return;
        if (failure_.name.empty()) {
            reason = failure_.text;
            return;
        }
        reason = "var(";
        reason.append(failure_.name).append(failure_.text);
    }

private:
    // Counts the approximate size of what is copied (enough to bound the
    // growth) and says whether v is a function or block with a var() inside.
    bool countHasVar(const ComponentValue &v) {
        if (v.kind == ComponentValue::Kind::Token) {
            bytes_ += v.token.text.size() + 1;
            return false;
        }
        return sizeAndVar(v, bytes_);
    }
    bool tooLarge() {
        if (bytes_ <= maxSubstitutedBytes)
            return false;
        fail("a value of more than 64 KB after var() substitution");
        return true;
    }

    // Notes a failure; only the one that explains the outcome is written
    // out, as the text or, about a reference, "var(" name text.
    void fail(const char *text, std::string_view name = {}) { failure_ = {text, name}; }

    Status reference(const ComponentValue &var, Items &out, bool inside) {
        if (++substitutions_ > maxSubstitutions) {
            fail("more than 1000 var() substitutions");
            return Status::TooLarge;
        }
        // var( <custom-property-name> [, <fallback>]? )
        const ComponentValues &args = var.children;
        std::size_t i = 0;
        while (i < args.size() && isToken(args[i], TokenType::Whitespace))
            ++i;
        if (i == args.size() || !isToken(args[i], TokenType::Ident) || args[i].token.value().size() < 3 ||
            args[i].token.value().compare(0, 2, "--") != 0) {
            fail("a var() without a custom property name");
            return Status::Invalid;
        }
        const std::string_view name = args[i].token.value(); // an identifier: its value
        ++i;
        while (i < args.size() && isToken(args[i], TokenType::Whitespace))
            ++i;
        const bool hasFallback = i < args.size() && isToken(args[i], TokenType::Comma);
        if (i < args.size() && !hasFallback) {
            fail(") with something after the name", name);
            return Status::Invalid;
        }
        const std::size_t fallbackStart = i + 1;

        Status s = Status::Invalid;
        const std::size_t index = expanding_ ? expanding_->index + 1 : 0;
        for (const Expanding *e = expanding_; e; e = e->outer) {
            if (e->name == name) {
                // A cycle through this property: it and everything it was
                // reached through from e on are invalid.
                cycleStart = e->index;
                fail(") refers to itself", name);
                return Status::Cycle;
            }
        }
        const ComponentValues *definition = scope_.customProperty ? scope_.customProperty(name) : nullptr;
        if (definition && !isGuaranteedInvalid(*definition)) {
            const Expanding frame{name, index, expanding_};
            expanding_ = &frame;
            const std::size_t mark = out.size();
            s = expand(definition->data(), definition->data() + definition->size(), out, inside);
            expanding_ = frame.outer;
            if (s == Status::Ok)
                return Status::Ok;
            out.resize(mark);
            if (s == Status::TooLarge)
                return s;
            if (s == Status::Cycle && cycleStart < index)
                return s; // the property holding this reference is in the cycle too
        }
        // The property is undefined or invalid: the fallback, if any.
        if (!hasFallback) {
            if (!definition)
                fail(") is not defined and has no fallback", name);
            else if (s == Status::Cycle)
                fail(") is part of a cycle and has no fallback", name);
            else
                fail(") holds a reference that cannot be resolved, and has no fallback", name);
            return Status::Invalid;
        }
        return expand(args.data() + fallbackStart, args.data() + args.size(), out, inside);
    }

    // "--x: initial" makes the property invalid (the guaranteed-invalid value).
    static bool isGuaranteedInvalid(const ComponentValues &definition) {
        const ComponentValue *only = nullptr;
        for (const ComponentValue &v : definition) {
            if (isToken(v, TokenType::Whitespace))
                continue;
            if (only)
                return false;
            only = &v;
        }
        return only && isToken(*only, TokenType::Ident) && equalsLower(only->token.value(), "initial");
    }

    const ValueScope &scope_;
    RebuiltValues &rebuilt_;
    struct Failure {
        const char *text = nullptr;
        std::string_view name; // of the reference, when the text is about one
    };
    Failure failure_;
    // The custom properties being expanded, innermost first: a list through
    // the frames of reference(), index 0 the outermost.
    struct Expanding {
        std::string_view name;
        std::size_t index;
        const Expanding *outer;
    };
    const Expanding *expanding_ = nullptr;
    std::size_t substitutions_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace

bool containsVar(const ComponentValues &values) {
    for (const ComponentValue &v : values) {
        if (v.kind == ComponentValue::Kind::Token)
            continue;
        if (isVar(v) || containsVar(v.children))
            return true;
    }
    return false;
}

bool substituteVariables(const ComponentValues &in, const ValueScope &scope, Items &out, RebuiltValues &rebuilt,
                         std::string &reason) {
    Substituter substituter(scope, rebuilt);
    const Status s = substituter.expand(in.data(), in.data() + in.size(), out, false);
    if (s == Status::Ok) {
        rebuilt.seal();
        reason.clear();
        return true;
    }
    substituter.explain(reason);
    if (reason.empty())
        reason = "a var() that cannot be resolved";
    return false;
}

} // namespace orvocss::lower
