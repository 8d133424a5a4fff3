// The driver's parts on their own: the field-by-field reduction and the rule
// writer's flushing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "export/css_writer.h"
#include "export/export_driver.h"
#include "model/model_factory.h"
#include "style_records.h"
#include "support/global_block.h"

namespace orvo {
namespace {

using test::paragraphStyle;

// One row per compared field. The fields have different integer types, so set takes an int and get
// returns a long, which lets the same loops handle a byte, a 16-bit word and a colour.
struct FieldCase {
    const char *field;
    std::function<void(OrvoStyleRecordHeader &, int)> set; // give the field a value
    std::function<long(const OrvoStyleRecordHeader &)> get;
    long cleared;            // what an equal field becomes
    // Zero for a field without a valid bit: the expected mask then stays at 0x1FF, since ~0
    // removes nothing from it.
    std::uint32_t validBit;  // cleared in charValidFlags with it
};

// The setter casts to the field's own type, so a test value has to fit the narrowest field. A
// truncated value could make two different numbers compare equal.
#define ORVO_FIELD(name, cleared, bit)                                                                       \
    FieldCase {                                                                                              \
        #name, [](OrvoStyleRecordHeader &r, int v) { r.name = static_cast<decltype(r.name)>(v); },           \
            [](const OrvoStyleRecordHeader &r) { return static_cast<long>(r.name); }, cleared, bit           \
    }

// The font name is not a row because it is an array and goes through setFontName. listByteA and
// listWordB are left out because the reduction does not touch them. Rows are told apart by
// address, so loops must take them by reference.
const FieldCase fieldCases[] = {
    ORVO_FIELD(fontSize, 0, ORVO_CHAR_FONT_SIZE),
    ORVO_FIELD(fontWeight, 0, ORVO_CHAR_FONT_WEIGHT),
    ORVO_FIELD(italic, 0, ORVO_CHAR_ITALIC),
    ORVO_FIELD(underline, 0, ORVO_CHAR_UNDERLINE),
    ORVO_FIELD(strikeout, 0, ORVO_CHAR_STRIKEOUT),
    ORVO_FIELD(textColor, static_cast<long>(ORVO_TEXT_COLOR_UNSET), ORVO_CHAR_TEXT_COLOR),
    ORVO_FIELD(backColor, static_cast<long>(ORVO_BACK_COLOR_UNSET_REDUCED), ORVO_CHAR_BACK_COLOR),
    ORVO_FIELD(paragraphFlags, 0, 0),
    ORVO_FIELD(leftIndent, 0, 0),
    ORVO_FIELD(rightIndent, 0, 0),
    ORVO_FIELD(firstLineIndent, 0, 0),
    ORVO_FIELD(spaceBefore, 0, 0),
    ORVO_FIELD(spaceAfter, 0, 0),
    ORVO_FIELD(lineSpacing, 0, 0),
    ORVO_FIELD(borderFlags, 0, 0),
    ORVO_FIELD(borderWidth, 0, 0),
    ORVO_FIELD(borderDistance, 0, 0),
    ORVO_FIELD(listType, ORVO_LIST_NONE, 0),
    ORVO_FIELD(listLevel, 0, 0),
    ORVO_FIELD(listWordA, 0, 0),
    ORVO_FIELD(listWordC, 0, 0),
    ORVO_FIELD(listWordD, 0, 0),
    ORVO_FIELD(listWordE, 0, 0),
    ORVO_FIELD(bulletChar, 0, 0),
};

// Two headers that differ in every compared field.
void makeDifferent(OrvoStyleRecordHeader &record, OrvoStyleRecordHeader &base) {
    // The 24 rows get the pairs 11/12, 13/14 and so on up to 57/58: never equal, never 0, and
    // small enough for a byte. lineSpacing gets 37, clear of the 100 that is dropped by a rule of
    // its own.
    int value = 11;
    for (const FieldCase &c : fieldCases) {
        c.set(record, value);
        c.set(base, value + 1);
        value += 2;
    }
    // One name is the beginning of the other, so a comparison that stopped at the shorter name
    // would wrongly find them equal.
    test::setFontName(record, "Arial");
    test::setFontName(base, "Arial Black");
}

TEST(ExportReduction, EachEqualFieldIsClearedAndOnlyThatOne) {
    for (const FieldCase &equal : fieldCases) {
        OrvoStyleRecordHeader record = paragraphStyle();
        OrvoStyleRecordHeader base = paragraphStyle();
        makeDifferent(record, base);
        record.charValidFlags = 0x1FF;
        // 77 lies outside the 11 to 58 handed out by makeDifferent, so just this field becomes
        // equal and its old value can't be mistaken for a cleared one.
        equal.set(record, 77);
        equal.set(base, 77);
        // The reduction rewrites record in place, so the values expected in the fields that differ
        // have to be saved first.
        const OrvoStyleRecordHeader before = record;

        reduceAgainstBase(record, base);

        for (const FieldCase &c : fieldCases) {
            const long expected = &c == &equal ? c.cleared : c.get(before);
            EXPECT_EQ(c.get(record), expected) << c.field << " with " << equal.field << " equal";
        }
        EXPECT_EQ(+record.charValidFlags, 0x1FFu & ~equal.validBit) << equal.field;
        EXPECT_STREQ(std::string(record.fontName, 32).c_str(), "Arial") << equal.field;
    }
}

TEST(ExportReduction, FontNameComparesTheTextUpToItsEnd) {
    OrvoStyleRecordHeader record = paragraphStyle();
    OrvoStyleRecordHeader base = paragraphStyle();
    makeDifferent(record, base);
    record.charValidFlags = 0x1FF;
    test::setFontName(record, "Arial");
    test::setFontName(base, "Arial");
    base.fontName[10] = 'x'; // past the terminator: not compared
    base.fontNameWide[3] = 0; // the wide name is not compared
    reduceAgainstBase(record, base);
    // Compares the full 32 bytes: zeroing just the first one would leave the rest of the old name
    // in the record.
    EXPECT_EQ(std::string(record.fontName, 32), std::string(32, '\0'));
    const std::uint16_t noName[32] = {};
    EXPECT_EQ(std::memcmp(record.fontNameWide, noName, sizeof noName), 0);
    EXPECT_EQ(+record.charValidFlags, 0x1FEu);

    // Case counts, and a full 32-byte name is compared whole.
    record = paragraphStyle();
    base = paragraphStyle();
    test::setFontName(record, "arial");
    test::setFontName(base, "Arial");
    reduceAgainstBase(record, base);
    EXPECT_STREQ(std::string(record.fontName, 32).c_str(), "arial");
    // 32 characters fill the field and leave no terminator, so the comparison has to stop at the
    // end of the field.
    const std::string full(32, 'F');
    test::setFontName(record, full);
    test::setFontName(base, full);
    reduceAgainstBase(record, base);
    EXPECT_EQ(record.fontName[0], 0);
}

TEST(ExportReduction, SingleSpacingIsDroppedAndUncomparedFieldsStay) {
    OrvoStyleRecordHeader record = paragraphStyle();
    OrvoStyleRecordHeader base = paragraphStyle();
    // The two spacings differ, so equality is not what clears this one: 100 goes to 0 even though
    // the base says something else.
    record.lineSpacing = 100;
    base.lineSpacing = 0x80F0;
    // Equal on both sides and still expected to survive, unlike the fields listed in fieldCases.
    record.listByteA = 0x20;
    base.listByteA = 0x20;
    record.listWordB = 1;
    base.listWordB = 1;
    reduceAgainstBase(record, base);
    // Header fields are unaligned: compare copies (unary +), not references.
    EXPECT_EQ(+record.lineSpacing, 0);
    EXPECT_EQ(+record.listByteA, 0x20);
    EXPECT_EQ(+record.listWordB, 1);
}

// A rule of exactly `size` bytes: selector, one "color" declaration.
Owned<Rule> ruleOfSize(std::size_t size) {
    const ModelFactory &factory = ModelFactory::instance();
    // "<sel> {" "\r\n\tcolor: red;" "\r\n}\r\n" is the selector plus 21 bytes.
    SelectorList selectors;
    // size must be at least 21: the subtraction is unsigned and would wrap to a huge length below
    // that. Exactly 21 gives an empty selector, which the flushing test uses for its smallest
    // rule.
    selectors.push_back(factory.makeSimpleSelector(std::string(size - 21, 's')));
    DeclarationList declarations;
    declarations.push_back(factory.makeDeclaration(PropertyId::Color, "red"));
    return factory.makeRule(std::move(selectors), std::move(declarations));
}

TEST(ExportWriter, FlushesAfterARuleThatLeavesSixThousandBytesWaiting) {
    // With an invalid file handle the buffer still counts flushed bytes and collects the text in a
    // global block. The caller takes that block over with releaseTextBlock and has to free it.
    TextBuffer out(platform::invalidFileHandle());
    writeRule(*ruleOfSize(5999), out);
    EXPECT_EQ(out.bufferedBytes(), 5999u);
    EXPECT_EQ(out.bytesFlushed(), 0u);
    // The limit is checked once the rule is in the buffer: 5999 + 21 = 6020, and the whole 6020
    // bytes go out, not just the first 6000.
    writeRule(*ruleOfSize(21), out);
    EXPECT_EQ(out.bufferedBytes(), 0u);
    EXPECT_EQ(out.bytesFlushed(), 6020u);

    // Exactly 6000 bytes are enough to flush, so the limit is inclusive; the total becomes 6020 +
    // 6000 = 12020.
    writeRule(*ruleOfSize(6000), out);
    EXPECT_EQ(out.bufferedBytes(), 0u);
    EXPECT_EQ(out.bytesFlushed(), 12020u);
    platform::globalFree(out.releaseTextBlock());
}

TEST(ExportWriter, WritesFontFamilyBetweenApostrophes) {
    const ModelFactory &factory = ModelFactory::instance();
    SelectorList selectors;
    selectors.push_back(factory.makeSimpleSelector("p"));
    DeclarationList declarations;
    declarations.push_back(factory.makeDeclaration(PropertyId::FontFamily, "Times New Roman"));
    declarations.push_back(factory.makeDeclaration(PropertyId::FontSize, "12pt"));
    const auto rule = factory.makeRule(std::move(selectors), std::move(declarations));

    TextBuffer out(platform::invalidFileHandle());
    writeRule(*rule, out);
    // A rule this short stays below the 6000-byte limit and would still be waiting in the buffer
    // without this call.
    out.flush();
    const platform::GlobalHandle block = out.releaseTextBlock();
    const char *text = static_cast<const char *>(platform::globalLock(block));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "p {\r\n\tfont-family: 'Times New Roman';\r\n\tfont-size: 12pt;\r\n}\r\n");
    platform::globalUnlock(block);
    platform::globalFree(block);
}

// The text written for one font-family declaration made from value.
std::string writtenFontFamily(std::string_view value) {
    TextBuffer out(platform::invalidFileHandle());
    // Drives the writer directly, without a model declaration, so that the result can be compared
    // with what writeRule produces for the same value.
    RuleWriter writer(out, "p");
    writer.declare(PropertyId::FontFamily, value);
    writer.close();
    out.flush();
    const platform::GlobalHandle block = out.releaseTextBlock();
    // Copies the text while the block is locked; the pointer is no longer valid after the unlock
    // and free below.
    std::string text(static_cast<const char *>(platform::globalLock(block)));
    platform::globalUnlock(block);
    platform::globalFree(block);
    return text;
}

TEST(ExportWriter, WritesAFontFamilyWithAnApostropheBetweenQuotationMarks) {
    // An apostrophe anywhere in the name, even at its end, switches the delimiter to quotation
    // marks, because it would otherwise close the string early.
    const struct {
        const char *name;
        const char *written;
    } cases[] = {
        {"O'Brien", "\tfont-family: \"O'Brien\";"},
        {"Sans'", "\tfont-family: \"Sans'\";"},
        {"Say \"Hi\"", "\tfont-family: 'Say \"Hi\"';"}, // quotation marks alone: apostrophes, as before
        {"Arial", "\tfont-family: 'Arial';"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writtenFontFamily(c.name), std::string("p {\r\n") + c.written + "\r\n}\r\n") << c.name;
}

TEST(ExportWriter, WritesAValueAsADeclarationMadeFromItKeepsIt) {
    // Written straight from the mapping or from a model declaration: the same.
    const ModelFactory &factory = ModelFactory::instance();
    // Lone, unmatched, doubled and inner quotes. No expected text is given, since the point is
    // that both routes treat a value alike, whatever they make of it.
    for (std::string_view value : {"Arial", "'Arial'", "\"Arial'", "'", "\"", "''", "'A", "A'", "a'b'c", "''x''", ""}) {
        SelectorList selectors;
        selectors.push_back(factory.makeSimpleSelector("p"));
        DeclarationList declarations;
        declarations.push_back(factory.makeDeclaration(PropertyId::FontFamily, value));
        const auto rule = factory.makeRule(std::move(selectors), std::move(declarations));
        TextBuffer out(platform::invalidFileHandle());
        writeRule(*rule, out);
        out.flush();
        const platform::GlobalHandle block = out.releaseTextBlock();
        EXPECT_EQ(writtenFontFamily(value), static_cast<const char *>(platform::globalLock(block))) << value;
        platform::globalUnlock(block);
        platform::globalFree(block);
    }
}

TEST(ExportWriter, ALineThatDoesNotFitIsFlushedWhereItsPiecesWouldBe) {
    // 7992 bytes of opening leave room for "\r\n\t" and "color" but not for
    // ": ": the buffer is flushed full, before ": ", as piece by piece.
    const std::string selector(7990, 's');
    TextBuffer out(platform::invalidFileHandle());
    // The 6000-byte check belongs to the end of a rule, so the long opening stays in the buffer:
    // 7992 + 3 + 5 = 8000 bytes are there when ": " no longer fits.
    RuleWriter writer(out, selector);
    writer.declare(PropertyId::Color, "red");
    EXPECT_EQ(out.bytesFlushed(), TextBuffer::capacity);
    EXPECT_EQ(out.bufferedBytes(), 6u); // ": red;"
    writer.close();
    out.flush();
    test::GlobalBlock text(out.releaseTextBlock());
    EXPECT_EQ(text.text(), selector + " {\r\n\tcolor: red;\r\n}\r\n");
}

TEST(ExportWriter, AStyleWithoutDeclarationsWritesNothing) {
    TextBuffer out(platform::invalidFileHandle());
    RuleWriter writer(out, "empty");
    // The selector and brace are held back until the first declaration, so closing without one
    // leaves nothing to write, not even an empty rule.
    writer.close();
    EXPECT_EQ(out.bufferedBytes(), 0u);
    platform::globalFree(out.releaseTextBlock());
}

} // namespace
} // namespace orvo
