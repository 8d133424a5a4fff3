/*
 * Checks the numbering behind selector queries: equal texts share one number, and under it the
 * index keeps the positions of the rules that name the text. The index tests add rules to a
 * Stylesheet, fetch its SelectorIndex and compare queries by number with those by name. An added
 * rule makes a new index, so it is fetched again afterwards. The table tests fill a TextTable
 * directly and check that its numbers outlast its slots.
 */
#include "model/selector_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_factory.h"
#include "model/stylesheet.h"
#include "model/text_table.h"

namespace orvo {
namespace {

// Makes a heap rule with one selector for each name, repeats kept, so that dropping a repeat is
// left to the index. The declaration is needed: the index does not list a rule that has none.
Owned<Rule> ruleOf(const std::vector<std::string> &names, PropertyId property = PropertyId::Color)
{
    const ModelFactory &factory = ModelFactory::instance();
    SelectorList selectors;
    for (const auto &name : names)
        selectors.push_back(factory.makeSimpleSelector(name));
    DeclarationList declarations;
    declarations.push_back(factory.makeDeclaration(property, "x"));
    return factory.makeRule(std::move(selectors), std::move(declarations));
}

// Copies the view into a vector, because std::span has no equality operator for EXPECT_EQ to use.
std::vector<std::uint32_t> asVector(std::span<const std::uint32_t> span) { return {span.begin(), span.end()}; }

TEST(SelectorIndex, NumbersTextsInOrderOfFirstUseAndListsEachRuleOnce)
{
    Stylesheet sheet;
    sheet.addRule(ruleOf({"p", "h1"}));
    sheet.addRule(ruleOf({"p"}));
    sheet.addRule(ruleOf({"h1", "h1", "div"})); // names h1 twice: one position
    sheet.addRule(ruleOf({"P"}));
    const SelectorIndex &index = sheet.selectorIndex();

    ASSERT_EQ(index.textCount(), 4u);
    EXPECT_EQ(index.text(0), "p");
    EXPECT_EQ(index.text(1), "h1");
    EXPECT_EQ(index.text(2), "div");
    EXPECT_EQ(index.text(3), "P");
    // Positions are those of the addRule() calls, counted from 0. The text h1 stands in rules 0
    // and 2, and its second mention in rule 2 adds nothing.
    EXPECT_EQ(asVector(index.rulesOf(0)), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(asVector(index.rulesOf(1)), (std::vector<std::uint32_t>{0, 2}));
    EXPECT_EQ(asVector(index.rulesOf(2)), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(asVector(index.rulesOf(3)), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(index.find("div"), 2u);
    // A mere beginning of div is not found, and neither is p with a zero byte after it: the
    // explicit length 2 makes that byte part of the text.
    EXPECT_EQ(index.find("d"), SelectorIndex::noText);
    EXPECT_EQ(index.find(std::string_view("p\0", 2)), SelectorIndex::noText);

    // A rule added later makes a new index that holds it.
    sheet.addRule(ruleOf({"div", "em"}));
    // Fetched anew, as the reference above was taken before the rule was added. Now div is listed
    // for rules 2 and 4, and em joins as the fifth text.
    const SelectorIndex &again = sheet.selectorIndex();
    EXPECT_EQ(again.textCount(), 5u);
    EXPECT_EQ(asVector(again.rulesOf(again.find("div"))), (std::vector<std::uint32_t>{2, 4}));
    EXPECT_EQ(asVector(again.rulesOf(again.find("em"))), (std::vector<std::uint32_t>{4}));
}

TEST(SelectorIndex, NumbersTheTextsOfRulesWithoutDeclarationsButListsNoSuchRule)
{
    const ModelFactory &factory = ModelFactory::instance();
    Stylesheet sheet;
    SelectorList selectors;
    selectors.push_back(factory.makeSimpleSelector("a"));
    selectors.push_back(factory.makeSimpleSelector("b"));
    // This rule takes position 0 although it is not listed, so the next rule is 1 and not 0.
    sheet.addRule(factory.makeRule(std::move(selectors), DeclarationList()));
    sheet.addRule(ruleOf({"b"}));
    const SelectorIndex &index = sheet.selectorIndex();

    ASSERT_EQ(index.textCount(), 2u);
    EXPECT_EQ(index.text(0), "a");
    EXPECT_EQ(index.text(1), "b");
    EXPECT_TRUE(index.rulesOf(0).empty());
    EXPECT_EQ(asVector(index.rulesOf(1)), (std::vector<std::uint32_t>{1}));
    // Braces, because round ones would make this line declare a function.
    ResolvedStyle style{std::string()};
    sheet.resolveInto(0, style);
    EXPECT_TRUE(style.empty());
    EXPECT_TRUE(sheet.declarationsFor("a").empty());
    EXPECT_EQ(sheet.declarationsFor("b").size(), 1u);
}

TEST(SelectorIndex, QueriesByNumberAnswerAsByName)
{
    Stylesheet sheet;
    sheet.addRule(ruleOf({"a", "b"}, PropertyId::Color));
    sheet.addRule(ruleOf({"b"}, PropertyId::FontSize));
    const SelectorIndex &index = sheet.selectorIndex();
    ResolvedStyle style{std::string()};
    sheet.resolveInto(index.find("b"), style);
    EXPECT_EQ(style.name(), "b");
    EXPECT_EQ(style.value(PropertyId::Color), "x");
    EXPECT_EQ(style.value(PropertyId::FontSize), "x");
    DeclarationRefs declarations;
    sheet.declarationsInto(index.find("b"), declarations);
    EXPECT_EQ(declarations, sheet.declarationsFor("b"));
    sheet.resolveInto(index.find("a"), style); // the style is refilled, not added to
    EXPECT_EQ(style.name(), "a");
    EXPECT_EQ(style.value(PropertyId::FontSize), "");
    // Nothing of the first name stays set.
    EXPECT_FALSE(style.has(PropertyId::FontSize));
    EXPECT_FALSE(style.anySet({PropertyId::FontSize}));
    EXPECT_FALSE(style.anyGiven({PropertyId::FontSize}));
    EXPECT_TRUE(style.anySet({PropertyId::Color}));
}

TEST(TextTable, FindsEveryTextItWasGivenAndNoOther)
{
    // Grows from empty, without reserve; texts of every tail length, empty
    // text and texts with zero bytes inside.
    std::vector<std::string> texts{"", std::string(1, '\0'), std::string("a\0", 2), "a"};
    for (int i = 0; i < 5000; ++i)
        texts.push_back("name-" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 19), 'x'));
    TextTable<char> table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto hash = TextTable<char>::hashOf(texts[i]);
        // Absent before, then numbered by the count of texts already there, with true for a new
        // text. In the second loop insert() returns the old number and false.
        ASSERT_EQ(table.find(texts[i], hash), TextTable<char>::none) << i;
        EXPECT_EQ(table.insert(texts[i], hash), std::make_pair(static_cast<std::uint32_t>(i), true));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(table.find(texts[i]), i);
        EXPECT_EQ(table.insert(texts[i], TextTable<char>::hashOf(texts[i])),
                  std::make_pair(static_cast<std::uint32_t>(i), false));
        EXPECT_EQ(table.find(texts[i] + "y"), TextTable<char>::none);
    }
    EXPECT_EQ(table.size(), texts.size());
}

TEST(TextTable, KeepsItsNumbersWhenItsSlotsAreLetGoAndMadeAnew)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i)
        texts.push_back("t" + std::to_string(i));
    const auto fill = [&](TextTable<char> &table, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            table.insert(texts[i], TextTable<char>::hashOf(texts[i]));
    };
    // The first count texts must be found under their own number, the others not at all. A failed
    // assertion leaves this lambda only, not the test.
    const auto findsFirst = [&](const TextTable<char> &table, std::size_t count) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(table.find(texts[i]), i < count ? i : TextTable<char>::none) << i;
    };
    TextTable<char> table;
    table.reserve(1000);
    fill(table, 0, 200);
    table.dropSlots();
    EXPECT_FALSE(table.hasSlots());
    EXPECT_EQ(table.size(), 200u);
    EXPECT_EQ(table.text(150), texts[150]);
    table.restoreSlots();
    findsFirst(table, 200);

    // Joining after the slots went makes them anew, the old texts included.
    table.dropSlots();
    fill(table, 200, 300);
    findsFirst(table, 300);
    EXPECT_EQ(table.insert(texts[7], TextTable<char>::hashOf(texts[7])), std::make_pair(7u, false));

    // An empty table has no slots to make.
    TextTable<char> empty;
    empty.dropSlots();
    empty.restoreSlots();
    EXPECT_EQ(empty.find("t0"), TextTable<char>::none);
}

