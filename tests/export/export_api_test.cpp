// Orvo_Export through the library's exports: host blocks in, CSS text out,
// to memory and to a file.
#include <gtest/gtest.h>

#include <orvocss/filter.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <orvocss/host/style_block_builder.h>
#include "style_records.h"
#include "support/fault_injection.h"
#include "support/global_block.h"

namespace orvo {
namespace {

using test::characterStyle;
using test::GlobalBlock;
using test::paragraphStyle;
using test::style;
using test::TestStyle;
using test::widen;

// One export's outcome as the tests compare it. An empty sheet and a failed export both leave the
// text empty, so handedBlock is what tells them apart in memory output.
struct Exported {
    OrvoFilterError code = -1;
    bool handedBlock = false; // memory output: a text block came back
    std::string text;
};

// Memory output; checks that the block holds the text and one zero byte and
// that the byte count matches.
Exported exportToMemory(const GlobalBlock &block) {
    Exported result;
    HGLOBAL textOut = nullptr;
    // Starts at a value that no block here reaches, so with a 64-bit size_t a count the export
    // never wrote fails the size check below.
    std::uint32_t byteCount = 0xFFFFFFFF;
    result.code = Orvo_Export(block.get(), ORVO_MEMORY_OUTPUT, &textOut, nullptr, &byteCount);
    if (textOut) {
        result.handedBlock = true;
        // The wrapper takes over the handle, so the text block is freed at the end of this scope
        // and does not show up in later handle counts.
        GlobalBlock text(textOut);
        const std::vector<std::uint8_t> bytes = text.bytes();
        // At least, not exactly: a global block may be larger than what was asked for.
        EXPECT_GE(bytes.size(), std::size_t{byteCount} + 1);
        // EXPECT_GE records a failure and goes on, so the same condition is needed again to keep
        // the index and the copy inside the block.
        if (bytes.size() >= std::size_t{byteCount} + 1) {
            EXPECT_EQ(bytes[byteCount], 0) << "text block not terminated";
            result.text.assign(bytes.begin(), bytes.begin() + byteCount);
        }
    }
    return result;
}

Exported exportToMemory(const std::vector<TestStyle> &styles) {
    return exportToMemory(GlobalBlock::fromBytes(test::styleBlockBytes(styles)));
}

// File output at the end of what the file already holds.
Exported exportToFile(const GlobalBlock &block, const std::string &before = "") {
    // The file holds the kept text plus a tail, and the handle stands between the two. A correct
    // export cuts the tail off at that position; otherwise the remains end up in result.text and
    // the comparison in the test fails.
    test::TempFile file("export");
    file.write(before + "text that the export cuts off");
    HANDLE handle = file.openForWrite(static_cast<long>(before.size()));
    Exported result;
    std::uint32_t byteCount = 0xFFFFFFFF;
    result.code = Orvo_Export(block.get(), handle, nullptr, nullptr, &byteCount);
    // Closed before reading back. The export leaves the handle open, so closing it is the caller's
    // task.
    CloseHandle(handle);
    const std::string all = file.read();
    EXPECT_EQ(all.substr(0, before.size()), before);
    // substr throws if the file has become shorter than the kept part, so that case ends the test
    // as well.
    result.text = all.substr(before.size());
    // The byte count is compared only after success; for a failed export these tests demand
    // nothing of it.
    if (result.code == ORVO_OK) {
        EXPECT_EQ(byteCount, result.text.size());
    }
    return result;
}

Exported exportToFile(const std::vector<TestStyle> &styles) {
    return exportToFile(GlobalBlock::fromBytes(test::styleBlockBytes(styles)));
}

// The CSS for the styles, expecting success in memory output.
std::string css(const std::vector<TestStyle> &styles) {
    const Exported result = exportToMemory(styles);
    EXPECT_EQ(result.code, ORVO_OK);
    return result.text;
}

// Distances are in twentieths of a point: 240 gives 12pt and 60 gives 3pt. The font size is stored
// negative in the same unit, so -320 gives 16pt.
OrvoStyleRecordHeader heading1() {
    OrvoStyleRecordHeader r = paragraphStyle();
    r.spaceBefore = 240;
    r.spaceAfter = 60;
    test::setFontName(r, "Arial");
    r.fontSize = -320;
    r.fontWeight = 700;
    return r;
}

// The rule for heading1() under the name "Heading 1" when nothing is reduced. The margin runs top,
// right, bottom, left, so the space before comes first and the space after third.
const char heading1Css[] = "Heading_1 {\r\n"
                           "\ttext-align: left;\r\n"
                           "\tmargin: 12pt 0pt 3pt 0pt;\r\n"
                           "\ttext-indent: 0pt;\r\n"
                           "\tfont-family: 'Arial';\r\n"
                           "\tfont-size: 16pt;\r\n"
                           "\tfont-weight: bold;\r\n"
                           "\tfont-style: normal;\r\n"
                           "}\r\n";

TEST(ExportApi, WritesAHeadingStyleByteForByte) {
    // The third argument is the one-based position of the base style. 1 means the first record,
    // here the style itself, and such a base causes no reduction, so the full rule is expected.
    const std::vector<TestStyle> styles = {style(heading1(), u"Heading 1", 1)};
    EXPECT_EQ(css(styles), heading1Css);
    const Exported file = exportToFile(styles);
    EXPECT_EQ(file.code, ORVO_OK);
    EXPECT_EQ(file.text, heading1Css);
}

TEST(ExportApi, DefaultTemplateInFull) {
    const std::vector<TestStyle> styles = test::readStyleTable(test::defaultTemplateStyles);
    // An assertion that stops the test: with a table read only in part, the text comparisons would
    // fail without showing the reason.
    ASSERT_EQ(styles.size(), 19u);
    const std::string expected = test::withCrLf(test::defaultTemplateCss);
    EXPECT_EQ(css(styles), expected);

    // The text already in the file makes the export start at a position other than zero; the
    // helper checks that this part survives.
    const Exported file = exportToFile(GlobalBlock::fromBytes(test::styleBlockBytes(styles)), "/* host */\r\n");
    EXPECT_EQ(file.code, ORVO_OK);
    EXPECT_EQ(file.text, expected);
}

// The export compares styles with their bases and clears what they share. This must happen in
// copies, since the block belongs to the host; clearing in place would change the bytes, and a
// second export would compare against altered records.
TEST(ExportApi, HostBlockComesBackUnchanged) {
    // The default template reduces almost every style against its base.
    const std::vector<std::uint8_t> original = test::styleBlockBytes(test::readStyleTable(test::defaultTemplateStyles));
    GlobalBlock block = GlobalBlock::fromBytes(original);
    ASSERT_EQ(exportToMemory(block).code, ORVO_OK);
    EXPECT_EQ(block.bytes(), original);
    // And a second export of the same block gives the same text.
    EXPECT_EQ(exportToMemory(block).text, test::withCrLf(test::defaultTemplateCss));
}

TEST(ExportApi, RecordsBehindTableAreasAndExtraItemsAreFound) {
    const std::vector<TestStyle> styles = test::readStyleTable(test::defaultTemplateStyles);
    host::StyleBlockBuilder builder;
    // Areas and extra items shift the records away from where a plain block has them, so they are
    // found only if the export works out their position from the block. The expected text stays
    // that of the plain block.
    builder.areas(10, 6).extraItems(2, 5);
    for (const TestStyle &s : styles)
        builder.add(s.header, s.name, std::vector<std::uint8_t>(24, 0xEE)); // attribute bytes are not read
    const Exported result = exportToMemory(GlobalBlock(builder.buildBlock()));
    EXPECT_EQ(result.code, ORVO_OK);
    EXPECT_EQ(result.text, test::withCrLf(test::defaultTemplateCss));
}

#ifndef _WIN32
TEST(ExportApi, BorderWidthsFollowTheScreenResolution) {
    OrvoStyleRecordHeader r = paragraphStyle();
    r.borderFlags = 0x2F;
    // 45 twentieths of a point are 45 * 120 / 1440 = 3.75 pixels at 120 dpi, rounded to 4, and 45
    // * 96 / 1440 = 3 pixels at 96 dpi.
    r.borderWidth = 45;
    const std::vector<TestStyle> styles = {style(r, u"Box")};
    emulation::setScreenDpi(120);
    const std::string at120 = css(styles);
    // Set back before the checks: the second export below needs 96 dpi, and the resolution is
    // state of the emulation that would otherwise carry over into later tests.
    emulation::setScreenDpi(96);
    EXPECT_NE(at120.find("\tborder-width: 4px;"), std::string::npos) << at120; // 3.75
    EXPECT_NE(css(styles).find("\tborder-width: 3px;"), std::string::npos);    // exactly 3
}
#endif

TEST(ExportApi, EmptyTableWritesNothing) {
    const Exported memory = exportToMemory(std::vector<TestStyle>{});
    EXPECT_EQ(memory.code, ORVO_OK);
    // An empty sheet is a success and still gives the caller a block to free, holding just the
    // zero byte.
    EXPECT_TRUE(memory.handedBlock);
    EXPECT_EQ(memory.text, "");
    const Exported file = exportToFile(std::vector<TestStyle>{});
    EXPECT_EQ(file.code, ORVO_OK);
    EXPECT_EQ(file.text, "");
}

// The two records left over show the order of the tests: a record is first dropped for its kind,
// and only then can it count as the default style. If the unmapped "[normal]" used up that role,
// "[Normal]" would appear in the output.
TEST(ExportApi, SkipsRecordsWithoutNameOrKindAndTheFirstDefaultStyle) {
    OrvoStyleRecordHeader unmapped = paragraphStyle();
    unmapped.styleKind = ORVO_KIND_NONE;
    OrvoStyleRecordHeader other = paragraphStyle();
    other.styleKind = 3;
    const OrvoStyleRecordHeader plain = paragraphStyle();
    const std::vector<TestStyle> styles = {
        style(plain, u""),           // no name
        style(unmapped, u"[normal]"), // another kind: not the default style either
        style(other, u"Other"),
        style(plain, u"[Normal]"),   // the default style
        style(plain, u"[NORMAL]"),   // only the first one is
        style(plain, u"[Normal"),
    };
    EXPECT_EQ(css(styles), "[NORMAL] {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                           "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n}\r\n"
                           "[Normal {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                           "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n}\r\n");
}

TEST(ExportApi, SelectorTextKeepsTheNameButForSpaces) {
    OrvoStyleRecordHeader bold = characterStyle();
    bold.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
    bold.fontWeight = 700;
    EXPECT_EQ(css({style(bold, u"a b  c ")}), "a_b__c_ {\r\n\tfont-weight: bold;\r\n}\r\n");
    EXPECT_EQ(css({style(bold, u"Zitat.x:y")}), "Zitat.x:y {\r\n\tfont-weight: bold;\r\n}\r\n");
    // Converted to the ANSI code page (1252): e with acute accent is 0xE9.
    EXPECT_EQ(css({style(bold, u"Caf\u00E9")}), "Caf\xE9 {\r\n\tfont-weight: bold;\r\n}\r\n");
    // A look-alike of a character that cannot stand in a selector is not
    // that character: fullwidth number sign, braces, solidus, commercial at
    // and reverse solidus are "?" like any character the code page lacks.
    EXPECT_EQ(css({style(bold, u"x\uFF03y")}), "x?y {\r\n\tfont-weight: bold;\r\n}\r\n");
    EXPECT_EQ(css({style(bold, u"\uFF5B\uFF5D\uFF0F\uFF20\uFF3C\u2215")}), "?????? {\r\n\tfont-weight: bold;\r\n}\r\n");
}

TEST(ExportApi, ForbiddenCharacterFailsTheExportAndWritesNothing) {
    const OrvoStyleRecordHeader plain = paragraphStyle();
    for (char16_t bad : std::u16string(u"#{}/@")) {
        // Good styles before and after the bad one: none of them is written.
        std::vector<TestStyle> styles = {style(heading1(), u"Heading 1"), style(plain, u"x" + std::u16string(1, bad) + u"y"),
                                         style(heading1(), u"Heading 2")};
        const Exported memory = exportToMemory(styles);
        EXPECT_EQ(memory.code, ORVO_ERR_BAD_STYLE_NAME) << char(bad);
        EXPECT_FALSE(memory.handedBlock);

        const Exported file = exportToFile(GlobalBlock::fromBytes(test::styleBlockBytes(styles)), "kept\r\n");
        EXPECT_EQ(file.code, ORVO_ERR_BAD_STYLE_NAME) << char(bad);
        EXPECT_EQ(file.text, "") << "the file is cut at its position and nothing follows";
    }
}

TEST(ExportApi, ABackslashEscapesTheCharacterAfterIt) {
    // As in the CSS an imported name came from: escaped class names are
    // written back as they were read (spaces still become underscores).
    OrvoStyleRecordHeader bold = characterStyle();
    bold.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
    bold.fontWeight = 700;
    const std::string rule = " {\r\n\tfont-weight: bold;\r\n}\r\n";
    EXPECT_EQ(css({style(bold, u".sm\\:flex"), style(bold, u".w-1\\/2"), style(bold, u"a\\ b c"), style(bold, u"x\\")}),
              ".sm\\:flex" + rule + ".w-1\\/2" + rule + "a\\_b_c" + rule + "x\\" + rule);
    // An escaped backslash escapes nothing more, and a brace fails even
    // escaped: the import would cut the written selector at it.
    for (const char16_t *name : {u"a\\\\/b", u"x\\{", u"x\\}y"})
        EXPECT_EQ(exportToMemory({style(bold, name)}).code, ORVO_ERR_BAD_STYLE_NAME);
}

TEST(ExportApi, ABadStyleNameAfterManyFlushesOfRulesStillWritesNothing) {
    // The good styles before the bad one make text enough for several flushes:
    // still none of it reaches the file.
    std::vector<TestStyle> styles;
    // 400 rules of about 170 bytes make some 68000 bytes. If names were checked only when their
    // own rule is written, the earlier flushes would already be in the file, so all names have to
    // be checked before the first write.
    for (int i = 0; i < 400; ++i)
        styles.push_back(style(heading1(), test::widen("Heading " + std::to_string(i))));
    styles.push_back(style(paragraphStyle(), u"x/y"));
    const Exported file = exportToFile(GlobalBlock::fromBytes(test::styleBlockBytes(styles)), "kept\r\n");
    EXPECT_EQ(file.code, ORVO_ERR_BAD_STYLE_NAME);
    EXPECT_EQ(file.text, "");
}

TEST(ExportApi, ForbiddenCharacterInASkippedRecordDoesNotMatter) {
    OrvoStyleRecordHeader unmapped = paragraphStyle();
    unmapped.styleKind = ORVO_KIND_NONE;
    // The decision to skip a record comes before the check of its name: "a/b" would fail the
    // export if its kind were mapped.
    EXPECT_EQ(css({style(unmapped, u"a/b"), style(heading1(), u"Heading 1")}), heading1Css);
}

TEST(ExportApi, BodyStyleHasNoMarginOrIndentAndIsNoBaseToReduceAgainst) {
    OrvoStyleRecordHeader body = paragraphStyle();
    body.spaceAfter = 120;
    test::setFontName(body, "Arial");
    OrvoStyleRecordHeader child = body; // same font as its base
    // A plain style comes first so that "BoDy" is record 2. As record 1 it would be no base for a
    // reduction anyway, and the test would not show that the body style itself is excluded.
    const std::vector<TestStyle> styles = {
        style(paragraphStyle(), u"first"),
        style(body, u"BoDy"),
        style(child, u"Child", 2), // based on "BoDy": not reduced
    };
    EXPECT_EQ(css(styles), "first {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                           "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n}\r\n"
                           "BoDy {\r\n\ttext-align: left;\r\n\tfont-family: 'Arial';\r\n"
                           "\tfont-style: normal;\r\n}\r\n"
                           "Child {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 6pt 0pt;\r\n"
                           "\ttext-indent: 0pt;\r\n\tfont-family: 'Arial';\r\n\tfont-style: normal;\r\n}\r\n");
    // Not the body style: a longer name, or one with a space.
    EXPECT_NE(css({style(body, u"bodyx")}).find("margin"), std::string::npos);
    EXPECT_NE(css({style(body, u"bo dy")}).find("margin"), std::string::npos);
}

