/*
 * Maps the names of flow-relative properties to the physical properties that stand for them. The
 * mapping is fixed for horizontal, left-to-right writing: block start and end are top and bottom,
 * inline start and end are left and right. The lookup goes through a hash table of entry numbers
 * built at compile time from the entry list, so nothing is set up or changed at run time.
 */
#include "logical_properties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace orvocss::lower {

namespace {

using Form = LogicalMapping::Form;

// The mapping holds its form, the physical names and how many there are. Pairs are listed start
// before end, and the four sides in the order top, right, bottom, left.
struct Entry {
    std::string_view name;
    LogicalMapping mapping;
};

// Sorted by name.
constexpr Entry entries[] = {
    {"block-size", {Form::Same, {"height"}, 1}},
    {"border-block", {Form::Same, {"border-top", "border-bottom"}, 2}},
    {"border-block-color", {Form::StartEnd, {"border-top-color", "border-bottom-color"}, 2}},
    {"border-block-end", {Form::Same, {"border-bottom"}, 1}},
    {"border-block-end-color", {Form::Same, {"border-bottom-color"}, 1}},
    {"border-block-end-style", {Form::Same, {"border-bottom-style"}, 1}},
    {"border-block-end-width", {Form::Same, {"border-bottom-width"}, 1}},
    {"border-block-start", {Form::Same, {"border-top"}, 1}},
    {"border-block-start-color", {Form::Same, {"border-top-color"}, 1}},
    {"border-block-start-style", {Form::Same, {"border-top-style"}, 1}},
    {"border-block-start-width", {Form::Same, {"border-top-width"}, 1}},
    {"border-block-style", {Form::StartEnd, {"border-top-style", "border-bottom-style"}, 2}},
    {"border-block-width", {Form::StartEnd, {"border-top-width", "border-bottom-width"}, 2}},
    {"border-inline", {Form::Same, {"border-left", "border-right"}, 2}},
    {"border-inline-color", {Form::StartEnd, {"border-left-color", "border-right-color"}, 2}},
    {"border-inline-end", {Form::Same, {"border-right"}, 1}},
    {"border-inline-end-color", {Form::Same, {"border-right-color"}, 1}},
    {"border-inline-end-style", {Form::Same, {"border-right-style"}, 1}},
    {"border-inline-end-width", {Form::Same, {"border-right-width"}, 1}},
    {"border-inline-start", {Form::Same, {"border-left"}, 1}},
    {"border-inline-start-color", {Form::Same, {"border-left-color"}, 1}},
    {"border-inline-start-style", {Form::Same, {"border-left-style"}, 1}},
    {"border-inline-start-width", {Form::Same, {"border-left-width"}, 1}},
    {"border-inline-style", {Form::StartEnd, {"border-left-style", "border-right-style"}, 2}},
    {"border-inline-width", {Form::StartEnd, {"border-left-width", "border-right-width"}, 2}},
    {"inline-size", {Form::Same, {"width"}, 1}},
    {"inset", {Form::FourSides, {"top", "right", "bottom", "left"}, 4}},
    {"inset-block", {Form::StartEnd, {"top", "bottom"}, 2}},
    {"inset-block-end", {Form::Same, {"bottom"}, 1}},
    {"inset-block-start", {Form::Same, {"top"}, 1}},
    {"inset-inline", {Form::StartEnd, {"left", "right"}, 2}},
    {"inset-inline-end", {Form::Same, {"right"}, 1}},
    {"inset-inline-start", {Form::Same, {"left"}, 1}},
    {"margin-block", {Form::StartEnd, {"margin-top", "margin-bottom"}, 2}},
    {"margin-block-end", {Form::Same, {"margin-bottom"}, 1}},
    {"margin-block-start", {Form::Same, {"margin-top"}, 1}},
    {"margin-inline", {Form::StartEnd, {"margin-left", "margin-right"}, 2}},
    {"margin-inline-end", {Form::Same, {"margin-right"}, 1}},
    {"margin-inline-start", {Form::Same, {"margin-left"}, 1}},
    {"max-block-size", {Form::Same, {"max-height"}, 1}},
    {"max-inline-size", {Form::Same, {"max-width"}, 1}},
    {"min-block-size", {Form::Same, {"min-height"}, 1}},
    {"min-inline-size", {Form::Same, {"min-width"}, 1}},
    {"padding-block", {Form::StartEnd, {"padding-top", "padding-bottom"}, 2}},
    {"padding-block-end", {Form::Same, {"padding-bottom"}, 1}},
    {"padding-block-start", {Form::Same, {"padding-top"}, 1}},
    {"padding-inline", {Form::StartEnd, {"padding-left", "padding-right"}, 2}},
    {"padding-inline-end", {Form::Same, {"padding-right"}, 1}},
    {"padding-inline-start", {Form::Same, {"padding-left"}, 1}},
};

// The lookup does not depend on the order; the check keeps the list easy to maintain. Names should
// be unique: of two equal ones, only the first would be found, as it is entered first.
static_assert(std::is_sorted(std::begin(entries), std::end(entries),
                             [](const Entry &a, const Entry &b) { return a.name < b.name; }));

// Every name of a property the filter does not know is looked up here, so
// the names are found by a hash of their length and last bytes rather than
// by comparing names: an open-addressing table of entry numbers (0: empty).
constexpr std::size_t slotCount = 256;

// Different names can share a starting slot: "max-block-size" and "min-block-size" both have 14
// characters and end in "k-size". Probing and the full comparison in findLogicalProperty tell them
// apart. A name of six characters or fewer is hashed whole.
constexpr std::size_t slotOf(std::string_view name) {
    std::size_t h = name.size();
    for (std::size_t i = name.size() > 6 ? name.size() - 6 : 0; i < name.size(); ++i)
        h = h * 31 + static_cast<unsigned char>(name[i]);
    return h % slotCount;
}

// Entry i is stored as i + 1 in the first free slot from its own. The list may have at most 255
// entries: the numbers then fit in a byte, and one slot at least stays empty to end a search.
constexpr auto slots = [] {
    std::array<std::uint8_t, slotCount> table{};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        std::size_t slot = slotOf(entries[i].name);
        while (table[slot] != 0)
            slot = (slot + 1) % slotCount;
        table[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}();

} // namespace

// Compares exactly, so the name must already be in lower case. The pointer refers to the constant
// table and stays valid for the whole run.
const LogicalMapping *findLogicalProperty(std::string_view lowerName) {
    for (std::size_t slot = slotOf(lowerName);; slot = (slot + 1) % slotCount) {
        const std::uint8_t entry = slots[slot];
        // An empty slot ends the search: a listed name would have been placed here or earlier.
        // Physical names such as "margin-top" are not in the list and give null.
        if (entry == 0)
            return nullptr;
        if (entries[entry - 1].name == lowerName)
            return &entries[entry - 1].mapping;
    }
}

} // namespace orvocss::lower
