#include "custom_properties.h"

#include <vector>

#include "ascii_text.h"

namespace orvocss::lower {

namespace {

bool isVar(const ComponentValue &v) {
    return v.kind == ComponentValue::Kind::Function && equalsLower(v.token.value(), "var");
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
    Substituter(const ValueScope &scope, std::forward_list<ComponentValue> &storage)
        : scope_(scope), storage_(storage) {}

    // Two sinks: the items of the declaration's value (pointers; white
    // space left out), and the children of a rebuilt function or block
    // (copies, white space kept, since maths needs it).
    Status expand(const ComponentValue *first, const ComponentValue *last, Items &out) {
        for (; first != last; ++first) {
            const ComponentValue &v = *first;
            if (isToken(v, TokenType::Whitespace))
                continue;
            if (isVar(v)) {
                const std::size_t mark = out.size();
                const Status s = reference(v, out);
                if (s != Status::Ok) {
                    out.resize(mark);
                    return s;
                }
                continue;
            }
            if (!count(v))
                return Status::TooLarge;
            if (v.kind == ComponentValue::Kind::Token || !containsVar(v.children)) {
                out.push_back(&v);
                continue;
            }
            ComponentValue &copy = storage_.emplace_front();
            copy.kind = v.kind;
            copy.token = v.token;
            copy.children.reserve(v.children.size());
            const Status s = expand(v.children.data(), v.children.data() + v.children.size(), copy.children);
            if (s != Status::Ok)
                return s;
            out.push_back(&copy);
        }
        return Status::Ok;
    }

    Status expand(const ComponentValue *first, const ComponentValue *last, ComponentValues &out) {
        for (; first != last; ++first) {
            const ComponentValue &v = *first;
            if (isVar(v)) {
                const Status s = reference(v, out);
                if (s != Status::Ok)
                    return s;
                continue;
            }
            if (!count(v))
                return Status::TooLarge;
            if (v.kind == ComponentValue::Kind::Token || !containsVar(v.children)) {
                out.push_back(v);
                continue;
            }
            ComponentValue copy;
            copy.kind = v.kind;
            copy.token = v.token;
            copy.children.reserve(v.children.size());
            const Status s = expand(v.children.data(), v.children.data() + v.children.size(), copy.children);
            if (s != Status::Ok)
                return s;
            out.push_back(std::move(copy));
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
    // Approximate size of what is copied: enough to bound the growth.
    bool count(const ComponentValue &v) {
        bytes_ += v.token.value().size() + v.token.unit().size() + 1;
        for (const ComponentValue &child : v.children)
            if (!count(child))
                return false;
        if (bytes_ <= maxSubstitutedBytes)
            return true;
        fail("a value of more than 64 KB after var() substitution");
        return false;
    }

    // Notes a failure; only the one that explains the outcome is written
    // out, as the text or, about a reference, "var(" name text.
    void fail(const char *text, std::string_view name = {}) { failure_ = {text, name}; }

    template <class Sink> Status reference(const ComponentValue &var, Sink &out) {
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
            s = expand(definition->data(), definition->data() + definition->size(), out);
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
        return expand(args.data() + fallbackStart, args.data() + args.size(), out);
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
    std::forward_list<ComponentValue> &storage_;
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

bool substituteVariables(const ComponentValues &in, const ValueScope &scope, Items &out,
                         std::forward_list<ComponentValue> &storage, std::string &reason) {
    Substituter substituter(scope, storage);
    const Status s = substituter.expand(in.data(), in.data() + in.size(), out);
    if (s == Status::Ok) {
        reason.clear();
        return true;
    }
    substituter.explain(reason);
    if (reason.empty())
        reason = "a var() that cannot be resolved";
    return false;
}

} // namespace orvocss::lower
