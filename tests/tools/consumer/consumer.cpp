// A host in C++ on the installed package: it builds its style table with
// the installed StyleBlockBuilder, exports it to CSS, lowers that CSS
// (<orvocss/lower.h>, which leaves the filter's own dialect as it is),
// imports it again and reads the records with the installed StyleListReader.
#include <cstdio>
#include <string>

#include <orvocss/error_text.h>
#include <orvocss/filter.h>
#include <orvocss/lower.h>
#include <orvocss/host/style_block_builder.h>
#include <orvocss/host/style_list_reader.h>
#include <orvocss/records.h>
#include <orvocss/version.h>

int main() {
    OrvoFilterInfo info{};
    info.infoSize = sizeof info;
    GetFilterInfo(&info);

    OrvoStyleRecordHeader body = orvo::host::StyleBlockBuilder::defaultHeader(ORVO_KIND_PARAGRAPH);
    body.fontSize = -240; // 12pt
    body.textColor = 0x0000FF;
    body.listType = ORVO_LIST_NONE;
    body.charValidFlags = ORVO_CHAR_FONT_SIZE | ORVO_CHAR_TEXT_COLOR;
    HGLOBAL styles = orvo::host::StyleBlockBuilder().add(body, u"Body").buildBlock();

    HGLOBAL text = nullptr;
    std::uint32_t length = 0;
    OrvoFilterError code = Orvo_Export(styles, ORVO_MEMORY_OUTPUT, &text, nullptr, &length);
    GlobalFree(styles);
    if (code != ORVO_OK) {
        std::printf("Orvo_Export failed: %s\n", orvoErrorText(code));
        return 1;
    }
    std::string css(static_cast<const char *>(GlobalLock(text)), length);
    GlobalUnlock(text);
    GlobalFree(text);

    OrvoLowerResult *lowered = nullptr;
    if (Orvo_Lower(css.data(), css.size(), nullptr, &lowered) != ORVO_LOWER_OK) {
        std::printf("Orvo_Lower failed\n");
        return 1;
    }
    HGLOBAL list = nullptr;
    code = Orvo_Import(0, 0, Orvo_LowerText(lowered, nullptr), &list, 0, 0);
    Orvo_LowerFree(lowered);
    if (code != ORVO_OK) {
        std::printf("Orvo_Import failed: %s\n", orvoErrorText(code));
        return 1;
    }
    const orvo::host::StyleList records = orvo::host::StyleListReader::parse(list);
    GlobalFree(list);
    const auto &first = records.styles.at(0);
    std::printf("orvocss %s, versions %u to %u; %zu record \"%s\", fontSize %d, textColor 0x%06X\n",
                ORVOCSS_VERSION_STRING, static_cast<unsigned>(info.lowestVersion),
                static_cast<unsigned>(info.highestVersion), records.styles.size(),
                orvo::host::asciiName(first.name).c_str(), first.header.fontSize,
                static_cast<unsigned>(first.header.textColor));
    return 0;
}
