#pragma once
// The state of one import while it writes style records: the style being
// written (its name, resolved values and declarations), the record under
// construction and the names already written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/record_builder.h"
#include "import/written_names.h"
#include "model/keywords.h"
#include "model/stylesheet.h"

namespace orvo {

struct MappingContext {
    MappingContext(Stylesheet &sheet, RecordStagingBuffer &staging)
        : sheet(sheet), index(sheet.selectorIndex()), record(staging)
    {
    }

    Stylesheet &sheet;
    const SelectorIndex &index;
    RecordBuilder record;

    // The selector text of the style being written, and the same text in
    // UTF-16 with its terminator: the record's name.
    std::string_view name;
    SelectorIndex::TextId text = SelectorIndex::noText; // the name's number in the sheet's index
    std::u16string_view wideName; // in wideBuffer
    std::vector<char16_t> wideBuffer;
    std::uint32_t wideNameSize = 0; // bytes, terminator included
    // The name held ASCII characters alone (none zero): the wide name is the
    // text widened unit for unit.
    bool asciiName = false;
    std::string asciiText; // room for styleExists

    // The values of the style being written. Every name is resolved once, so
    // one style is refilled for each record instead of the style sheet
    // keeping a resolved copy of every name for the rest of the import.
    ResolvedStyle resolved{std::string()};
    bool tableLike = false;
    std::uint32_t recordCount = 0;

    // The wide names already written whose texts were not ASCII alone. Two
    // different ASCII texts cannot have the same wide name, so those names
    // need no keeping: an ASCII wide name that another text gives belongs to
    // the ASCII text that the index holds.
    WrittenNames written;

    OrvoStyleRecordHeader &header() { return record.header(); }

    std::string_view value(PropertyId id) const { return resolved.value(id); }
    // Whether a declaration set the property: the last one's value is value(id).
    bool has(PropertyId id) const { return resolved.has(id); }
    bool anyGiven(const PropertySet &properties) const { return resolved.anyGiven(properties); }
    // Whether a declaration set one of these properties (has() for any).
    bool anySet(const PropertySet &properties) const { return resolved.anySet(properties); }
    ValueId keyword(PropertyId id) const
    {
        const std::string_view text = resolved.value(id);
        return text.empty() ? ValueId::None : valueIdOf(text); // most properties are not set
    }

    // The current name's declarations in source order, fetched once per style
    // (for the few questions that the last value of a property does not answer).
    const DeclarationRefs &declarations()
    {
        if (!declarationsFetched_) {
            sheet.declarationsInto(text, declarations_); // the list keeps its room from style to style
            declarationsFetched_ = true;
        }
        return declarations_;
    }
    void setCurrentName(std::string_view styleName, SelectorIndex::TextId styleText)
    {
        name = styleName;
        text = styleText;
        tableLike = false;
        declarationsFetched_ = false; // declarationsInto empties the list before it fills it
    }

private:
    DeclarationRefs declarations_;
    bool declarationsFetched_ = false;
};

} // namespace orvo
