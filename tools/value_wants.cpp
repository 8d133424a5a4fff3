/*
 * Describes a property by probing orvo::isValidValue with sample values and turning the accepted
 * ones into a sentence. The property name is resolved to an id first, then the probes collect
 * keywords, units and two flags, and these become the kinds that the sentence lists.
 */
#include "value_wants.h"

#include <string>
#include <vector>

#include "model/keywords.h"
#include "parser/value_tests.h"

namespace orvotool {

namespace {

// Puts lastJoin before the final word only: pt, px and em with " or " give "pt, px or em". One
// word stands alone, and no words give an empty string.
std::string listed(const std::vector<std::string> &words, const char *lastJoin) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? lastJoin : ", ";
        out += words[i];
    }
    return out;
}

} // namespace

std::string valueTestWants(std::string_view property) {
    const orvo::PropertyId id = orvo::propertyIdOf(property);
    if (id == orvo::PropertyId::None) return {};
    const auto passes = [id](std::string_view value) { return orvo::isValidValue(id, value); };
    const std::string name = "\"" + std::string(property) + "\"";

    // A test that takes any text but an empty one (font-family, quotes).
    if (passes("x") && passes("#") && passes("12 px"))
        return name + " takes any value that is not empty (nor empty quotes)";

    // These two flags are needed before the keyword loop, which uses them to leave out words that
    // a broader kind already covers.
    const bool colour = passes("#336699");
    const bool wholeNumber = passes("12");
    std::vector<std::string> keywords;
    // Ids run from 1 to valueCount inclusive; an id without a name is skipped.
    for (int v = 1; v <= orvo::valueCount; ++v) {
        const char *keyword = orvo::valueNameOf(static_cast<orvo::ValueId>(v));
        if (!keyword || !passes(keyword)) continue;
        std::string word(keyword);
        std::size_t length = word.size();
        if (colour && orvo::isColorValue(word.data(), length)) continue; // a colour name ("menu"), said below
        if (wholeNumber && orvo::isDigitString(word)) continue;           // "700", said below
        keywords.emplace_back(keyword);
    }
    std::vector<std::string> units;
    // Each unit is tried with the number 1, as in "1pt" or "1%".
    for (const char *unit : {"pt", "px", "in", "cm", "mm", "pc", "em", "%"})
        if (passes(std::string("1") + unit)) units.emplace_back(unit);

    std::vector<std::string> kinds;
    if (keywords.size() == 1) kinds.push_back(keywords.front());
    if (keywords.size() > 1) kinds.push_back("one of the keywords " + listed(keywords, " and "));
    if (colour) kinds.push_back("a colour (#rgb, #rrggbb, rgb(...) or a colour name)");
    if (wholeNumber) kinds.push_back("a whole number (digits only)");
    if (!units.empty()) kinds.push_back("a length, which needs a unit: " + listed(units, " or "));
    // The property is known, but no probe passed.
    if (kinds.empty()) return name + " is a property whose values the filter does not use";
    // The comma in the last join keeps the kinds apart from the "and" or "or" inside them, as in
    // "auto, or a length, which needs a unit: pt or px".
    return name + " takes " + listed(kinds, ", or ");
}

} // namespace orvotool