TEST(ExportApi, FontNameIsWrittenAsStoredBetweenQuotes) {
    OrvoStyleRecordHeader r = characterStyle();
    r.charValidFlags = ORVO_CHAR_FONT_NAME;
    test::setFontName(r, "Gill Sans");
    EXPECT_EQ(css({style(r, u"f")}), "f {\r\n\tfont-family: 'Gill Sans';\r\n}\r\n");
    // One with an apostrophe between quotation marks, so that it reads back whole.
    test::setFontName(r, "O'Neil Grotesk");
    EXPECT_EQ(css({style(r, u"f")}), "f {\r\n\tfont-family: \"O'Neil Grotesk\";\r\n}\r\n");
}

TEST(ExportApi, LongNamesAreWrittenWhole) {
    // Longer than any formatting bound, and the second one does not fit in
    // the room the first leaves in the buffer.
    const std::u16string first = widen(std::string(1500, 'A'));
    const std::u16string second = widen(std::string(7990, 'B'));
    OrvoStyleRecordHeader r = characterStyle();
    // The flag says that the style sets the property, not that the text is italic; the value stays
    // off, hence "font-style: normal" in the rules.
    r.charValidFlags = ORVO_CHAR_ITALIC;
    const std::vector<TestStyle> styles = {style(r, first), style(r, second)};
    const std::string expected = std::string(1500, 'A') + " {\r\n\tfont-style: normal;\r\n}\r\n" +
                                 std::string(7990, 'B') + " {\r\n\tfont-style: normal;\r\n}\r\n";
    EXPECT_EQ(css(styles), expected);
    const Exported file = exportToFile(styles);
    EXPECT_EQ(file.code, ORVO_OK);
    EXPECT_EQ(file.text, expected);
}

