#pragma once
// Synthetic style sheets for the scaling series: a given number of distinct
// selector texts spread over rules in the shapes real sheets use (classes,
// ids, groups, combinators, comments, shorthands, properties the filter does
// not know, at-rules, and selectors declared again later).
#include <cstddef>
#include <string>

namespace orvo::bench {

struct GeneratedSheet {
    std::string text;
    std::size_t distinctSelectors = 0;
};

GeneratedSheet generateSheet(std::size_t distinctSelectors);

} // namespace orvo::bench
