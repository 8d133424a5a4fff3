// The import driver at scale and at its limits: records beyond one staging
// memory, a record larger than the staging memory, duplicate names whose
// first record has already left the staging memory, names too long for a
// record, a real-world-sized style sheet, allocation behaviour and failures.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <orvocss/filter.h>

#include "filter/io/record_staging_buffer.h"
#include "host/record_dump.h"
#include "import/import_driver.h"
#include "import_run.h"
#include "model/model_factory.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "support/fault_injection.h"
#include "support/global_block.h"

namespace orvo::test {
namespace {

// A style sheet as rules in order, and the same rules grouped by name, so
// that each name can also be imported on its own.
struct SheetText {
    std::string css;
    std::vector<std::string> names; // in order of their first rule
    std::map<std::string, std::string> rulesOf;

    void add(const std::string &name, const std::string &block)
    {
        const std::string rule = name + " { " + block + " }\n";
        css += rule;
        if (rulesOf.find(name) == rulesOf.end())
            names.push_back(name);
        rulesOf[name] += rule;
    }
};

const char *const declarationPool[] = {
    "color: red",
    "font-weight: bold",
    "margin: 1pt 2pt 3pt",
    "border: 1px solid #123456",
    "display: table-cell; padding: 2pt",
    "font: italic 12pt/14pt Georgia, serif",
    "list-style: square inside",
    "width: 50%; height: 2in; position: absolute; top: 1pt",
    "text-indent: 2em; line-height: 150%",
    "display: none",
    "display: inline; text-decoration: underline",
    "page-break-before: always; page-break-after: avoid",
    "background-color: rgb(10, 20, 30); white-space: pre",
};

// The record each name gets when it is imported alone.
std::string importedAlone(const SheetText &sheet, const std::string &name)
{
    return importCss(sheet.rulesOf.at(name)).dump;
}

void expectSameAsSmallSheets(const SheetText &sheet, const ImportResult &big)
{
    ASSERT_EQ(0, big.code);
    EXPECT_EQ("", listHeaderProblems(big.list));
    ASSERT_EQ(sheet.names.size(), big.list.styles.size());
    for (std::size_t i = 0; i < sheet.names.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i) + " " + sheet.names[i].substr(0, 40));
        EXPECT_EQ(importedAlone(sheet, sheet.names[i]), host::dumpStyle(big.list.styles[i]));
    }
}

TEST(ImportDriver, RecordsBeyondOneStagingMemoryAreThoseOfSmallSheets)
{
    SheetText sheet;
    for (int i = 0; i < 600; ++i)
        sheet.add("s" + std::to_string(i), declarationPool[i % std::size(declarationPool)]);
    // The first names again, long after their records have left the staging
    // memory: no second record, but the new declarations join the first.
    for (int i = 0; i < 600; i += 7)
        sheet.add("s" + std::to_string(i), "font-style: italic; text-align: center");
    const ImportResult big = importCss(sheet.css);
    ASSERT_EQ(0, big.code);
    EXPECT_GT(+big.list.header.usedSize, 2u * RecordStagingBuffer::initialCapacity);
    expectSameAsSmallSheets(sheet, big);
}

TEST(ImportDriver, ASheetOfManyRulesGivesTheRecordsOfSmallOnes)
{
    // Enough rules for the walks that fetch rules ahead, with names met
    // again near the end.
    SheetText sheet;
    for (int i = 0; i < 5000; ++i)
        sheet.add(i % 5 == 0 ? "p.c" + std::to_string(i / 5) : "#n" + std::to_string(i),
                  declarationPool[i % std::size(declarationPool)]);
    for (int i = 0; i < 5000; i += 11)
        sheet.add("#n" + std::to_string(i), "font-weight: bold");
    const ImportResult big = importCss(sheet.css);
    expectSameAsSmallSheets(sheet, big);
}