// Neighbouring rules differ in margin and alignment, so a piece that is lost, repeated or swapped
// at a flush in only one of the outputs makes the two texts differ.
TEST(ExportApi, LongSheetIsTheSameInMemoryAndInAFile) {
    // About 150 bytes a rule: the text is flushed many times on the way.
    std::vector<TestStyle> styles;
    for (int i = 0; i < 400; ++i) {
        OrvoStyleRecordHeader r = heading1();
        r.spaceBefore = static_cast<std::int16_t>(i);
        // The alignment sits in the top two bits: 0 is left, 0x8000 centred, 0xC000 justified. The
        // last style has 399 % 4 = 3, which is the "justify" looked for at the end.
        r.paragraphFlags = static_cast<std::uint16_t>((i % 4) << 14);
        // Positions of bases count from one, so i names the record just before this one. The first
        // style gets 0, no base, and the second gets the first record, which does not reduce it;
        // from the third on, styles are reduced.
        styles.push_back(style(r, widen("Style " + std::to_string(i)), static_cast<std::uint16_t>(i)));
    }
    const Exported memory = exportToMemory(styles);
    ASSERT_EQ(memory.code, ORVO_OK);
    EXPECT_GT(memory.text.size(), 6 * 6000u);
    const Exported file = exportToFile(styles);
    ASSERT_EQ(file.code, ORVO_OK);
    EXPECT_EQ(file.text, memory.text);
    // Finding the last style with its own alignment shows that the text is complete, which two
    // equally shortened outputs would not.
    EXPECT_NE(memory.text.find("Style_399 {\r\n\ttext-align: justify;\r\n"), std::string::npos);
}

