#pragma once
// The parser drops silently what it cannot use. A caller that wants to know
// why (the orvocss tool's --explain) installs an observer; the filter itself
// never does, and the parse gives the same rules with or without one.
// Offsets are byte positions in the text handed to parseStyleSheet.
#include <cstddef>
#include <string_view>

namespace orvo {

class Rule;

enum class DropReason {
    AtRule,            // an at-rule statement or block was skipped
    EmptySelector,     // a block without selector text
    EmptyBlock,        // a rule whose block text was empty
    UnterminatedRule,  // the input ended right after "{" (or with blanks only after it)
    UnknownProperty,   // the name is no known property
    InvalidValue,      // the value fails the property's test
    ShorthandWord,     // a word of a shorthand that fits nothing
    Malformed,         // a pair without ":" or without a value
    StrayText,         // text outside any block that no "{" follows (before a ";" or the end)
    TooManyValues,     // a shorthand's side list had more than four values
};

// A short English name of the reason, for tools ("unknown property").
const char *dropReasonText(DropReason reason);

class ParseObserver {
public:
    virtual ~ParseObserver() = default;
    // A rule-level event: at-rules, dropped rules, stray text. offset is where
    // the collected text starts (where the "{" stands when it is empty); text
    // is the selector or at-rule text as collected.
    virtual void ruleDropped(std::size_t offset, DropReason reason, std::string_view text) = 0;
    // A declaration-level event. offset is where the pair starts (its first
    // name or value byte). name is the property as written, or the single
    // property a shorthand was writing; value is the value, or for
    // ShorthandWord the word that fitted nothing.
    virtual void declarationDropped(std::size_t offset, DropReason reason, std::string_view name,
                                    std::string_view value) = 0;
    // A rule was added to the sheet. offset is where its selector text
    // starts. A selector of it may still make no record (the import decides
    // that, see nameFitsRecord); an observer that wants to say so looks here.
    virtual void ruleKept(std::size_t offset, const Rule &rule) {
        static_cast<void>(offset);
        static_cast<void>(rule);
    }
};

} // namespace orvo