TEST(ImportDriver, ARecordLargerThanTheStagingMemoryIsWrittenWhole)
{
    SheetText sheet;
    for (int i = 0; i < 150; ++i)
        sheet.add("a" + std::to_string(i), declarationPool[i % std::size(declarationPool)]);
    const std::string huge(32000, 'h'); // a name of 64002 bytes in UTF-16
    sheet.add(huge, "color: blue; display: table-cell");
    for (int i = 0; i < 150; ++i)
        sheet.add("b" + std::to_string(i), declarationPool[i % std::size(declarationPool)]);
    sheet.add(huge, "font-weight: bold");
    sheet.add("a3", "color: green");

    const ImportResult big = importCss(sheet.css);
    ASSERT_EQ(0, big.code);
    ASSERT_EQ(301u, big.list.styles.size());
    const auto &record = big.list.styles[150];
    EXPECT_EQ(64002u, +record.header.nameSize);
    EXPECT_GT(+record.header.recordSize, RecordStagingBuffer::initialCapacity);
    expectSameAsSmallSheets(sheet, big);
}

TEST(ImportDriver, ANameTooLongForNameSizeGivesNoRecord)
{
    // 32,766 characters and the terminator fill nameSize exactly; one more
    // character would need 65,536 bytes.
    const std::string fits(32766, 'f');
    const std::string tooLong(32767, 't');
    const ImportResult result =
        importCss("a { color: red }\n" + tooLong + " { color: red }\n" + fits + " { color: red }\n" + tooLong +
                  ", b { color: blue }\n");
    ASSERT_EQ(0, result.code);
    EXPECT_EQ("", listHeaderProblems(result.list));
    ASSERT_EQ(3u, result.list.styles.size());
    EXPECT_EQ(u"a", result.list.styles[0].name);
    EXPECT_EQ(65534u, +result.list.styles[1].header.nameSize);
    EXPECT_EQ(fits.size(), result.list.styles[1].name.size());
    EXPECT_EQ(u"b", result.list.styles[2].name);
    // What --explain asks to say which selectors made no record.
    EXPECT_TRUE(nameFitsRecord(fits));
    EXPECT_FALSE(nameFitsRecord(tooLong));

    // Only such a name: the sheet has a rule, so the import succeeds with an
    // empty list.
    const ImportResult none = importCss(tooLong + " { color: red }");
    ASSERT_EQ(0, none.code);
    EXPECT_EQ(0u, +none.list.header.recordCount);
    EXPECT_EQ(16u, +none.list.header.usedSize);
}

TEST(ImportDriver, DuplicatesAreJudgedByTheUtf16NameARecordHolds)
{
    // The conversion stops at a zero byte, so a selector text with one inside
    // names the same record as the text before the zero, in either order and
    // between two such texts; other bytes beyond ASCII give names of their own.
    struct Case {
        std::vector<std::string> texts; // one rule each, in order; rule i sets the colour i + 1
        std::vector<std::u16string> names;
        std::vector<std::uint32_t> colours;
    };
    const Case cases[] = {
        {{std::string("a\0b", 3), "a"}, {u"a"}, {1}},
        {{"a", std::string("a\0b", 3)}, {u"a"}, {1}},
        {{std::string("a\0b", 3), std::string("a\0c", 3), "b"}, {u"a", u"b"}, {1, 3}},
        {{"x", std::string("a\0b", 3), "a", std::string("x\0", 2)}, {u"x", u"a"}, {1, 2}},
        {{"caf\xE9", "cafe", "caf\xE9"}, {u"caf\u00E9", u"cafe"}, {3, 2}},
        {{"\x80", std::string("\x80\0z", 3), "\x81"}, {u"\u20AC", u"\u0081"}, {1, 3}},
    };
    const ModelFactory &factory = ModelFactory::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texts.size());
        Stylesheet sheet;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            SelectorList selectors;
            selectors.push_back(factory.makeSimpleSelector(c.texts[i]));
            DeclarationList declarations;
            declarations.push_back(factory.makeDeclaration(PropertyId::Color, "#00000" + std::to_string(i + 1)));
            sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
        }
        RecordStagingBuffer staging;
        const std::uint32_t records = importStyles(sheet, staging);
        EXPECT_EQ(c.names.size(), records);
        GlobalBlock block(static_cast<HGLOBAL>(staging.finish(records)));
        const host::StyleList list = host::StyleListReader::parse(block.get());
        ASSERT_EQ(c.names.size(), list.styles.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(c.names[i], list.styles[i].name) << i;
            // Resolved for the text of the record's first selector.
            EXPECT_EQ(c.colours[i] << 16, +list.styles[i].header.textColor) << i;
        }
    }
}