// ---- failures while writing ------------------------------------------------

#ifndef _WIN32
// A sheet of about 60000 bytes: flushed about ten times.
std::vector<TestStyle> longSheet() {
    std::vector<TestStyle> styles;
    for (int i = 0; i < 400; ++i) {
        OrvoStyleRecordHeader r = heading1();
        r.spaceBefore = static_cast<std::int16_t>(i);
        // No base is given, so no style is reduced and each rule keeps its full length; that keeps
        // the sheet long enough for the later flushes the fault tests aim at.
        styles.push_back(style(r, widen("Style " + std::to_string(i))));
    }
    return styles;
}

TEST(ExportApiFaults, FileKeepsWhatWasFlushedBeforeAWriteFailure) {
    const std::vector<TestStyle> styles = longSheet();
    const std::string full = css(styles);
    const GlobalBlock block = GlobalBlock::fromBytes(test::styleBlockBytes(styles));
    // Failure at the first write, right after one success, and after several. With 4, three
    // flushes have gone through, so the file must hold at least 18000 and less than 32000 bytes.
    for (std::uint64_t failing : {1, 2, 4}) {
        test::TempFile file("export-fault");
        HANDLE handle = file.openForWrite(0);
        OrvoFilterError code;
        std::uint64_t writes;
        {
            // The guard has its own scope so that closing and reading the file below run without
            // the fault. The count starts anew with each guard, which is why it can be compared
            // with the number of the failing write.
            test::FaultGuard fault(emulation::Operation::FileWrite, failing);
            code = Orvo_Export(block.get(), handle, nullptr, nullptr, nullptr);
            writes = emulation::operationCount(emulation::Operation::FileWrite);
        }
        CloseHandle(handle);
        EXPECT_EQ(code, ORVO_ERR_WRITE) << failing;
        EXPECT_EQ(writes, failing) << "no write after the failed one";
        // The flushes before the failure, whole rules of 6000 bytes or more
        // each, stay; the failed write may have added a part of its piece.
        const std::string text = file.read();
        EXPECT_GE(text.size(), (failing - 1) * 6000u) << failing;
        EXPECT_LT(text.size(), failing * 8000u) << failing;
        // What is in the file must be a prefix of the full sheet, so a gap or a piece written out
        // of order fails here even when the size fits.
        EXPECT_EQ(text, full.substr(0, text.size())) << failing;
    }
}

