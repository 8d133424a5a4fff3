/*
 * Checks how a sheet answers which declarations apply to a name and which value wins for each
 * property. The tests build rules through the factory, hand them to the sheet and query it by
 * name, comparing the answers with the declarations that the sheet's own rules hold. Two tests use
 * traced subclasses that log to one shared vector when destroyed, so each clears it first and
 * reads it only after its sheet is gone. The last test fills a sheet with generated rules and
 * checks the queries against a plain walk over them.
 */
#include "model/stylesheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/model_factory.h"

namespace orvo {
namespace {

const ModelFactory &factory() { return ModelFactory::instance(); }

using Pairs = std::vector<std::pair<PropertyId, std::string>>;

// Keeps the order and the repeats of both lists, which the tests on precedence and duplicates
// depend on. Each name becomes one simple selector with the whole string as its text, even
// "p.note" or "*", and an empty list of names gives a rule without selectors.
Owned<Rule> makeRule(const std::vector<std::string> &names, const Pairs &pairs)
{
    SelectorList selectors;
    for (const auto &name : names)
        selectors.push_back(factory().makeSimpleSelector(name));
    DeclarationList declarations;
    for (const auto &[id, value] : pairs)
        declarations.push_back(factory().makeDeclaration(id, value));
    return factory().makeRule(std::move(selectors), std::move(declarations));
}

TEST(Stylesheet, LastDeclarationOfTheLastApplyingRuleWins)
{
    Stylesheet sheet;
    sheet.addRule(makeRule({"p"}, {{PropertyId::Color, "red"}, {PropertyId::FontSize, "10pt"}}));
    sheet.addRule(makeRule({"h1"}, {{PropertyId::Color, "green"}}));
    sheet.addRule(makeRule({"p"}, {{PropertyId::Color, "blue"}, {PropertyId::Color, "navy"}}));

    const ResolvedStyle &p = sheet.resolve("p");
    EXPECT_EQ(p.name(), "p");
    EXPECT_EQ(p.value(PropertyId::Color), "navy");
    EXPECT_EQ(p.value(PropertyId::FontSize), "10pt");
    EXPECT_EQ(p.value(PropertyId::Display), "");
    EXPECT_FALSE(p.empty());

    // The value is the winning declaration's own text, not a copy.
    const Declaration &navy = *sheet.rules()[2]->declarations()[1];
    EXPECT_EQ(p.value(PropertyId::Color).data(), navy.value().data());

    const DeclarationRefs declarations = sheet.declarationsFor("p");
    // Two declarations come from the first rule and two from the third. Overridden ones stay in
    // the list, and the rule for h1 adds nothing. A wrong size ends the test here, before the
    // indexing below could run past the end.
    ASSERT_EQ(declarations.size(), 4u);
    EXPECT_EQ(declarations[0], sheet.rules()[0]->declarations()[0].get());
    EXPECT_EQ(declarations[1], sheet.rules()[0]->declarations()[1].get());
    EXPECT_EQ(declarations[2], sheet.rules()[2]->declarations()[0].get());
    EXPECT_EQ(declarations[3], &navy);
    EXPECT_EQ(sheet.resolve("h1").value(PropertyId::Color), "green");
}

TEST(Stylesheet, RuleWithSeveralSelectorsAppliesToEachNameOnce)
{
    Stylesheet sheet;
    // Naming p twice must not list the declaration twice: a lookup that took one entry per
    // selector would give 2 for p.
    sheet.addRule(makeRule({"h1", "p", "p"}, {{PropertyId::Color, "red"}}));
    EXPECT_EQ(sheet.declarationsFor("h1").size(), 1u);
    EXPECT_EQ(sheet.declarationsFor("p").size(), 1u);
    EXPECT_EQ(sheet.resolve("p").value(PropertyId::Color), "red");
    EXPECT_EQ(sheet.resolve("h1").value(PropertyId::Color), "red");
}

TEST(Stylesheet, NamesMatchByExactText)
{
    Stylesheet sheet;
    sheet.addRule(makeRule({"P"}, {{PropertyId::Color, "red"}}));
    SelectorList selectors;
    // A query is compared with the selector's whole text, so this one answers to "p.note" and not
    // to "p". The hash selector with an empty name answers to "#intro", with the sign.
    selectors.push_back(factory().makeDotSelector("p", "note"));
    selectors.push_back(factory().makeWildcardSelector());
    selectors.push_back(factory().makeHashSelector("", "intro"));
    DeclarationList declarations;
    declarations.push_back(factory().makeDeclaration(PropertyId::Color, "blue"));
    sheet.addRule(factory().makeRule(std::move(selectors), std::move(declarations)));
    sheet.addRule(makeRule({}, {{PropertyId::Color, "green"}})); // no selector: applies nowhere

    EXPECT_TRUE(sheet.resolve("p").empty());
    EXPECT_EQ(sheet.resolve("P").value(PropertyId::Color), "red");
    EXPECT_EQ(sheet.resolve("p.note").value(PropertyId::Color), "blue");
    EXPECT_EQ(sheet.resolve("*").value(PropertyId::Color), "blue");
    EXPECT_EQ(sheet.resolve("#intro").value(PropertyId::Color), "blue");
    EXPECT_TRUE(sheet.resolve("intro").empty());
    EXPECT_TRUE(sheet.resolve("").empty());
    EXPECT_TRUE(sheet.declarationsFor("p").empty());
    // The explicit length keeps the zero byte in the name. Built from the bare literal, the view
    // would end before it and equal "P", which does have a declaration.
    EXPECT_TRUE(sheet.declarationsFor(std::string_view("P\0", 2)).empty());
}

TEST(Stylesheet, ResolvedStyleIsMadeOnceAndNeverChanges)
{
    Stylesheet sheet;
    sheet.addRule(makeRule({"p"}, {{PropertyId::Color, "red"}}));
    const ResolvedStyle *unknown = &sheet.resolve("unknown");
    EXPECT_TRUE(unknown->empty());
    // A name that no rule mentions gets a lasting result too. Asking from different storage shows
    // that the lookup goes by the characters, not by their address.
    EXPECT_EQ(&sheet.resolve(std::string("unknown")), unknown);

    const ResolvedStyle *p = &sheet.resolve(std::string("p")); // the name's storage goes away
    // A rule added after the first query leaves the cached result alone, but
    // later first queries see it, as a walk over all rules would.
    sheet.addRule(makeRule({"p", "h2"}, {{PropertyId::Color, "blue"}}));
    // The string behind the first query has been destroyed by now, so finding the same entry
    // requires that the cache does not depend on the caller's characters.
    EXPECT_EQ(&sheet.resolve("p"), p);
    EXPECT_EQ(p->value(PropertyId::Color), "red");
    // Only resolved styles are frozen: this list already holds both red and blue, while the cached
    // style still says red.
    EXPECT_EQ(sheet.declarationsFor("p").size(), 2u);
    EXPECT_EQ(sheet.resolve("h2").value(PropertyId::Color), "blue");
    EXPECT_TRUE(sheet.resolve("unknown").empty());
}

TEST(Stylesheet, EmptyValueStillCountsAsSet)
{
    Stylesheet sheet;
    // The value is just a pair of quotes and reads back as empty text, the same as an unset
    // property does. Only empty() and declaration() tell the two apart.
    sheet.addRule(makeRule({"p"}, {{PropertyId::Color, "''"}}));
    const ResolvedStyle &p = sheet.resolve("p");
    EXPECT_FALSE(p.empty());
    EXPECT_EQ(p.value(PropertyId::Color), "");
    EXPECT_EQ(p.declaration(PropertyId::Color)->property(), PropertyId::Color);
}

TEST(Stylesheet, AddingNullChangesNothing)
{
    Stylesheet sheet;
    sheet.addRule(nullptr);
    EXPECT_TRUE(sheet.rules().empty());
    EXPECT_TRUE(sheet.resolve("p").empty());
}

TEST(ResolvedStyle, DeclarationCopiesOrGivesNone)
{
    Stylesheet sheet;
    sheet.addRule(makeRule({"p"}, {{PropertyId::Color, "red"}}));
    const ResolvedStyle &p = sheet.resolve("p");
    const auto set = p.declaration(PropertyId::Color);
    const Declaration &made = *set;
    // Declaration is polymorphic, so typeid reports the dynamic type, and a subclass would fail
    // here.
    EXPECT_EQ(typeid(made), typeid(Declaration));
    EXPECT_EQ(set->property(), PropertyId::Color);
    EXPECT_EQ(set->value(), "red");
    // An unset property still yields an object that can be dereferenced, marked by the id None, so
    // callers test the id and not the pointer.
    const auto unset = p.declaration(PropertyId::Display);
    EXPECT_EQ(unset->property(), PropertyId::None);
    EXPECT_EQ(unset->value(), "");
    // Ids outside the table are simply unset.
    EXPECT_EQ(p.value(static_cast<PropertyId>(-1)), "");
    EXPECT_EQ(p.value(static_cast<PropertyId>(500)), "");
    EXPECT_EQ(p.declaration(static_cast<PropertyId>(500))->property(), PropertyId::None);
}

// Destruction order: rules last added first; in each rule the declarations,
// then the selectors.
std::vector<std::string> destroyed;

class TracedDeclaration : public Declaration {
public:
    TracedDeclaration(std::string tag) : Declaration(PropertyId::Color, "x"), tag_(std::move(tag)) {}
    ~TracedDeclaration() override { destroyed.push_back(tag_); }

private:
    std::string tag_;
};

class TracedSelector : public SimpleSelector {
public:
    // The text is fixed to "p" so that a query for p reaches the rule. The tag only labels the
    // entry in the log.
    TracedSelector(std::string tag) : SimpleSelector("p"), tag_(std::move(tag)) {}
    ~TracedSelector() override { destroyed.push_back(tag_); }

private:
    std::string tag_;
};

TEST(Stylesheet, OwnsAndDestroysInOrder)
{
    destroyed.clear();
    {
        // The inner block ends the sheet's life before the log is compared.
        Stylesheet sheet;
        for (const char *rule : {"1", "2"}) {
            SelectorList selectors;
            selectors.push_back(std::make_unique<TracedSelector>(std::string("s") + rule));
            DeclarationList declarations;
            declarations.push_back(std::make_unique<TracedDeclaration>(std::string("d") + rule));
            sheet.addRule(factory().makeRule(std::move(selectors), std::move(declarations)));
        }
        EXPECT_EQ(sheet.resolve("p").value(PropertyId::Color), "x");
        // Still empty after the moves through makeRule and addRule: ownership was handed over and
        // nothing was destroyed on the way.
        EXPECT_TRUE(destroyed.empty());
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"d2", "s2", "d1", "s1"}));
}

