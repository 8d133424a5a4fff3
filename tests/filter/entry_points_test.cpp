// Orvo_Import and Orvo_Export through the library's exports: argument
// checks, input decoding, opening the host block, both output modes, and what
// a failed call leaves (nothing: no block, no lock, no out-parameter written).
#include <gtest/gtest.h>

#include <orvocss/filter.h>

#include <cstring>
#include <string>
#include <vector>

#include <orvocss/win32_api.h>
#include <orvocss/host/style_block_builder.h>
#include "support/fault_injection.h"
#include "support/global_block.h"
#include "support/guarded_memory.h"

namespace {

using orvo::host::BlockLayout;
using orvo::host::StyleBlockBuilder;
using orvo::test::GlobalBlock;
using orvo::test::GuardedPage;
using orvo::test::HandleCensus;
using orvo::test::TempFile;

// Stands in an out-parameter: a call that fails must leave it as it was.
const HGLOBAL untouched = reinterpret_cast<HGLOBAL>(std::uintptr_t{0x0BADC0DE});
// Not zero, because zero is a real answer: an export without text writes a count of 0.
constexpr std::uint32_t untouchedCount = 0xDEADBEEF;

// swapped gives big-endian units, and mark puts a byte order mark in front. The result includes a
// two-byte terminator, which some tests cut off again.
std::vector<std::uint8_t> utf16(std::u16string_view text, bool swapped, bool mark = true) {
    std::vector<std::uint8_t> bytes;
    auto put = [&](char16_t unit) {
        std::uint8_t lo = static_cast<std::uint8_t>(unit & 0xFF), hi = static_cast<std::uint8_t>(unit >> 8);
        bytes.push_back(swapped ? hi : lo);
        bytes.push_back(swapped ? lo : hi);
    };
    // The mark goes through put like any other unit, so it comes out as FF FE or, when swapped, as
    // FE FF.
    if (mark)
        put(0xFEFF);
    for (char16_t unit : text)
        put(unit);
    put(0);
    return bytes;
}

struct ImportOutcome {
    OrvoFilterError code;
    std::vector<std::uint8_t> list; // the StyleListBlock on success
};

// Imports the text and copies the resulting block out. After a failure the list stays empty, so
// two outcomes can be compared by code and list whether or not the import worked.
ImportOutcome importText(const void *text) {
    HGLOBAL out = untouched;
    OrvoFilterError code = Orvo_Import(0, 0, text, &out, 0, 0);
    ImportOutcome outcome{code, {}};
    if (code == ORVO_OK) {
        GlobalBlock block(out);
        outcome.list = block.bytes();
    } else {
        EXPECT_EQ(out, untouched) << "a failed import wrote its out-parameter";
    }
    return outcome;
}

// ---------------------------------------------------------------------------
// Import

TEST(Import, RequiresAWritableOutParameterBeforeLookingAtTheText) {
    ORVO_SKIP_WITHOUT_PROBES();
    EXPECT_EQ(Orvo_Import(0, 0, "p { color: red }", nullptr, 0, 0), ORVO_ERR_FAILURE);
    // A null text alone is bad input, as the next test shows. Getting the general failure here
    // proves that the out-parameter is checked first.
    EXPECT_EQ(Orvo_Import(0, 0, nullptr, nullptr, 0, 0), ORVO_ERR_FAILURE);
    GuardedPage page;
    auto *shortSlot = reinterpret_cast<HGLOBAL *>(page.tail(4)); // 4 of the 8 bytes are writable
    // The whole handle has to be writable: a check of its first byte alone would accept this slot
    // and then run into the guard page.
    EXPECT_EQ(Orvo_Import(0, 0, "p { color: red }", shortSlot, 0, 0), ORVO_ERR_FAILURE);
}

TEST(Import, MissingEmptyOrUnreadableTextIsBadInput) {
    ORVO_SKIP_WITHOUT_PROBES();
    HandleCensus census;
    GuardedPage page;
    EXPECT_EQ(importText(nullptr).code, ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(importText("").code, ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(importText(page.place("p { }", 5)).code, ORVO_ERR_BAD_INPUT); // no terminator before the guard
    std::vector<std::uint8_t> wide = utf16(u"p { }", false);
    // The vector ends with the two-byte terminator; dropping both bytes leaves the text running
    // straight into the guard page.
    EXPECT_EQ(importText(page.place(wide.data(), wide.size() - 2)).code, ORVO_ERR_BAD_INPUT);
    std::vector<std::uint8_t> swapped = utf16(u"p { }", true);
    // Dropping one byte leaves half a terminator. A single zero byte must not end UTF-16 text, and
    // the second one cannot be read.
    EXPECT_EQ(importText(page.place(swapped.data(), swapped.size() - 1)).code, ORVO_ERR_BAD_INPUT);
    census.expectUnchanged();
}

TEST(Import, AByteOrderMarkAloneIsAnEmptySheet) {
    // The plain empty string is bad input, but a mark followed by the terminator gets the general
    // failure code, in either byte order.
    EXPECT_EQ(importText(utf16(u"", false).data()).code, ORVO_ERR_FAILURE);
    EXPECT_EQ(importText(utf16(u"", true).data()).code, ORVO_ERR_FAILURE);
}

// UTF-16 in either byte order, at any alignment, is read as the same 8-bit
// text; characters the code page lacks become '?'.
TEST(Import, Utf16InEitherByteOrderReadsAsTheAnsiText) {
    // Entry i here pairs with entry i of ansi below. The euro sign U+20AC maps to 0x80, which is
    // its place in Windows-1252 and not in Latin-1.
    const std::u16string sheets[] = {u"p { color: red }\r\nh1 { font-weight: bold }",
                                     u"p.caf\u00E9 { margin-left: 1cm }", u"p { font-family: \u20AC }",
                                     u"p\u4E00 { color: red } q { color: blue }"};
    const std::string ansi[] = {"p { color: red }\r\nh1 { font-weight: bold }", "p.caf\xE9 { margin-left: 1cm }",
                                "p { font-family: \x80 }", "p? { color: red } q { color: blue }"};
    for (std::size_t i = 0; i < std::size(sheets); ++i) {
        ImportOutcome expected = importText(ansi[i].c_str());
        for (bool swapped : {false, true}) {
            std::vector<std::uint8_t> bytes = utf16(sheets[i], swapped);
            // Copying the text to offset 1 puts every 16-bit unit at an odd address, so a reader
            // that relies on aligned units would not get through this case.
            std::vector<std::uint8_t> odd(bytes.size() + 1);
            std::memcpy(odd.data() + 1, bytes.data(), bytes.size());
            for (const void *text : {static_cast<const void *>(bytes.data()), static_cast<const void *>(odd.data() + 1)}) {
                ImportOutcome got = importText(text);
                EXPECT_EQ(got.code, expected.code) << i << (swapped ? " swapped" : "");
                EXPECT_EQ(got.list, expected.list) << i << (swapped ? " swapped" : "");
            }
        }
    }
}

// Look-alikes of CSS punctuation give no structure: a fullwidth brace,
// colon, semicolon or solidus is "?" like any other character the code page
// lacks, so each sheet is one rule, as its "?" form is.
TEST(Import, LookAlikesOfCssPunctuationAreNoPunctuation) {
    // Folding the fullwidth forms to ASCII would change the results: the first sheet would hold
    // two rules, for a and b, and the second would start with a comment and keep the plain
    // selector p.
    const struct {
        std::u16string sheet;
        std::string ansi;
    } cases[] = {
        {u"a\uFF5Bcolor\uFF1Ared\uFF1B\uFF5D b { color: blue }", "a?color?red?? b { color: blue }"},
        {u"\uFF0F* note *\uFF0F p { color: red }", "?* note *? p { color: red }"},
    };
    for (const auto &c : cases) {
        const ImportOutcome expected = importText(c.ansi.c_str());
        ASSERT_EQ(expected.code, ORVO_OK) << c.ansi;
        // Has to come before the copy below, which reads the 32-bit record count at offset 12 of
        // the list header.
        ASSERT_GE(expected.list.size(), ORVO_LIST_HEADER_SIZE);
        std::uint32_t records = 0;
        std::memcpy(&records, expected.list.data() + 12, 4);
        EXPECT_EQ(records, 1u) << c.ansi;
        const ImportOutcome got = importText(utf16(c.sheet, false).data());
        EXPECT_EQ(got.code, expected.code) << c.ansi;
        EXPECT_EQ(got.list, expected.list) << c.ansi;
    }
}

TEST(Import, Utf16WithoutAMarkIsEightBitTextEndingAtTheFirstZeroByte) {
    // Without a mark the bytes begin 70 00, so as 8-bit text the sheet ends after "p". The result
    // must match importing that one letter.
    std::vector<std::uint8_t> bytes = utf16(u"p { color: red }", false, false);
    ImportOutcome asWide = importText(bytes.data());
    ImportOutcome asAnsi = importText("p");
    EXPECT_EQ(asWide.code, asAnsi.code);
    EXPECT_EQ(asWide.list, asAnsi.list);
}

TEST(Import, RestoresTheCursor) {
    HCURSOR before = GetCursor();
#ifndef _WIN32
    // Empties the history so that it holds the two imports below and nothing from earlier tests.
    orvo::emulation::clearCursorHistory();
#endif
    importText("p { color: red }");
    // Fails as bad input. The cursor has to come back on this path as well as after the successful
    // import above.
    importText("");
    EXPECT_EQ(GetCursor(), before);
#ifndef _WIN32
    // Two entries for each import, the wait cursor and then the earlier one. The rejected empty
    // text goes through the same pair.
    std::vector<HCURSOR> expected = {orvo::emulation::waitCursor(), before, orvo::emulation::waitCursor(), before};
    EXPECT_EQ(orvo::emulation::cursorHistory(), expected);
#endif
}

// ---------------------------------------------------------------------------
// Export

struct ExportOutcome {
    OrvoFilterError code;
    std::string text;        // memory output
    std::uint32_t byteCount; // untouchedCount when not written
};

// Exports to global memory and checks what holds for each result: on success the block and the
// count agree, on failure neither out-parameter has been written.
ExportOutcome exportToMemory(HGLOBAL styleData) {
    HGLOBAL out = untouched;
    std::uint32_t count = untouchedCount;
    OrvoFilterError code = Orvo_Export(styleData, ORVO_MEMORY_OUTPUT, &out, nullptr, &count);
    ExportOutcome outcome{code, {}, count};
    if (code == ORVO_OK) {
        GlobalBlock block(out);
        std::vector<std::uint8_t> bytes = block.bytes();
        // The count leaves out the terminating zero, so an empty text is a block of one byte with
        // a count of 0.
        EXPECT_EQ(bytes.size(), std::size_t{count} + 1) << "the block is the text and one zero byte";
        EXPECT_EQ(bytes.back(), 0);
        outcome.text = block.text();
    } else {
        EXPECT_EQ(out, untouched) << "a failed export wrote textOut";
        EXPECT_EQ(count, untouchedCount) << "a failed export wrote byteCountOut";
    }
    return outcome;
}

OrvoFilterError exportBytes(const std::vector<std::uint8_t> &bytes) {
    GlobalBlock host = GlobalBlock::fromBytes(bytes);
    // Taken after the host block is made, so that block is part of the baseline and only what the
    // export leaves behind shows.
    HandleCensus census;
    OrvoFilterError code = exportToMemory(host.get()).code;
    census.expectUnchanged();
    // Reading the size afterwards also shows that the export neither freed nor resized a block it
    // does not own.
    EXPECT_EQ(host.size(), bytes.size()) << "the host block is the host's";
    return code;
}

std::vector<std::uint8_t> emptyTable(std::uint16_t version = 1510) { return StyleBlockBuilder().version(version).build(); }

TEST(Export, TheHostBlockIsChecked) {
    EXPECT_EQ(exportToMemory(nullptr).code, ORVO_ERR_BAD_INPUT);
    std::vector<std::uint8_t> block = emptyTable();
    EXPECT_EQ(exportBytes(std::vector<std::uint8_t>(block.begin(), block.begin() + 14)), ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(exportBytes(std::vector<std::uint8_t>(block.begin(), block.begin() + 15)), ORVO_ERR_BAD_INPUT);
    // Together with the three lines below, this pins both ends of the accepted range: 899 is too
    // old, 900 and 1510 pass, and 1511 is too new. Too old is plain bad input; too new has a code
    // of its own.
    EXPECT_EQ(exportBytes(emptyTable(899)), ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(exportBytes(emptyTable(900)), ORVO_OK);
    EXPECT_EQ(exportBytes(emptyTable(1510)), ORVO_OK);
    EXPECT_EQ(exportBytes(emptyTable(1511)), ORVO_ERR_VERSION_TOO_NEW);
    std::vector<std::uint8_t> noSections = emptyTable(1511);
    // Bytes 2 and 3 hold the section count. The version is still what gets reported, so it must be
    // judged before the sections are looked at.
    noSections[2] = noSections[3] = 0;
    EXPECT_EQ(exportBytes(noSections), ORVO_ERR_VERSION_TOO_NEW);
    StyleBlockBuilder otherSection;
    // The style table is a section of type 2. A block with nothing but a type 3 section has no
    // table to export, even though a style was added.
    otherSection.sections({{3, u"Other", 0}}).add(u"body");
    EXPECT_EQ(exportBytes(otherSection.build()), ORVO_ERR_BAD_INPUT);
    BlockLayout layout;
    std::vector<std::uint8_t> tooManyStyles = StyleBlockBuilder().add(u"body").build(&layout);
    // Changes the low byte of the style count: the table now claims nine styles while one record
    // follows, so a reader that trusted the count would run past the end.
    tooManyStyles[layout.table + 40] = 9;
    EXPECT_EQ(exportBytes(tooManyStyles), ORVO_ERR_BAD_INPUT);
}

TEST(Export, AnEmptyTableGivesTheEmptyText) {
    // Either value empties the table by itself: a size of 48 despite a claimed five styles, or a
    // count of 0 despite the larger size and the record that is there. Both are a success with no
    // text, not an error.
    for (auto [tableSize, styleCount] : {std::pair<std::uint32_t, std::uint16_t>{48, 5}, {49, 0}}) {
        StyleBlockBuilder builder;
        builder.add(u"body").tableSize(tableSize).styleCount(styleCount);
        GlobalBlock host(builder.buildBlock());
        ExportOutcome outcome = exportToMemory(host.get());
        EXPECT_EQ(outcome.code, ORVO_OK);
        EXPECT_EQ(outcome.text, "");
        EXPECT_EQ(outcome.byteCount, 0u);
    }
}

TEST(Export, FileOutputCutsTheFileAtItsPosition) {
    GlobalBlock host = GlobalBlock::fromBytes(emptyTable());
    TempFile file("export");
    file.write("header:old text");
    // Position 7 is just behind "header:". The old text after it must go even though the export
    // has nothing to put in its place.
    HANDLE h = file.openForWrite(7);
    HGLOBAL out = untouched;
    std::uint32_t count = untouchedCount;
#ifndef _WIN32
    orvo::emulation::countOperations(orvo::emulation::Operation::FileWrite);
#endif
    EXPECT_EQ(Orvo_Export(host.get(), h, &out, nullptr, &count), ORVO_OK);
#ifndef _WIN32
    EXPECT_EQ(orvo::emulation::operationCount(orvo::emulation::Operation::FileWrite), 0u) << "no text, no write";
    // Operation counting is state of the whole process, so it is switched off before other tests
    // run.
    orvo::emulation::clearAllFaults();
#endif
    CloseHandle(h);
    EXPECT_EQ(out, untouched) << "textOut is not used in file output";
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(file.read(), "header:");
}

// Both output modes carry the same text and count; in a file it replaces
// whatever followed the position.
TEST(Export, FileAndMemoryOutputCarryTheSameText) {
    StyleBlockBuilder builder;
    for (int i = 0; i < 400; ++i) {
        OrvoStyleRecordHeader header = StyleBlockBuilder::defaultHeader();
        header.fontWeight = 700;
        header.italic = 1;
        header.charValidFlags = ORVO_CHAR_FONT_WEIGHT | ORVO_CHAR_ITALIC;
        std::string name = "Style " + std::to_string(i);
        builder.add(header, std::u16string(name.begin(), name.end()));
    }
    GlobalBlock host(builder.buildBlock());
    ExportOutcome memory = exportToMemory(host.get());
    ASSERT_EQ(memory.code, ORVO_OK);

    TempFile file("export-both");
    // Filler behind the position: an export that overwrote without cutting the file would leave
    // '#' characters after a shorter text.
    file.write("prefix" + std::string(20000, '#'));
    // 6 is the length of "prefix", so the output starts right behind it.
    HANDLE h = file.openForWrite(6);
    std::uint32_t count = untouchedCount;
    // In file output textOut may be null; in memory output the same null is a write error.
    EXPECT_EQ(Orvo_Export(host.get(), h, nullptr, nullptr, &count), ORVO_OK);
    CloseHandle(h);
    EXPECT_EQ(count, memory.byteCount);
    EXPECT_EQ(file.read(), "prefix" + memory.text);
}

TEST(Export, AFileThatCannotBeCutIsAWriteFailure) {
    GlobalBlock host = GlobalBlock::fromBytes(emptyTable());
    TempFile file("export-ro");
    file.write("text");
    // An empty table gives no text to write, so the error has to come from cutting the file, which
    // a read-only handle does not allow.
    HANDLE h = file.openReadOnly();
    EXPECT_EQ(Orvo_Export(host.get(), h, nullptr, nullptr, nullptr), ORVO_ERR_WRITE);
    CloseHandle(h);
    EXPECT_EQ(file.read(), "text");
}

TEST(Export, MemoryOutputNeedsAWritableTextOut) {
    ORVO_SKIP_WITHOUT_PROBES();
    GlobalBlock host = GlobalBlock::fromBytes(emptyTable());
    HandleCensus census;
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, nullptr, nullptr, nullptr), ORVO_ERR_WRITE);
    GuardedPage page;
    // Half a handle's space counts as no space at all. The check comes before the text block is
    // made, so a refused call has nothing to free.
    auto *shortSlot = reinterpret_cast<HGLOBAL *>(page.tail(4));
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, shortSlot, nullptr, nullptr), ORVO_ERR_WRITE);
    census.expectUnchanged(); // nothing was allocated
}

TEST(Export, TheByteCountIsOptional) {
    ORVO_SKIP_WITHOUT_PROBES();
    GlobalBlock host = GlobalBlock::fromBytes(emptyTable());
    GlobalBlock out;
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, out.out(), nullptr, nullptr), ORVO_OK);
    EXPECT_EQ(out.text(), "");
    GuardedPage page;
    // Two of the four bytes are writable. A count that cannot be stored is skipped and the export
    // still succeeds, whereas a short textOut makes it fail.
    auto *shortCount = reinterpret_cast<std::uint32_t *>(page.tail(2));
    EXPECT_EQ(Orvo_Export(host.get(), ORVO_MEMORY_OUTPUT, out.out(), nullptr, shortCount), ORVO_OK);
}

TEST(Export, RestoresTheCursorAfterAFailure) {
    HCURSOR before = GetCursor();
    // A null host block is refused early, so this covers restoring the cursor on a path that
    // produces no text.
    EXPECT_EQ(exportToMemory(nullptr).code, ORVO_ERR_BAD_INPUT);
    EXPECT_EQ(GetCursor(), before);
}

} // namespace
