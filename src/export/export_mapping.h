#pragma once
// From one reduced style record header to the ordered CSS declarations that
// describe it. Only the fixed header is read, never the attribute records.
// Paragraph styles get the paragraph group and then the character group;
// character styles get the character group alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string>
#include <string_view>

#include <orvocss/records.h>

#include "model/stylesheet.h"

namespace orvo {

// Receives the declarations of one style in writing order: a property and its
// value text as the mapping made it (the view lasts for the call only).
class DeclarationSink {
public:
    virtual void declare(PropertyId property, std::string_view value) = 0;

protected:
    ~DeclarationSink() = default;
};

// Sends the declarations for record (as reduced against its base) to out, in
// writing order. ownFirstLineIndent is the record's firstLineIndent before
// the reduction: the list position follows the style's own indent, which the
// reduction clears when the base has the same. isBodyStyle drops "margin" and
// "text-indent"; screenDpi converts border widths to pixels. Allocates nothing.
void mapStyleDeclarations(const OrvoStyleRecordHeader &record, std::int16_t ownFirstLineIndent, bool isBodyStyle,
                          int screenDpi, DeclarationSink &out);
// The declarations of a record that was not reduced, made as model objects
// (makeDeclaration) and appended to out, in arena (the style sheet's) or on
// the heap when it is null.
void mapStyleDeclarations(const OrvoStyleRecordHeader &record, bool isBodyStyle, int screenDpi,
                          DeclarationList &out, std::pmr::memory_resource *arena = nullptr);

// A value text built in place, without heap memory. Its room holds the
// longest value the mapping makes (four border widths of an absurd screen
// resolution, each an 11-character integer and its unit, fit with room to
// spare); a value that would not fit fails with FilterError 9.
class ValueText {
public:
    static constexpr std::size_t room = 128;

    // Inline: a value is built of a few short pieces.
    void append(std::string_view text) {
        if (text.size() > room - size_)
            tooLong();
        std::memcpy(text_ + size_, text.data(), text.size());
        size_ += text.size();
    }
    void append(char c) { append(std::string_view(&c, 1)); }
    std::string_view view() const { return {text_, size_}; }
    bool empty() const { return size_ == 0; }

private:
    [[noreturn]] static void tooLong();
    char text_[room];
    std::size_t size_ = 0;
};

// Value formatters. The append forms write straight into a value being built;
// the format forms are the same text as a new string.

// A whole number of twips as points (twips / 20) in the shortest general
// notation with at most 6 significant digits: 12, 12.5, 0.05, -18, 1638.35
// (independent of the C locale), without floating point below 10,000 points.
void appendTwipsAsPoints(ValueText &out, std::int32_t twips);
// Decimal digits, "-" before negatives.
void appendInteger(ValueText &out, std::int32_t value);
// twips * screenDpi / 1440, rounded half away from zero, as an integer.
void appendPixels(ValueText &out, std::uint16_t twips, int screenDpi);
// "#RRGGBB" in upper-case hexadecimal from 0x00BBGGRR; bits 24-31 ignored.
void appendColour(ValueText &out, std::uint32_t colour);

std::string formatInteger(std::int32_t value);
std::string formatPixels(std::uint16_t twips, int screenDpi);
std::string formatColour(std::uint32_t colour);

} // namespace orvo
