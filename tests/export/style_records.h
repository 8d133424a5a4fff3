#pragma once
// Style records for the export tests: blank headers of either kind, styles
// with their names, host blocks made of them, and the readable style table
// files under data/.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <orvocss/records.h>

namespace orvo::host {
struct BlockLayout;
}

namespace orvo::test {

// A paragraph style that states nothing: all zero, no list, colours not set.
OrvoStyleRecordHeader paragraphStyle();
// A character style with no valid attribute.
OrvoStyleRecordHeader characterStyle();
// Sets fontName (ANSI, as given) and fontNameWide (each byte widened).
void setFontName(OrvoStyleRecordHeader &record, std::string_view name);

struct TestStyle {
    OrvoStyleRecordHeader header;
    std::u16string name;
    std::uint32_t trailingBytes = 0; // attribute bytes after the name (zero-filled)
};

TestStyle style(const OrvoStyleRecordHeader &header, std::u16string_view name, std::uint16_t parentIndex = 0);
std::u16string widen(std::string_view ascii);

// A StyleDataBlock as a host writes it: the header, one section of type 2,
// the style table and the records back to back (recordSize and nameSize
// filled in from the names); layout receives the offsets.
std::vector<std::uint8_t> styleBlockBytes(const std::vector<TestStyle> &styles,
                                          host::BlockLayout *layout = nullptr);

// Reads a style table file (see data/default_template.styles for the form).
// Fails the current test on a line it cannot read.
std::vector<TestStyle> readStyleTable(std::string_view text);

// Files embedded into the test executable at build time.
extern const char defaultTemplateStyles[];
extern const char defaultTemplateCss[];

// LF line ends as CR LF (the expected text is kept with LF line ends).
std::string withCrLf(std::string_view text);

} // namespace orvo::test