// A style sheet of the size and mixture that real sites ship: groups,
// classes and ids, comments, shorthands, repeated selectors.
std::string realWorldSheet(int rules, std::set<std::string> &names)
{
    static const char *const elements[] = {"body", "p", "div", "span", "a", "h1", "h2", "h3", "ul", "li",
                                           "table", "td", "th", "tr", "pre", "code", "img", "em"};
    static const char *const blocks[] = {
        "margin: 0 auto; padding: 10px 20px; font: 13px/1.4 \"Helvetica Neue\", Arial, sans-serif; color: #333",
        "color: #0645ad; text-decoration: none",
        "border-bottom: 1px dotted #ccc; margin-bottom: 1.5em; line-height: 1.6em",
        "display: table-cell; vertical-align: middle; padding: 4px 8px; border: 1px solid #ddd; background: #f9f9f9",
        "font-family: Consolas, Monaco, monospace; font-size: 90%; white-space: pre; background-color: #f4f4f4",
        "float: left; width: 25%; position: relative; left: 10px; top: -2px",
        "list-style: disc outside; margin-left: 2em",
        "display: none",
        "font-weight: bold; font-size: 1.2em; text-align: center; page-break-after: avoid",
        "display: block; height: auto; max-width: 100%; border-style: none",
        "font-style: italic; letter-spacing: 0.05em; text-indent: -1em",
        "widows: 3; orphans: 3; page-break-inside: avoid",
    };
    std::string css = "/* generated site theme */\n@charset \"utf-8\";\n";
    for (int i = 0; i < rules; ++i) {
        std::vector<std::string> group;
        const int members = 1 + i % 3;
        for (int m = 0; m < members; ++m) {
            const int k = i * 7 + m * 13;
            std::string name = elements[k % std::size(elements)];
            switch (k % 4) {
            case 1: name += ".c" + std::to_string(k % 997); break;
            case 2: name = "#id" + std::to_string(k % 1499); break;
            case 3: name = ".m" + std::to_string(k % 211); break;
            default: break;
            }
            group.push_back(name);
        }
        for (std::size_t m = 0; m < group.size(); ++m) {
            css += (m ? ", " : "") + group[m];
            names.insert(group[m]);
        }
        css += " {\n  " + std::string(blocks[i % std::size(blocks)]) + ";\n}\n";
        if (i % 100 == 0)
            css += "/* section " + std::to_string(i / 100) + " */\n";
    }
    return css;
}

TEST(ImportDriver, ARealWorldSizedSheetImports)
{
    std::set<std::string> names;
    const std::string css = realWorldSheet(4000, names);
    ASSERT_GT(css.size(), 300000u);
    const ImportResult result = importCss(css);
    ASSERT_EQ(0, result.code);
    EXPECT_EQ("", listHeaderProblems(result.list));
    EXPECT_EQ(names.size(), result.list.styles.size());
    std::set<std::u16string> seen;
    for (const auto &style : result.list.styles) {
        EXPECT_TRUE(seen.insert(style.name).second) << host::asciiName(style.name);
        EXPECT_EQ(1u, names.count(host::asciiName(style.name))) << host::asciiName(style.name);
    }
}

// Heap allocations that importStyles makes for a parsed sheet.
std::uint64_t importAllocations(const std::string &css)
{
#ifdef _WIN32
    (void)css;
    return 0;
#else
    Stylesheet sheet;
    EXPECT_EQ(0, parseStyleSheet(css, sheet));
    RecordStagingBuffer staging;
    emulation::countOperations(emulation::Operation::HeapAlloc);
    const std::uint32_t records = importStyles(sheet, staging);
    const std::uint64_t count = emulation::operationCount(emulation::Operation::HeapAlloc);
    emulation::clearAllFaults();
    EXPECT_EQ(200u, records);
    GlobalBlock(static_cast<HGLOBAL>(staging.finish(records)));
    return count;
#endif
}

