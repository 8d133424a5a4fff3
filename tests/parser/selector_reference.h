#pragma once
// The selectors of a selector group by the plain rules, written for clarity
// alone: the tests and the selector fuzz target hold the parser's cutter to
// it. Control bytes go first; the rest is cut at every comma outside
// parentheses, brackets and quotes that no backslash escapes; each non-empty
// piece is tidied (a piece of one byte stays as it is) and its kind follows
// from "*", "." and "#".
#include <string>
#include <string_view>
#include <vector>

#include "model/selectors.h"

namespace orvo::test {

struct ReferenceSelector {
    std::string text;
    SelectorKind kind;
};

inline bool isReferenceBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isReferenceCombinator(char c) { return c == '>' || c == '+'; }

// Blanks trimmed at both ends, each run of blanks cut to its first blank,
// then the blank before and the blank after every ">" and "+" removed.
inline std::string referenceTidy(std::string piece) {
    if (piece.size() < 2)
        return piece;
    while (!piece.empty() && isReferenceBlank(piece.front()))
        piece.erase(0, 1);
    while (!piece.empty() && isReferenceBlank(piece.back()))
        piece.pop_back();
    std::string collapsed;
    for (const char c : piece)
        if (!isReferenceBlank(c) || collapsed.empty() || !isReferenceBlank(collapsed.back()))
            collapsed.push_back(c);
    std::string tidied;
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        const char c = collapsed[i];
        if (isReferenceCombinator(c)) {
            if (!tidied.empty() && isReferenceBlank(tidied.back()))
                tidied.pop_back();
            tidied.push_back(c);
            if (i + 1 < collapsed.size() && isReferenceBlank(collapsed[i + 1]))
                ++i;
        } else {
            tidied.push_back(c);
        }
    }
    return tidied;
}

inline SelectorKind referenceKind(const std::string &text) {
    if (text == "*")
        return SelectorKind::Wildcard;
    if (text.find('.') != std::string::npos)
        return SelectorKind::Dot;
    if (text.find('#') != std::string::npos)
        return SelectorKind::Hash;
    return SelectorKind::Simple;
}

inline std::vector<ReferenceSelector> referenceSelectors(std::string_view group) {
    std::string bytes;
    for (const char c : group)
        if (!(static_cast<unsigned char>(c) < 32 || c == 127))
            bytes.push_back(c);
    std::vector<std::string> pieces(1);
    int depth = 0;
    char quote = 0;
    bool escaped = false;
    for (const char c : bytes) {
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == ',' && depth == 0) {
            pieces.emplace_back();
            continue;
        }
        pieces.back().push_back(c);
    }
    std::vector<ReferenceSelector> selectors;
    for (const std::string &piece : pieces) {
        if (piece.empty())
            continue;
        std::string text = referenceTidy(piece);
        const SelectorKind kind = referenceKind(text);
        selectors.push_back({std::move(text), kind});
    }
    return selectors;
}

} // namespace orvo::test