// What is made in the sheet's arena is destroyed in the same order, before
// the arena releases its memory; heap objects may sit beside arena ones.
TEST(Stylesheet, DestroysWhatItsArenaHoldsInOrder)
{
    destroyed.clear();
    {
        Stylesheet sheet;
        for (const char *rule : {"1", "2"}) {
            SelectorList selectors(sheet.arena());
            selectors.push_back(makeOwned<TracedSelector>(sheet.arena(), std::string("s") + rule));
            selectors.push_back(std::make_unique<TracedSelector>(std::string("h") + rule));
            DeclarationList declarations(sheet.arena());
            declarations.push_back(makeOwned<TracedDeclaration>(sheet.arena(), std::string("d") + rule));
            auto made = factory().makeRule(std::move(selectors), std::move(declarations), sheet.arena());
            // These checks must come before the move into the sheet, which leaves the local
            // pointer without its rule.
            EXPECT_TRUE(inArena(made));
            EXPECT_TRUE(inArena(made->selectors()[0]));
            EXPECT_FALSE(inArena(made->selectors()[1]));
            sheet.addRule(std::move(made));
        }
        EXPECT_EQ(sheet.resolve("p").value(PropertyId::Color), "x");
        EXPECT_TRUE(destroyed.empty());
    }
    // The two selectors of a rule go in list order, arena or heap alike: s2 before h2.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"d2", "s2", "h2", "d1", "s1", "h1"}));
}