TEST(ImportDriver, AllocationsDoNotGrowWithTheDeclarations)
{
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
    const auto sheetOf = [](int declarations) {
        std::string css;
        for (int i = 0; i < 200; ++i) {
            css += "s" + std::to_string(i) + " {";
            for (int d = 0; d < declarations; ++d)
                css += d % 2 ? " margin-left: 1pt;" : " border-top-width: 2pt;";
            css += " color: red; display: table-cell }\n";
        }
        return css;
    };
    const std::uint64_t few = importAllocations(sheetOf(2));
    const std::uint64_t many = importAllocations(sheetOf(64));
    // 62 more declarations in each of 200 styles: one allocation for each
    // would be 12,400 more. The declaration list is reused from style to
    // style; the index is a few flat arrays whatever the sheet holds.
    EXPECT_LT(many, few + 200u * 6);
}

TEST(ImportDriver, FailedGlobalMemoryEndsWith3AndLeavesNothing)
{
    ORVO_SKIP_WITHOUT_FAULTS();
#ifndef _WIN32
    SheetText sheet;
    for (int i = 0; i < 500; ++i)
        sheet.add("s" + std::to_string(i), declarationPool[i % std::size(declarationPool)]);
    sheet.add("s1", "color: blue"); // a duplicate found in the output block
    // Room reserved for a record that "auto" does not give: the block is cut
    // to the list at the end (a reallocation).
    sheet.add("cut", "height: auto");
    for (const emulation::Operation op :
         {emulation::Operation::GlobalAlloc, emulation::Operation::GlobalReAlloc, emulation::Operation::GlobalLock}) {
        std::uint64_t count;
        {
            GlobalBlock out;
            emulation::countOperations(op);
            ASSERT_EQ(0, Orvo_Import(0, 0, sheet.css.c_str(), out.out(), 0, 0));
            count = emulation::operationCount(op);
            emulation::clearAllFaults();
        }
        ASSERT_GE(count, 1u);
        for (std::uint64_t k = 1; k <= count; ++k) {
            SCOPED_TRACE("operation " + std::to_string(static_cast<int>(op)) + " #" + std::to_string(k));
            const std::size_t handles = emulation::liveGlobalHandles();
            FaultGuard fault(op, k);
            GlobalBlock out;
            EXPECT_EQ(3, Orvo_Import(0, 0, sheet.css.c_str(), out.out(), 0, 0));
            EXPECT_FALSE(out);
            EXPECT_EQ(handles, emulation::liveGlobalHandles());
            EXPECT_EQ(0u, emulation::liveGlobalLocks());
        }
    }
#endif
}

TEST(ImportDriver, FailedHeapMemoryEndsWith9AndLeavesNothing)
{
    ORVO_SKIP_WITHOUT_FAULTS();
    ORVO_SKIP_WITHOUT_HEAP_HOOKS();
#ifndef _WIN32
    const std::string css = "h1, h2 { color: red; font: bold 12pt Arial } td { border: 1px solid; padding: 2pt }\n"
                            "h1 { margin: 1pt 2pt } p.x { list-style: disc; display: list-item }";
    std::uint64_t count;
    {
        GlobalBlock out;
        emulation::countOperations(emulation::Operation::HeapAlloc);
        ASSERT_EQ(0, Orvo_Import(0, 0, css.c_str(), out.out(), 0, 0));
        count = emulation::operationCount(emulation::Operation::HeapAlloc);
        emulation::clearAllFaults();
    }
    ASSERT_GT(count, 10u);
    for (std::uint64_t k = 1; k <= count; ++k) {
        SCOPED_TRACE("heap allocation #" + std::to_string(k));
        const std::size_t handles = emulation::liveGlobalHandles();
        GlobalBlock out;
        int result;
        {
            FaultGuard fault(emulation::Operation::HeapAlloc, k);
            result = Orvo_Import(0, 0, css.c_str(), out.out(), 0, 0);
        }
        EXPECT_EQ(9, result);
        EXPECT_FALSE(out);
        EXPECT_EQ(handles, emulation::liveGlobalHandles());
    }
#endif
}

} // namespace
} // namespace orvo::test
