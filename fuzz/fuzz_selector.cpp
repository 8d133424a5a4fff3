// The selector cutter on arbitrary groups against the plain rules of
// tests/parser/selector_reference.h: the same selector texts and kinds, in
// order, whether the group is read up to its end only (held in a block of
// its own size) or with more of a source behind it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "parser/selector_parser.h"
#include "selector_reference.h"

namespace {

void checkCut(std::string_view group, std::size_t readable, orvo::SelectorScratch &scratch,
              const std::vector<orvo::test::ReferenceSelector> &expected) {
    const bool made = orvo::cutSelectorGroup(group, readable, scratch, nullptr);
    FUZZ_CHECK(made == !group.empty(), "a group of %zu bytes %s", group.size(), made ? "cut" : "not cut");
    const orvo::SelectorList &got = scratch.pending;
    FUZZ_CHECK(got.size() == expected.size(), "%zu selectors, the rules give %zu", got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i]->text() == expected[i].text, "selector %zu: '%s', the rules give '%s'", i,
                   std::string(got[i]->text()).c_str(), expected[i].text.c_str());
        FUZZ_CHECK(got[i]->kind() == expected[i].kind, "selector %zu: kind %d, the rules give %d", i,
                   static_cast<int>(got[i]->kind()), static_cast<int>(expected[i].kind));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view group(reinterpret_cast<const char *>(data), size);
    const std::vector<orvo::test::ReferenceSelector> expected = orvo::test::referenceSelectors(group);
    orvo::SelectorScratch scratch;
    // The fuzzer's own block ends with the group.
    checkCut(group, size, scratch, expected);
    // A source that goes on after the group with bytes that would cut it.
    const std::string source = std::string(group) + ",> \n\\(\"" + std::string(16, ',');
    checkCut(std::string_view(source).substr(0, size), source.size(), scratch, expected);
    return 0;
}