TEST(ExportApiFaults, MemoryOutputFailureHandsNothingBackAndLeavesNothingBehind) {
    const GlobalBlock block = GlobalBlock::fromBytes(test::styleBlockBytes(longSheet()));
    // Taken after the host's block was made, so that block is part of the baseline and any
    // difference later is a handle the export left behind.
    const std::size_t handles = emulation::liveGlobalHandles();
    // Each row lets the k-th call of one operation fail. The locks are counted across both blocks:
    // the first is the host's, the second the text block at the first flush, the third the same
    // block at the second flush.
    const struct {
        emulation::Operation op;
        std::uint64_t k;
        OrvoFilterError code;
    } cases[] = {
        {emulation::Operation::GlobalAlloc, 1, ORVO_ERR_OUT_OF_MEMORY},   // the 1-byte text block
        {emulation::Operation::GlobalReAlloc, 1, ORVO_ERR_OUT_OF_MEMORY}, // the first flush
        {emulation::Operation::GlobalReAlloc, 5, ORVO_ERR_OUT_OF_MEMORY},
        {emulation::Operation::GlobalLock, 1, ORVO_ERR_BAD_INPUT},        // the host's block
        {emulation::Operation::GlobalLock, 3, ORVO_ERR_OUT_OF_MEMORY},    // the text block, second flush
    };
    for (const auto &c : cases) {
        HGLOBAL textOut = nullptr;
        OrvoFilterError code;
        {
            test::FaultGuard fault(c.op, c.k);
            code = Orvo_Export(block.get(), ORVO_MEMORY_OUTPUT, &textOut, nullptr, nullptr);
        }
        EXPECT_EQ(code, c.code) << int(c.op) << " " << c.k;
        EXPECT_EQ(textOut, nullptr);
        // When GlobalReAlloc fails, the old block stays allocated, so the export has to free it
        // itself; otherwise the count is one too high here.
        EXPECT_EQ(emulation::liveGlobalHandles(), handles) << int(c.op) << " " << c.k;
        // No lock may remain on the host's block either, whichever step failed.
        EXPECT_EQ(emulation::liveGlobalLocks(), 0u);
    }
}

TEST(ExportApiFaults, EveryHeapFailureEndsTheExportCleanly) {
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    const GlobalBlock block =
        GlobalBlock::fromBytes(test::styleBlockBytes(test::readStyleTable(test::defaultTemplateStyles)));
    const std::string expected = test::withCrLf(test::defaultTemplateCss);
    const std::size_t handles = emulation::liveGlobalHandles();
    bool succeeded = false;
    // Lets the first allocation fail, then the second, and so on, so each failure point up to the
    // first success is visited once. The loop ends when k lies beyond the last allocation the
    // export makes; the limit of 5000 only prevents an endless run.
    for (std::uint64_t k = 1; k < 5000 && !succeeded; ++k) {
        OrvoFilterError code;
        HGLOBAL textOut = nullptr;
        {
            // The guard ends before the result is examined, since the string and the checks below
            // allocate too and must not be hit by the fault.
            test::FaultGuard fault(emulation::Operation::HeapAlloc, k);
            code = Orvo_Export(block.get(), ORVO_MEMORY_OUTPUT, &textOut, nullptr, nullptr);
        }
        GlobalBlock text(textOut);
        if (code == ORVO_OK) {
            succeeded = true;
            EXPECT_EQ(text.text(), expected);
        } else {
            // A failed heap allocation has to come back as this code; an exception leaving the
            // export would end the test.
            EXPECT_EQ(code, ORVO_ERR_FAILURE) << k;
            EXPECT_FALSE(text) << k;
        }
        // Freed by hand before the count, because the wrapper's destructor would run only after
        // the comparison.
        text.reset();
        EXPECT_EQ(emulation::liveGlobalHandles(), handles) << k;
    }
    // Without this, a run in which every k up to the limit failed would pass without the finished
    // text ever being compared.
    EXPECT_TRUE(succeeded);
}
#else
TEST(ExportApiFaults, NeedTheNativeBuild) { ORVO_SKIP_WITHOUT_FAULTS(); }
#endif

