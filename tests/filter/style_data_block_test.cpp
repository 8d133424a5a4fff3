// Reading the host's StyleDataBlock: header checks, the walk to the style
// table over sections or extra items, records and names, and the bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "filter/filter_error.h"
#include "filter/io/style_data_block.h"
#include <orvocss/host/style_block_builder.h>
#include "support/thrown_by.h"

namespace {

using namespace orvo;
using test::thrownBy;
using host::BlockLayout;
using host::StyleBlockBuilder;

// Writes the value's raw bytes over the block in the machine's byte order. memcpy allows offsets
// that are not aligned for T, such as a 32-bit field at offset 10. The offset is not checked, so
// the caller must keep offset + sizeof(T) within the vector.
template <class T> void poke(std::vector<std::uint8_t> &bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Header, table and the record offsets of a block, or the code thrown.
FilterError walk(const std::vector<std::uint8_t> &bytes, std::vector<std::uint64_t> *offsets = nullptr) {
    // The steps depend on each other: the checked header leads to the table, and the table to the
    // record offsets. Names are read as well, because a bad terminator shows up only there.
    return thrownBy([&] {
        BlockView view(bytes.data(), bytes.size());
        OrvoStyleDataHeader header = readBlockHeader(view);
        std::vector<std::uint64_t> found = recordOffsets(view, findStyleTable(view, header));
        for (std::uint64_t at : found)
            readRecordName(view, at);
        // Reached only when nothing was thrown, so after a failure the caller's vector keeps its
        // old contents.
        if (offsets)
            *offsets = found;
    });
}

// The names differ in length, so the records differ in size too: 274 + 10 = 284 bytes for "body"
// and 274 + 20 = 294 for "Heading 1". A walk that assumed a fixed record size would miss the
// second one.
StyleBlockBuilder twoStyles() {
    StyleBlockBuilder builder;
    builder.add(u"body").add(u"Heading 1", ORVO_KIND_CHARACTER);
    return builder;
}

struct HeaderCase {
    std::uint16_t version;
    std::uint16_t sectionCount;
    std::uint32_t firstSectionOffset;
    FilterError expected;
};

class BlockHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(BlockHeader, IsChecked) {
    const HeaderCase c = GetParam();
    // Each case patches a freshly built block, so the three header fields are the only difference
    // between cases.
    std::vector<std::uint8_t> bytes = twoStyles().build();
    poke<std::uint16_t>(bytes, 0, c.version);
    poke<std::uint16_t>(bytes, 2, c.sectionCount);
    poke<std::uint32_t>(bytes, 4, c.firstSectionOffset);
    BlockView view(bytes.data(), bytes.size());
    EXPECT_EQ(thrownBy([&] { readBlockHeader(view); }), c.expected);
}

// Versions 900 to 1510 pass with both ends included, and at least one section is required. The
// first section may start at 14, right behind the header, but not at 13. The case 1511, 0, 3
// breaks all three rules and still expects VersionTooNew, so the version's upper bound has to be
// tested before the other fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockHeader,
    testing::Values(HeaderCase{900, 1, 14, FilterError::Ok}, HeaderCase{1510, 1, 14, FilterError::Ok},
                    HeaderCase{899, 1, 14, FilterError::BadInput}, HeaderCase{1511, 1, 14, FilterError::VersionTooNew},
                    HeaderCase{1511, 0, 3, FilterError::VersionTooNew}, // too new whatever else is wrong
                    HeaderCase{0xFFFF, 1, 14, FilterError::VersionTooNew}, HeaderCase{1510, 0, 14, FilterError::BadInput},
                    HeaderCase{1510, 1, 13, FilterError::BadInput}, HeaderCase{0, 1, 14, FilterError::BadInput}));

TEST(StyleTable, RecordsAreFoundInTableOrder) {
    BlockLayout layout;
    // The areas are given sizes here so that the walk has to step over them. The expected offsets
    // come from the builder's layout rather than from fixed numbers.
    std::vector<std::uint8_t> bytes = twoStyles().areas(6, 10).build(&layout);
    std::vector<std::uint64_t> offsets;
    ASSERT_EQ(walk(bytes, &offsets), FilterError::Ok);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], layout.records[0]);
    EXPECT_EQ(offsets[1], layout.records[1]);

    BlockView view(bytes.data(), bytes.size());
    EXPECT_EQ(readRecordName(view, offsets[1]), u"Heading 1");
    OrvoStyleRecordHeader body = readRecordHeader(view, offsets[0]);
    EXPECT_EQ(body.nameSize, 10); // "body" and its terminator
    // The fixed header of 274 bytes plus the 10 bytes of the name.
    EXPECT_EQ(body.recordSize, 284u);
    EXPECT_EQ(readRecordHeader(view, offsets[1]).styleKind, ORVO_KIND_CHARACTER);
}

