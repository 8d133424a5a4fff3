// The dump is what the import cases compare, so it must show whatever a
// record holds beyond what a new record has: stray reserved bytes, odd sizes
// and parameters, unknown kinds and codes.
#include <gtest/gtest.h>

#include <cstring>

#include "host/record_dump.h"

namespace orvo::host {
namespace {

// A style without attributes whose colours hold their unset markers. The nameSize of 8 is three
// UTF-16 units and a terminator, two bytes each.
ListedStyle newStyle()
{
    ListedStyle style;
    style.name = u"p\u00e9\"";
    style.header.recordSize = 300;
    style.header.nameSize = 8;
    style.header.textColor = ORVO_TEXT_COLOR_UNSET;
    style.header.backColor = ORVO_BACK_COLOR_UNSET;
    style.header.styleKind = ORVO_KIND_PARAGRAPH;
    return style;
}

TEST(RecordDump, ANewRecordShowsOnlyItsNameKindAndSize)
{
    EXPECT_EQ("style \"p\\u00e9\\u0022\" kind=paragraph size=300\n", dumpStyle(newStyle()));
}

TEST(RecordDump, ShowsWhatANewRecordWouldNotHold)
{
    ListedStyle style = newStyle();
    style.header.styleKind = 7;
    style.header.backColor = ORVO_BACK_COLOR_UNSET_REDUCED;
    // A flag with no name is printed as a hex remainder after the named ones: 0x2000 here, 0x40 in
    // the next field.
    style.header.paragraphFlags = 0x4000 | 0x2000 | ORVO_PARA_WIDOWS_3;
    style.header.charValidFlags = ORVO_CHAR_ITALIC | 0x40;
    // The header is copied to bytes and back so that one byte can be set by its offset, the same
    // offset that the dump prints.
    unsigned char bytes[sizeof style.header];
    std::memcpy(bytes, &style.header, sizeof bytes);
    bytes[200] = 0x5A; // inside the reserved area at 170
    std::memcpy(&style.header, bytes, sizeof bytes);

    ListedAttribute measure;
    measure.head = {ORVO_MEASURE_SIZE, ORVO_ATTR_WIDTH, ORVO_CODE_PERCENT, 0, 1};
    // The last two numbers are the parameter and the reserved field. Both appear in the dump
    // because the reserved one is not zero.
    measure.amount = -5;
    ListedAttribute unknown;
    unknown.head = {ORVO_ATTR_SIZE, 10, 99, 0, 0};
    ListedAttribute display;
    display.head = {ORVO_TABLE_DISPLAY_SIZE, ORVO_ATTR_DISPLAY, ORVO_CODE_TABLE_CELL, 0, 0};
    // The side paddings of 30 and the unset colour are a new cell's values, so the expected text
    // leaves them out. The vertical alignment is zero but shown, because its valid bit is set.
    OrvoTableCellExtension cell{};
    cell.cellPaddingLeft = 30;
    cell.cellPaddingRight = 30;
    cell.cellBackColor = ORVO_BACK_COLOR_UNSET;
    cell.cellPaddingTop = 7; // set, but without its bit
    // Printed as reserved@23: the array starts at offset 21 and this is its index 2.
    cell.reserved21[2] = 1;
    cell.cellValidFlags = ORVO_CELL_VERTICAL_ALIGN;
    display.tableCell = cell;
    style.attributes = {measure, unknown, display};

    EXPECT_EQ("style \"p\\u00e9\\u0022\" kind=7 size=300\n"
              "  backColor=0x80000000\n"
              "  paragraphFlags=align:right|widows3|0x2000\n"
              "  charValid=italic|0x40\n"
              "  reserved@200=0x5a\n"
              "  Width Percent -5 param=0 reserved=1\n"
              "  kind10 code99\n"
              "  Display TableCell\n"
              "    cell paddingTop=7 verticalAlign=top reserved@23=0x1 valid=verticalAlign\n",
              dumpStyle(style));
}

// The block size is printed only where it differs from usedSize, and dirtyTail only when the bytes
// past usedSize are not zero. The list holds no styles although its header says 2, so the line
// takes its count from the header.
TEST(RecordDump, ListHeaderLine)
{
    StyleList list;
    list.header = {646, ORVO_LIST_HEADER_SIZE, ORVO_LIST_TAG, 2};
    list.blockSize = 646;
    EXPECT_EQ("list usedSize=646 records=2\n", dumpListHeader(list));
    list.blockSize = 700;
    list.zeroPastUsedSize = false;
    EXPECT_EQ("list usedSize=646 records=2 blockSize=700 dirtyTail\n", dumpListHeader(list));
}

} // namespace
} // namespace orvo::host
