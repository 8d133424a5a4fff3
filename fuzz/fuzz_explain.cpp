// The parse with an observer installed (the tool's --explain) against the
// parse without one (the import): on arbitrary text both must give the same
// rules, selector for selector and declaration for declaration, whatever
// the observer is told on the way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "model/stylesheet.h"
#include "parser/parser.h"

namespace {

// Hears everything and keeps a count, so that every report is made.
class CountingObserver final : public orvo::ParseObserver {
public:
    // A dropped rule adds one plus the length of its text, so a report with 5 bytes of text adds 6
    // and one with empty text still adds 1.
    void ruleDropped(std::size_t, orvo::DropReason, std::string_view text) override { events += 1 + text.size(); }
    void declarationDropped(std::size_t, orvo::DropReason, std::string_view name, std::string_view value) override {
        events += 1 + name.size() + value.size();
    }
    void ruleKept(std::size_t, const orvo::Rule &) override { ++events; }
    std::size_t events = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Built from pointer and size, so zero bytes inside the input stay part of the text. Declared
    // before both sheets, it is destroyed after them.
    const std::string text(reinterpret_cast<const char *>(data), size);
    orvo::Stylesheet imported;
    orvo::Stylesheet explained;
    CountingObserver observer;
    const int importedResult = orvo::parseStyleSheet(text, imported);
    const int explainedResult = orvo::parseStyleSheet(text, explained, &observer);
    // Equal results are not enough to stop here: the rules are compared even when both parses
    // report the same failure.
    FUZZ_CHECK(importedResult == explainedResult, "results %d and %d", importedResult, explainedResult);
    const auto &a = imported.rules();
    const auto &b = explained.rules();
    // The loop below runs to a.size() and indexes b with the same r, so the counts must agree
    // first. The selector and declaration counts are checked before their loops for the same
    // reason.
    FUZZ_CHECK(a.size() == b.size(), "%zu rules without the observer, %zu with it", a.size(), b.size());
    for (std::size_t r = 0; r < a.size(); ++r) {
        const auto selectorsA = a[r]->selectors();
        const auto selectorsB = b[r]->selectors();
        FUZZ_CHECK(selectorsA.size() == selectorsB.size(), "rule %zu: %zu and %zu selectors", r, selectorsA.size(),
                   selectorsB.size());
        // Compared by position, so the same selectors in another order fail too. The std::string
        // copies give %s a terminated text and are made only when the check fails.
        for (std::size_t s = 0; s < selectorsA.size(); ++s)
            FUZZ_CHECK(selectorsA[s]->text() == selectorsB[s]->text(), "rule %zu selector %zu: '%s' and '%s'", r, s,
                       std::string(selectorsA[s]->text()).c_str(), std::string(selectorsB[s]->text()).c_str());
        const auto declarationsA = a[r]->declarations();
        const auto declarationsB = b[r]->declarations();
        FUZZ_CHECK(declarationsA.size() == declarationsB.size(), "rule %zu: %zu and %zu declarations", r,
                   declarationsA.size(), declarationsB.size());
        // equals alone decides; property and value are read only for the failure message.
        for (std::size_t d = 0; d < declarationsA.size(); ++d)
            FUZZ_CHECK(declarationsA[d]->equals(*declarationsB[d]), "rule %zu declaration %zu: %d '%s' and %d '%s'", r,
                       d, static_cast<int>(declarationsA[d]->property()),
                       std::string(declarationsA[d]->value()).c_str(), static_cast<int>(declarationsB[d]->property()),
                       std::string(declarationsB[d]->value()).c_str());
    }
    return 0;
}