TEST(StyleTable, EmptyNameHasItsTerminatorOnly) {
    StyleBlockBuilder builder;
    builder.add(u"");
    std::vector<std::uint8_t> bytes = builder.build();
    BlockView view(bytes.data(), bytes.size());
    StyleTableLocation table = findStyleTable(view, readBlockHeader(view));
    EXPECT_EQ(readRecordHeader(view, table.firstRecord).nameSize, 2);
    EXPECT_EQ(readRecordName(view, table.firstRecord), u"");
}

TEST(StyleTable, ExtraItemsLeadToTheTableAndTheSectionsAreNotRead) {
    StyleBlockBuilder builder = twoStyles();
    // Neither section has type 2, which would be bad input if the sections were walked. Success
    // therefore shows that the extra items are followed instead.
    builder.sections({{3, u"Other", 8}, {7, u"", 0}}).extraItems(2, 12);
    std::vector<std::uint64_t> offsets;
    EXPECT_EQ(walk(builder.build(), &offsets), FilterError::Ok);
    EXPECT_EQ(offsets.size(), 2u);
}

TEST(StyleTable, ASectionOfAnotherTypeIsBadInput) {
    StyleBlockBuilder builder = twoStyles();
    // The first section is acceptable, so the failure must come from the second: the type is
    // checked on each section passed, not just on the first.
    builder.sections({{2, u"Styles", 4}, {3, u"Other", 8}});
    EXPECT_EQ(walk(builder.build()), FilterError::BadInput);
    // The same sections are kept and one extra item is added, which alone turns the result from
    // BadInput into Ok.
    builder.extraItems(1);
    EXPECT_EQ(walk(builder.build()), FilterError::Ok);
}

TEST(StyleTable, SeveralSectionsAreSkipped) {
    StyleBlockBuilder builder = twoStyles();
    // Empty and long names and data sizes of 0, 100 and 3 make each section a different length, so
    // one wrongly computed step would miss the table.
    builder.sections({{2, u"A", 0}, {2, u"Longer name", 100}, {2, u"", 3}});
    std::vector<std::uint64_t> offsets;
    EXPECT_EQ(walk(builder.build(), &offsets), FilterError::Ok);
    EXPECT_EQ(offsets.size(), 2u);
}

TEST(StyleTable, SmallTableOrNoStylesHoldsNothing) {
    // Either condition is enough to give no records: a table size of 48 or less, whatever the
    // count says, or a count of zero with a size of 49.
    for (auto [tableSize, styleCount] : {std::pair<std::uint32_t, std::uint16_t>{48, 5}, {49, 0}, {0, 2}}) {
        StyleBlockBuilder builder = twoStyles();
        builder.tableSize(tableSize).styleCount(styleCount);
        // Starts with one element, so an empty vector afterwards proves that walk replaced it and
        // did not just leave it alone.
        std::vector<std::uint64_t> offsets{1};
        EXPECT_EQ(walk(builder.build(), &offsets), FilterError::Ok);
        EXPECT_TRUE(offsets.empty()) << tableSize << " " << styleCount;
    }
}