// ---- reduction against the base style ------------------------------------

TEST(ExportApi, StyleBasedOnTheFirstRecordOrOnNothingIsNotReduced) {
    const OrvoStyleRecordHeader h = heading1();
    // The position is read as a signed 16-bit number: 0 and the negative values 0xFFFF and 0x8000
    // mean no base. With 1 the base is an identical style, so a reduction would visibly shorten
    // the second rule.
    for (std::uint16_t parent : {0, 1, 0xFFFF /* -1 */, 0x8000}) {
        EXPECT_EQ(css({style(h, u"Heading 1"), style(h, u"Heading 1", parent)}),
                  std::string(heading1Css) + heading1Css)
            << parent;
    }
}

TEST(ExportApi, CharacterStyleEqualToItsBaseMakesNoRule) {
    OrvoStyleRecordHeader strong = characterStyle();
    strong.charValidFlags = ORVO_CHAR_FONT_WEIGHT | ORVO_CHAR_TEXT_COLOR;
    strong.fontWeight = 700;
    // Stored as 0x00BBGGRR, so the low byte is red and the text becomes #FF0000.
    strong.textColor = 0x000000FF;
    EXPECT_EQ(css({style(paragraphStyle(), u"p"), style(strong, u"Strong"), style(strong, u"Also Strong", 2)}),
              "p {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
              "\tfont-style: normal;\r\n}\r\n"
              "Strong {\r\n\tfont-weight: bold;\r\n\tcolor: #FF0000;\r\n}\r\n");
}

TEST(ExportApi, ParagraphStyleEqualToItsBaseStillMakesARule) {
    OrvoStyleRecordHeader r = heading1();
    r.paragraphFlags = 0x8000 | ORVO_PARA_KEEP_WITH_NEXT;
    r.borderFlags = 0x2F;
    r.listType = ORVO_LIST_BULLET;
    r.lineSpacing = 150;
    // Everything equal: centred becomes left, the text colour is not written.
    const std::string text = css({style(paragraphStyle(), u"p"), style(r, u"Base"), style(r, u"Same", 2)});
    ASSERT_NE(text.find("Same {"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("Same {")), "Same {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                                                "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n}\r\n");
}