// The indexed queries must give exactly what a walk over every rule gives.
TEST(Stylesheet, IndexedQueriesEqualTheLinearWalk)
{
    const std::vector<std::string> names = {"p", "h1", "P", "p.note", "*", "#x", "", "li"};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        // Unsigned arithmetic wraps, and the fixed seed gives the same rules on every run. The low
        // bits of such a generator repeat quickly, so the upper sixteen are used. The first draw
        // is 54236, and 54236 % 4 = 0 leaves the first rule without selectors.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };

    Stylesheet sheet;
    for (int r = 0; r < 300; ++r) {
        std::vector<std::string> selectorNames;
        for (std::uint32_t s = next(4); s > 0; --s)
            selectorNames.push_back(names[next(static_cast<std::uint32_t>(names.size()))]);
        Pairs pairs;
        // Zero to four declarations over only six ids, so overriding is frequent, within a rule
        // and between rules. The value names its origin: "v7_2" is from rule 7 with d at 2.
        for (std::uint32_t d = next(5); d > 0; --d)
            pairs.emplace_back(static_cast<PropertyId>(1 + next(6)), "v" + std::to_string(r) + "_" + std::to_string(d));
        sheet.addRule(makeRule(selectorNames, pairs));
    }

    DeclarationRefs reused;
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        DeclarationRefs expected;
        std::map<PropertyId, std::string_view> values;
        for (const auto &rule : sheet.rules()) {
            bool applies = false;
            const auto probe = factory().makeSimpleSelector(name);
            // However many selectors match, the rule counts once.
            for (const auto &selector : rule->selectors())
                applies = applies || selector->matches(probe.get());
            if (!applies)
                continue;
            for (const auto &declaration : rule->declarations()) {
                expected.push_back(declaration.get());
                // Overwriting makes the last declaration win. The views point into declarations
                // the sheet owns, so they stay valid while it lives.
                values[declaration->property()] = declaration->value();
            }
        }
        EXPECT_EQ(sheet.declarationsFor(name), expected);
        sheet.declarationsInto(name, reused); // what the last name left is replaced
        EXPECT_EQ(reused, expected);
        const ResolvedStyle &style = sheet.resolve(name);
        EXPECT_EQ(style.empty(), values.empty());
        // Starts at 0, an id the generator never uses, so properties that no rule sets are checked
        // as well and must give an empty value.
        for (int id = 0; id <= propertyCount; ++id) {
            const auto property = static_cast<PropertyId>(id);
            const auto found = values.find(property);
            EXPECT_EQ(style.value(property), found == values.end() ? std::string_view() : found->second) << id;
        }
    }
}

} // namespace
} // namespace orvo
