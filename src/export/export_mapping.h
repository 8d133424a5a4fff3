#pragma once
// From one reduced style record header to the ordered CSS declarations that
// describe it. Only the fixed header is read, never the attribute records.
// Paragraph styles get the paragraph group and then the character group;
// character styles get the character group alone.
#include <cstdint>
#include <memory_resource>
#include <string>

#include <orvocss/records.h>

#include "model/stylesheet.h"

namespace orvo {

// Appends the declarations for record to out, in writing order. isBodyStyle
// drops "margin" and "text-indent"; screenDpi converts border widths to pixels.
// The declarations are made in arena (the style sheet's), or on the heap
// when it is null.
void mapStyleDeclarations(const OrvoStyleRecordHeader &record, bool isBodyStyle, int screenDpi,
                          DeclarationList &out, std::pmr::memory_resource *arena = nullptr);

// Value formatters. The append forms write straight into a value being built;
// the format forms are the same text as a new string.

// Shortest general notation with at most 6 significant digits: 12, 12.5,
// 0.05, -18, 1638.35 (independent of the C locale).
void appendPoints(std::string &out, double points);
// Decimal digits, "-" before negatives.
void appendInteger(std::string &out, std::int32_t value);
// twips * screenDpi / 1440, rounded half away from zero, as an integer.
void appendPixels(std::string &out, std::uint16_t twips, int screenDpi);
// "#RRGGBB" in upper-case hexadecimal from 0x00BBGGRR; bits 24-31 ignored.
void appendColour(std::string &out, std::uint32_t colour);

std::string formatPoints(double points);
std::string formatInteger(std::int32_t value);
std::string formatPixels(std::uint16_t twips, int screenDpi);
std::string formatColour(std::uint32_t colour);

} // namespace orvo
