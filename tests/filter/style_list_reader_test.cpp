// The host-side reader of StyleListBlocks, on lists made by the import's
// record sink: records, names and attribute records come back as staged, and
// a list whose sizes do not add up is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "filter/io/record_staging_buffer.h"
#include <orvocss/host/style_block_builder.h>
#include <orvocss/host/style_list_reader.h>
#include "support/global_block.h"

namespace {

using namespace orvo;
using host::StyleListReader;

// Stages one record: header, name with terminator, then the attribute words. The header goes in
// twice, because recordSize is known only once the rest has been appended.
void stageStyle(RecordStagingBuffer &staging, std::u16string_view name, const std::vector<std::uint32_t> &attributeWords) {
    OrvoStyleRecordHeader header = host::StyleBlockBuilder::defaultHeader();
    // Counts bytes including the terminator, so "td" gives 2 * (2 + 1) = 6. The field has 16 bits,
    // so a name may have at most 32766 units.
    header.nameSize = static_cast<std::uint16_t>(2 * (name.size() + 1));
    staging.beginRecord();
    staging.append(&header, sizeof header);
    // A string_view need not end in a zero unit; the copy guarantees one, and the next append
    // reads it as part of nameSize.
    std::u16string units(name);
    staging.append(units.c_str(), header.nameSize);
    staging.append(attributeWords.data(), static_cast<std::uint32_t>(attributeWords.size() * 4));
    header.recordSize = staging.recordLength();
    // Offset 0 is the start of the record just begun, not of the whole list, so staging a second
    // style leaves the first header untouched.
    staging.overwrite(0, &header, sizeof header);
}

// Two styles, one without attributes and one with three kinds of attribute record. The first word
// of each attribute record is its size in bytes: 5 words are 20, 6 words are 24, and the display
// record has 20 + 32 = 52.
std::vector<std::uint8_t> sampleList() {
    RecordStagingBuffer staging;
    stageStyle(staging, u"body", {});
    std::vector<std::uint32_t> words = {
        20, ORVO_ATTR_WHITE_SPACE, ORVO_CODE_PRE, 0, 0,              // a value record
        24, ORVO_ATTR_MARGIN_LEFT, ORVO_CODE_TWIPS, 3, 0, 0xFFFFFFC4, // a measure record: -60
        52, ORVO_ATTR_DISPLAY, ORVO_CODE_TABLE_CELL, 0, 0,            // a table-like display record
    };
    // These eight words are the 32 bytes that the display record's size of 52 already counts, so
    // they must follow its five words directly.
    std::uint32_t cell[8] = {};
    cell[3] = 30; // cellPaddingRight, offset 12
    cell[7] = ORVO_CELL_VERTICAL_ALIGN;
    words.insert(words.end(), cell, cell + 8);
    stageStyle(staging, u"td", words);
    // The count passed to finish must match the styles staged above. The bytes are returned by
    // value and so outlive the block.
    test::GlobalBlock block(staging.finish(2));
    return block.bytes();
}

TEST(StyleListReader, ReadsRecordsNamesAndAttributes) {
    std::vector<std::uint8_t> bytes = sampleList();
    host::StyleList list = StyleListReader::parse(bytes);
    EXPECT_EQ(list.header.recordCount, 2u);
    EXPECT_TRUE(list.zeroPastUsedSize);
    ASSERT_EQ(list.styles.size(), 2u);
    EXPECT_EQ(list.styles[0].name, u"body");
    EXPECT_TRUE(list.styles[0].attributes.empty());
    const host::ListedStyle &td = list.styles[1];
    // The list header takes 16 bytes and the record of "body" 274 + 10 = 284, so "td" starts at
    // 300.
    EXPECT_EQ(td.offset, 16u + 284u);
    EXPECT_EQ(td.name, u"td");
    ASSERT_EQ(td.attributes.size(), 3u);
    EXPECT_EQ(td.attributes[0].head.attrCode, static_cast<std::uint32_t>(ORVO_CODE_PRE));
    EXPECT_FALSE(td.attributes[0].amount.has_value());
    // The stored word 0xFFFFFFC4 must be read as signed. A missing amount would give 0 and fail
    // the comparison.
    EXPECT_EQ(td.attributes[1].amount.value_or(0), -60);
    ASSERT_TRUE(td.attributes[2].tableCell.has_value());
    EXPECT_EQ(td.attributes[2].tableCell->cellPaddingRight, 30);
    EXPECT_EQ(td.attributes[2].tableCell->cellValidFlags, static_cast<std::uint32_t>(ORVO_CELL_VERTICAL_ALIGN));
    EXPECT_EQ(host::asciiName(td.name), "td");
}

TEST(StyleListReader, RefusesListsWhoseSizesDoNotAddUp) {
    const std::vector<std::uint8_t> good = sampleList();
    const std::size_t td = 16 + 284;
    auto poke32 = [](std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // The offsets are tied to sampleList: from the start of "td", nameSize is at 246, the name at
    // 274, its terminator at 274 + 4 and the first attribute's size at 274 + 6. Changing the names
    // or their order there moves them.
    const std::vector<std::pair<const char *, std::function<void(std::vector<std::uint8_t> &)>>> cases = {
        {"usedSize past the block", [&](auto &b) { poke32(b, 0, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"wrong tag", [&](auto &b) { poke32(b, 8, 101); }},
        {"recordCount", [&](auto &b) { poke32(b, 12, 3); }},
        {"recordSize past usedSize", [&](auto &b) { poke32(b, td, 4000); }},
        {"attrSize", [&](auto &b) { poke32(b, td + 274 + 6, 21); }},
        {"name terminator", [&](auto &b) { b[td + 274 + 4] = 'x'; }},
        {"nameSize odd", [&](auto &b) { b[td + 246] = 5; }},
        {"truncated", [&](auto &b) { b.resize(b.size() - 4); }},
    };
    // The unchanged list must parse first; otherwise the throws below could have a cause other
    // than the change under test.
    EXPECT_NO_THROW(StyleListReader::parse(good));
    for (const auto &[what, change] : cases) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        EXPECT_THROW(StyleListReader::parse(bytes), std::runtime_error) << what;
    }
}

} // namespace