// Whatever the block claims, nothing is read past its end: each claim that
// reaches past it is bad input.
TEST(StyleTable, ClaimsPastTheEndAreBadInput) {
    BlockLayout layout;
    const std::vector<std::uint8_t> good = twoStyles().build(&layout);
    const std::size_t size = good.size();
    struct Case {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> change;
    };
    // Each change breaks one claim of a block that is otherwise well formed. The lambdas hold
    // layout and size by reference, so both must outlive this list. In the section data case the
    // size field lies 4 + 2 * 7 = 18 bytes into the section, behind a name of seven units.
    const std::vector<Case> cases = {
        {"first section beyond the end", [&](auto &b) { poke<std::uint32_t>(b, 4, static_cast<std::uint32_t>(size)); }},
        {"section name beyond the end", [&](auto &b) { poke<std::uint16_t>(b, layout.firstSection, 0xFFFF); }},
        {"section data beyond the end",
         [&](auto &b) { poke<std::uint32_t>(b, layout.firstSection + 4 + 2 * 7, 0xFFFFFFF0u); }},
        {"second section beyond the end", [&](auto &b) { poke<std::uint16_t>(b, 2, 2); }},
        {"extra items beyond the end",
         [&](auto &b) {
             // One extra item is claimed with only 20 bytes left for it, so its tail size, at
             // offset 22 in the item, is already outside the block.
             poke<std::uint16_t>(b, 8, 1);
             poke<std::uint32_t>(b, 10, static_cast<std::uint32_t>(size - 20));
         }},
        {"extra item tail beyond the end",
         [&](auto &b) {
             poke<std::uint16_t>(b, 8, 1);
             // The item is laid over the bytes right behind the header, so its fixed part is
             // inside the block and only the tail size written next, at 14 + 22 = 36, reaches too
             // far. With 0xFFFFFFFF, a sum kept in 32 bits would wrap to a small offset.
             poke<std::uint32_t>(b, 10, 14);
             poke<std::uint32_t>(b, 14 + 22, 0xFFFFFFFFu);
         }},
        {"more styles than records", [&](auto &b) { poke<std::uint16_t>(b, layout.table + 40, 3); }},
        {"areas beyond the end", [&](auto &b) { poke<std::uint16_t>(b, layout.table + 36, 0xFFFF); }},
        {"record size beyond the end", [&](auto &b) { poke<std::uint32_t>(b, layout.records[0], 0x7FFFFFFF); }},
        {"name without terminator",
         [&](auto &b) {
             // Fills from the second name to the end of the block, so no zero unit is left there
             // to pass for a terminator.
             for (std::size_t i = layout.records[1] + ORVO_RECORD_HEADER_SIZE; i < b.size(); i += 2)
                 poke<std::uint16_t>(b, i, u'x');
         }},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        EXPECT_EQ(walk(bytes), FilterError::BadInput) << c.what;
    }
    // And a block cut anywhere inside its records fails the same way.
    for (std::size_t cut = layout.records[0]; cut < size; cut += 7) {
        // The step of 7 gives both even and odd lengths, so some cuts fall in the middle of a
        // UTF-16 unit. The first cut removes the records entirely while the table still counts
        // two.
        std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(walk(bytes), FilterError::BadInput) << "cut at " << cut;
    }
}

// The arguments are an offset and a length. An empty range at the very end, (16, 0), is allowed,
// while 15 + 2 = 17 is one byte too far.
TEST(BlockView, RequireRejectsRangesThatWrap) {
    std::uint8_t bytes[16] = {};
    BlockView view(bytes, sizeof bytes);
    EXPECT_EQ(thrownBy([&] { view.require(16, 0); }), FilterError::Ok);
    EXPECT_EQ(thrownBy([&] { view.require(15, 2); }), FilterError::BadInput);
    // The sum wraps to 1 here and in the next check, so comparing offset + length with the size
    // would accept both.
    EXPECT_EQ(thrownBy([&] { view.require(~std::uint64_t{0}, 2); }), FilterError::BadInput);
    EXPECT_EQ(thrownBy([&] { view.require(2, ~std::uint64_t{0}); }), FilterError::BadInput);
    // Four bytes from 13 would end at 17, so the typed readers have to check their range as well.
    EXPECT_EQ(thrownBy([&] { view.u32(13); }), FilterError::BadInput);
}

} // namespace