TEST(ExportApi, TextColourEqualToItsBasesIsNotWritten) {
    // A reduced colour is the not-set marker, not black.
    const struct {
        std::uint32_t base, own;
        const char *written; // the style's colour line, "" for none
    } cases[] = {
        {ORVO_TEXT_COLOR_UNSET, ORVO_TEXT_COLOR_UNSET, ""},
        {0x00800000, 0x00800000, ""}, // navy on navy
        {0x00000000, 0x00000000, ""}, // black on black
        {0x00800000, 0x000000FF, "\tcolor: #FF0000;\r\n"},
        {ORVO_TEXT_COLOR_UNSET, 0x00800000, "\tcolor: #000080;\r\n"},
        {0x00800000, 0x00000000, "\tcolor: #000000;\r\n"},
    };
    for (const auto &c : cases) {
        OrvoStyleRecordHeader base = paragraphStyle();
        base.textColor = c.base;
        OrvoStyleRecordHeader own = paragraphStyle();
        own.textColor = c.own;
        const std::string text = css({style(paragraphStyle(), u"p"), style(base, u"Base"), style(own, u"Own", 2)});
        EXPECT_EQ(text.substr(text.find("Own {")), std::string("Own {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                                                               "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n") +
                                                       c.written + "}\r\n")
            << std::hex << c.base << " " << c.own;
    }
}

TEST(ExportApi, ListPositionFollowsTheStylesOwnIndent) {
    // "List Number" on "List Bullet", both hanging by 360 twips: the shared
    // indent is reduced away (text-indent 0pt), the position stays outside.
    OrvoStyleRecordHeader bullet = paragraphStyle();
    bullet.listType = ORVO_LIST_BULLET;
    bullet.firstLineIndent = -360;
    OrvoStyleRecordHeader number = bullet;
    number.listType = ORVO_LIST_DECIMAL;
    std::string text = css({style(paragraphStyle(), u"p"), style(bullet, u"List Bullet"),
                            style(number, u"List Number", 2)});
    std::string own = text.substr(text.find("List_Number {"));
    EXPECT_NE(own.find("\ttext-indent: 0pt;"), std::string::npos) << own;
    EXPECT_NE(own.find("\tlist-style-type: decimal;\r\n\tlist-style-position: outside;"), std::string::npos) << own;

    // And a style without a hanging indent is inside, whatever its base has.
    number.firstLineIndent = 0;
    text = css({style(paragraphStyle(), u"p"), style(bullet, u"List Bullet"), style(number, u"List Number", 2)});
    own = text.substr(text.find("List_Number {"));
    EXPECT_NE(own.find("\tlist-style-position: inside;"), std::string::npos) << own;
}

TEST(ExportApi, SingleLineSpacingIsDroppedOnlyByAReduction) {
    OrvoStyleRecordHeader base = paragraphStyle();
    base.lineSpacing = 200;
    OrvoStyleRecordHeader single = paragraphStyle();
    // 100 differs from the base's 200, so plain comparison would keep it; the reduction drops it
    // all the same. The same record without a base keeps its line-height.
    single.lineSpacing = 100;
    const std::string text = css({style(paragraphStyle(), u"p"), style(base, u"Double"),
                                  style(single, u"Reduced", 2), style(single, u"Unreduced")});
    // The search depends on case: "Unreduced {" contains "reduced {" only with a small r, so this
    // finds the right rule.
    const auto reduced = text.find("Reduced {");
    const auto unreduced = text.find("Unreduced {");
    ASSERT_NE(reduced, std::string::npos);
    ASSERT_NE(unreduced, std::string::npos);
    EXPECT_EQ(text.substr(reduced, unreduced - reduced).find("line-height"), std::string::npos);
    EXPECT_NE(text.substr(unreduced).find("line-height: 100%;"), std::string::npos);
}

TEST(ExportApi, BaseStylesAreComparedAsTheReductionLeftThem) {
    OrvoStyleRecordHeader grand = paragraphStyle();
    test::setFontName(grand, "Arial");
    grand.fontSize = -240;
    grand.textColor = 0x000000FF;
    OrvoStyleRecordHeader parent = grand;
    parent.fontSize = -280;
    OrvoStyleRecordHeader child = parent; // what the host writes: full values

    // Earlier base: already reduced against its own base, so the child's font
    // and colour (cleared in the parent) differ from it and stay.
    std::string text = css({style(paragraphStyle(), u"p"), style(grand, u"G"), style(parent, u"P", 2),
                            style(child, u"C", 3)});
    std::string c = text.substr(text.find("C {"));
    EXPECT_EQ(c, "C {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
                 "\tfont-family: 'Arial';\r\n\tfont-style: normal;\r\n\tcolor: #FF0000;\r\n}\r\n");

    // Later base: compared as the host wrote it, so everything shared goes.
    text = css({style(paragraphStyle(), u"p"), style(child, u"C", 4), style(grand, u"G"), style(parent, u"P", 3)});
    c = text.substr(text.find("C {"), text.find("G {") - text.find("C {"));
    EXPECT_EQ(c, "C {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
                 "\tfont-style: normal;\r\n}\r\n");

    // A skipped base (the default style) is compared as the host wrote it.
    text = css({style(paragraphStyle(), u"p"), style(grand, u"[Normal]", 3), style(grand, u"Child", 2)});
    EXPECT_EQ(text.substr(text.find("Child {")),
              "Child {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
              "\tfont-style: normal;\r\n}\r\n");
}

TEST(ExportApi, StyleBasedOnItselfLosesEverything) {
    const std::string text = css({style(paragraphStyle(), u"p"), style(heading1(), u"Self", 2)});
    EXPECT_EQ(text.substr(text.find("Self {")), "Self {\r\n\ttext-align: left;\r\n\tmargin: 0pt 0pt 0pt 0pt;\r\n"
                                                "\ttext-indent: 0pt;\r\n\tfont-style: normal;\r\n}\r\n");
}

TEST(ExportApi, BasePastTheTableLeavesTheStyleUnreduced) {
    // With two records, 3 is the first position past the table and 0x7FFF the largest positive
    // one. The position must be compared with the number of styles before a record is fetched
    // through it.
    for (std::uint16_t parent : {3, 4, 200, 0x7FFF}) {
        EXPECT_EQ(css({style(heading1(), u"Heading 1"), style(heading1(), u"Heading 1", parent)}),
                  std::string(heading1Css) + heading1Css)
            << parent;
    }
}

// ---- malformed blocks --------------------------------------------------------

TEST(ExportApi, RecordsOrNamesReachingPastTheBlockAreBadInput) {
    // Filled in by the builder; its offsets let the test damage a chosen field of an otherwise
    // good block.
    host::BlockLayout layout;
    const std::vector<std::uint8_t> good = test::styleBlockBytes({style(heading1(), u"Heading 1")}, &layout);
    const std::size_t firstRecord = layout.firstRecord;

    // The block ends inside the name's terminator.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    EXPECT_EQ(exportToMemory(GlobalBlock::fromBytes(cut)).code, ORVO_ERR_BAD_INPUT);

    // A record size past the block's end.
    std::vector<std::uint8_t> tooLong = good;
    // Close to the largest signed 32-bit number: added to an offset of 16 or more it passes that
    // limit, so a bounds check made with such a sum could wrap and let the record through.
    const std::uint32_t huge = 0x7FFFFFF0;
    std::memcpy(tooLong.data() + firstRecord, &huge, 4);
    EXPECT_EQ(exportToMemory(GlobalBlock::fromBytes(tooLong)).code, ORVO_ERR_BAD_INPUT);

    // More styles counted than the block holds.
    std::vector<std::uint8_t> moreStyles = good;
    // The block holds one record, so the second one counted would begin where the data ends. The
    // export must fail as a whole instead of returning the first style alone.
    const std::uint16_t count = 2;
    std::memcpy(moreStyles.data() + layout.table + 40, &count, 2);
    const Exported result = exportToMemory(GlobalBlock::fromBytes(moreStyles));
    EXPECT_EQ(result.code, ORVO_ERR_BAD_INPUT);
    EXPECT_FALSE(result.handedBlock);
}

TEST(ExportApi, NameWithoutTerminatorBeforeTheBlockEndIsBadInput) {
    OrvoStyleRecordHeader r = heading1();
    host::BlockLayout layout;
    std::vector<std::uint8_t> block = test::styleBlockBytes({style(r, u"Heading 1")}, &layout);
    // Replace the terminator and everything after it by letters.
    const std::size_t name = layout.firstRecord + ORVO_RECORD_HEADER_SIZE;
    // "Heading 1" has 9 characters of two bytes, so its terminator is at name + 18. From there on
    // each pair becomes the letter x, low byte first, and the search for the terminator can end
    // only at the block's end.
    for (std::size_t i = name + 18; i + 1 < block.size(); i += 2) {
        block[i] = 'x';
        block[i + 1] = 0;
    }
    EXPECT_EQ(exportToMemory(GlobalBlock::fromBytes(block)).code, ORVO_ERR_BAD_INPUT);
}

// A record's name is the nameSize bytes it declares, ending in a zero unit:
// whatever follows them is never read as part of it.
TEST(ExportApi, ANameIsTheBytesItsRecordDeclares) {
    OrvoStyleRecordHeader bold = characterStyle();
    bold.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
    bold.fontWeight = 700;
    TestStyle ab = style(bold, u"AB");
    ab.trailingBytes = 4; // zero bytes after the name, inside the record
    host::BlockLayout layout;
    const std::vector<std::uint8_t> good = test::styleBlockBytes({ab, style(bold, u"E")}, &layout);
    const std::size_t record = layout.records[0];
    const std::size_t name = record + ORVO_RECORD_HEADER_SIZE;
    const auto put16 = [](std::vector<std::uint8_t> &b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
    const auto nameSize = [&](std::vector<std::uint8_t> &b, std::uint16_t v) { put16(b, record + 246, v); };
    const std::string rules = "AB {\r\n\tfont-weight: bold;\r\n}\r\nE {\r\n\tfont-weight: bold;\r\n}\r\n";
    struct Case {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> change;
        OrvoFilterError code;
    };
    const Case cases[] = {
        {"as built", [](auto &) {}, ORVO_OK},
        // Once read on into the next record: "AB?" natively, "ABE" in the DLL.
        {"terminator replaced", [&](auto &b) { put16(b, name + 4, u'C'); }, ORVO_ERR_BAD_INPUT},
        {"zero bytes after the terminator", [&](auto &b) { nameSize(b, 10); }, ORVO_OK},
        {"other units after the terminator",
         [&](auto &b) {
             nameSize(b, 10);
             put16(b, name + 6, u'Z');
         },
         ORVO_OK},
        {"terminator past nameSize", [&](auto &b) { nameSize(b, 4); }, ORVO_ERR_BAD_INPUT},
        {"odd nameSize, terminator in its last whole unit", [&](auto &b) { nameSize(b, 7); }, ORVO_OK},
        {"nameSize past recordSize", [&](auto &b) { nameSize(b, 12); }, ORVO_ERR_BAD_INPUT},
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.change(bytes);
        const Exported result = exportToMemory(GlobalBlock::fromBytes(bytes));
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_EQ(result.text, c.code == ORVO_OK ? rules : "") << c.what;
    }
}

// The comparison with "body" ends with the word: a longer name is another
// name, whatever its length.
TEST(ExportApi, OnlyABaseNamedBodyAndNothingMoreKeepsItsStylesWhole) {
    OrvoStyleRecordHeader bold = characterStyle();
    bold.charValidFlags = ORVO_CHAR_FONT_WEIGHT;
    bold.fontWeight = 700;
    const std::string reduced = "", whole = "child {\r\n\tfont-weight: bold;\r\n}\r\n";
    const struct {
        std::u16string base;
        std::string child;
    } cases[] = {{u"Body", whole}, {u"BODY", whole}, {u"Bodyguard", reduced}, {u"Bod", reduced},
                 {u"body" + std::u16string(30000, u'y'), reduced}};
    for (const auto &c : cases) {
        OrvoStyleRecordHeader base = bold;
        base.styleKind = ORVO_KIND_NONE; // not written itself
        const Exported result = exportToMemory(
            GlobalBlock::fromBytes(test::styleBlockBytes({style(bold, u"first"), style(base, c.base), style(bold, u"child", 2)})));
        EXPECT_EQ(result.code, ORVO_OK);
        EXPECT_EQ(result.text, "first {\r\n\tfont-weight: bold;\r\n}\r\n" + c.child) << c.base.size();
    }
}

} // namespace
} // namespace orvo