TEST(TextTable, HashDependsOnEveryByteOfEveryLength)
{
    // Lengths that take each path of the hash: the tails of one to seven
    // bytes, a single word and two-word rounds, with and without a word after.
    for (std::size_t size = 1; size <= 40; ++size) {
        std::string text(size, 'a');
        const auto hash = TextTable<char>::hashOf(text);
        for (std::size_t at = 0; at < size; ++at) {
            std::string changed = text;
            changed[at] = 'b';
            EXPECT_NE(TextTable<char>::hashOf(changed), hash) << size << " " << at;
        }
        // One more of the same letter changes no earlier byte, so the length itself has to tell.
        EXPECT_NE(TextTable<char>::hashOf(text + 'a'), hash) << size;
    }
}

TEST(ResolvedStyle, TellsSetFromGiven)
{
    Stylesheet sheet;
    const ModelFactory &factory = ModelFactory::instance();
    SelectorList selectors;
    selectors.push_back(factory.makeSimpleSelector("p"));
    DeclarationList declarations;
    declarations.push_back(factory.makeDeclaration(PropertyId::PaddingTop, "1pt"));
    declarations.push_back(factory.makeDeclaration(PropertyId::PaddingTop, "''")); // set, but empty: not given
    declarations.push_back(factory.makeDeclaration(PropertyId::Color, "red"));
    sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
    const ResolvedStyle &p = sheet.resolve("p");
    // The later PaddingTop wins over 1pt, and its quotes are stripped to an empty value. So has()
    // and anySet() say yes and anyGiven() says no; with Color asked for as well, red makes
    // anyGiven() true.
    EXPECT_TRUE(p.has(PropertyId::PaddingTop));
    EXPECT_FALSE(p.has(PropertyId::PaddingLeft));
    EXPECT_FALSE(p.anyGiven({PropertyId::PaddingTop, PropertyId::PaddingLeft}));
    EXPECT_TRUE(p.anyGiven({PropertyId::PaddingTop, PropertyId::Color}));
    // Set counts the empty value too.
    EXPECT_TRUE(p.anySet({PropertyId::PaddingTop, PropertyId::PaddingLeft}));
    EXPECT_FALSE(p.anySet({PropertyId::PaddingLeft, PropertyId::MarginTop}));
}

} // namespace
} // namespace orvo
