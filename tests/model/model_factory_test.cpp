/*
 * Checks what ModelFactory makes in heap and arena memory: which class and stored text a
 * declaration gets, and when a rule has nothing to destroy. The declaration tests mostly go
 * through declarationIn(), so that the three ways of making one must agree. The rule tests gather
 * selectors and declarations in lists, hand these to makeRule(), then look at the rule and at what
 * the lists still hold. Arena objects live in storage owned by a local ModelArena or Stylesheet,
 * which is therefore declared before them and outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "model/model_factory.h"
#include "model/model_memory.h"
#include "model/stylesheet.h"

namespace orvo {
namespace {

const ModelFactory &factory() { return ModelFactory::instance(); }

// The three ways a declaration is made: on the heap, in an arena through its
// memory resource, and in a ModelArena taken directly (the parser's way).
enum class Where { Heap, Resource, Arena };
constexpr Where everywhere[] = {Where::Heap, Where::Resource, Where::Arena};

// Makes the same declaration in the place asked for. The cast fixes the argument's static type as
// the plain memory_resource pointer, while the last way passes the arena by reference and so
// reaches another overload. A null result is handed on, since the missing-text test asks for it.
Owned<Declaration> declarationIn(Where where, ModelArena &arena, PropertyId id, std::string_view text)
{
    switch (where) {
    case Where::Heap: return factory().makeDeclaration(id, text);
    case Where::Resource: return factory().makeDeclaration(id, text, static_cast<std::pmr::memory_resource *>(&arena));
    case Where::Arena: return factory().makeDeclaration(id, text, arena);
    }
    return nullptr;
}

TEST(ModelFactory, StripsOnePairOfSurroundingQuotes)
{
    struct Case {
        const char *written;
        const char *stored;
    };
    // A pair goes when the first and the last character are both quotes, of either kind, so 'a'b'
    // keeps its middle quote and becomes a'b. A lone quote is first and last at once and leaves an
    // empty value, not a null declaration.
    const Case cases[] = {
        {"'Times New Roman'", "Times New Roman"},
        {"\"Times New Roman\"", "Times New Roman"},
        {"'mixed\"", "mixed"},          // kinds need not match
        {"\"", ""},                     // a lone quote
        {"'", ""},
        {"''", ""},
        {"", ""},
        {"\"'inner'\"", "'inner'"},     // only once
        {"'a'b'", "a'b"},
        {"'open", "'open"},             // both ends or nothing
        {"close'", "close'"},
        {" 'spaced' ", " 'spaced' "},   // the quotes must be the very ends
        {"plain", "plain"},
    };
    ModelArena arena;
    for (const Where where : everywhere)
        for (const Case &c : cases) {
            const auto declaration = declarationIn(where, arena, PropertyId::FontFamily, c.written);
            ASSERT_NE(declaration, nullptr) << c.written;
            EXPECT_EQ(declaration->value(), c.stored) << c.written;
            EXPECT_EQ(declaration->property(), PropertyId::FontFamily);
        }
}

// An arena declaration holds its value in itself, however long; its
// neighbours in the arena are untouched by it, and set() gives it a heap copy.
TEST(ModelFactory, ArenaDeclarationsHoldTheirValues)
{
    ModelArena arena;
    // The lengths are 0, 1, 7, 8, 9, 100 and 3, so texts on both sides of eight bytes and one far
    // longer are made in the same arena. The later checks count on the positions: 5 is the long
    // one, 4 and 6 were made just before and after it.
    const std::string values[] = {"", "x", "1234567", "12345678", "123456789", std::string(100, 'v'), "red"};
    std::vector<Owned<Declaration>> made;
    for (const std::string &value : values)
        made.push_back(factory().makeDeclaration(PropertyId::Color, value, &arena));
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->value(), values[i]) << i;
        EXPECT_TRUE(made[i]->endsTrivially()) << i;
        EXPECT_EQ(Declaration(*made[i]).value(), values[i]) << "a copy owns its value";
    }

    Declaration &longest = *made[5];
    // The new value is a view into the very text it replaces, so set() has to read it before it
    // lets go of the old one. Dropping the first of 100 letters leaves 99.
    longest.set(PropertyId::Color, longest.value().substr(1)); // from its own held text
    EXPECT_EQ(longest.value(), std::string(99, 'v'));
    EXPECT_FALSE(longest.endsTrivially());
    EXPECT_EQ(made[4]->value(), values[4]);
    EXPECT_EQ(made[6]->value(), values[6]);
}

TEST(ModelFactory, MissingTextGivesNoDeclaration)
{
    ModelArena arena;
    for (const Where where : everywhere) {
        // Both views have length zero; what tells them apart is the data pointer, null for the
        // default view and non-null for the literal. Missing text gives no object, empty text
        // gives a declaration with an empty value.
        EXPECT_EQ(declarationIn(where, arena, PropertyId::Color, std::string_view()), nullptr);
        EXPECT_NE(declarationIn(where, arena, PropertyId::Color, ""), nullptr);
    }
}

TEST(ModelFactory, PicksTheDeclarationClassByProperty)
{
    // BorderTopColor gets the base class although Color and BackgroundColor get ColorDecl, so the
    // class cannot be told from the property's name. The type is held by reference because
    // std::type_info cannot be copied.
    const struct {
        PropertyId id;
        const std::type_info &type;
    } cases[] = {
        {PropertyId::Color, typeid(ColorDecl)},
        {PropertyId::BackgroundColor, typeid(ColorDecl)},
        {PropertyId::Display, typeid(DisplayDecl)},
        {PropertyId::FontFamily, typeid(Declaration)},
        {PropertyId::BorderTopColor, typeid(Declaration)},
    };
    ModelArena arena;
    for (const auto &c : cases)
        for (const Where where : everywhere) {
            const auto declaration = declarationIn(where, arena, c.id, "x");
            const Declaration &made = *declaration;
            EXPECT_EQ(typeid(made), c.type) << static_cast<int>(c.id);
        }
}

TEST(ModelFactory, IsOneObject) { EXPECT_EQ(&ModelFactory::instance(), &ModelFactory::instance()); }

TEST(Declaration, ComparisonsSetAndSnapshot)
{
    Declaration declaration(PropertyId::Color, "Red");
    // equals() wants the same property and the same bytes, while valueIs() looks at the value
    // alone and ignores the case of ASCII letters. The lengths must agree: neither the longer reds
    // nor the shorter re is taken for Red.
    EXPECT_TRUE(declaration.equals(Declaration(PropertyId::Color, "Red")));
    EXPECT_FALSE(declaration.equals(Declaration(PropertyId::Color, "red")));
    EXPECT_FALSE(declaration.equals(Declaration(PropertyId::BackgroundColor, "Red")));
    EXPECT_TRUE(declaration.valueIs("rED"));
    EXPECT_FALSE(declaration.valueIs("reds"));
    EXPECT_FALSE(declaration.valueIs("re"));
    // 0xC4 and 0xE4 differ by 0x20, just as A (0x41) and a (0x61) do, so a comparison that ignored
    // this bit in every byte would call them equal.
    EXPECT_FALSE(Declaration(PropertyId::Color, "\xC4").valueIs("\xE4")); // ASCII letters only

    const auto before = declaration.snapshot();
    declaration.set(PropertyId::Display, "block");
    EXPECT_EQ(declaration.property(), PropertyId::Display);
    EXPECT_EQ(declaration.value(), "block");
    EXPECT_EQ(before.property, PropertyId::Color);
    EXPECT_EQ(before.value, "Red");
}

// Whether the lists are where the rule keeps its arrays (and so are handed
// over as they are) or not (and so are copied), null elements go.
TEST(Rule, DropsNullElements)
{
    ModelArena arena;
    struct Case {
        std::pmr::memory_resource *rule;
        std::pmr::memory_resource *lists;
    };
    for (const Case &c : {Case{nullptr, std::pmr::get_default_resource()}, Case{&arena, &arena},
                          Case{&arena, std::pmr::get_default_resource()}}) {
        SCOPED_TRACE(c.rule == nullptr ? "heap rule" : c.lists == &arena ? "arena rule and lists" : "arena rule");
        SelectorList selectors(c.lists);
        selectors.push_back(nullptr);
        selectors.push_back(factory().makeSimpleSelector("p", c.rule));
        DeclarationList declarations(c.lists);
        // The factory answers missing text with null, so a null gets into the list here without
        // being written as one.
        declarations.push_back(factory().makeDeclaration(PropertyId::Color, std::string_view(), c.rule));
        declarations.push_back(factory().makeDeclaration(PropertyId::Color, "red", c.rule));
        const auto rule = factory().makeRule(std::move(selectors), std::move(declarations), c.rule);
        ASSERT_EQ(rule->selectors().size(), 1u);
        EXPECT_EQ(rule->selectors()[0]->text(), "p");
        ASSERT_EQ(rule->declarations().size(), 1u);
        EXPECT_EQ(rule->declarations()[0]->value(), "red");
    }
}

// A rule made from the factory's arena objects in arena lists keeps the
// lists' arrays and has nothing to destroy; anything else keeps it busy.
TEST(Rule, EndsTriviallyOnlyWithArenaObjectsAlone)
{
    ModelArena arena;
    // Builds an arena rule with one part spoilt on request: a wildcard selector on the heap, or a
    // further declaration whose value was set anew. The rule is returned to the test and ends
    // before the arena, which was declared first.
    const auto made = [&](bool heapSelector, bool setDeclaration) {
        SelectorList selectors(&arena);
        selectors.push_back(factory().makeDotSelector("p", "note", &arena));
        selectors.push_back(heapSelector ? factory().makeWildcardSelector() : factory().makeWildcardSelector(&arena));
        DeclarationList declarations(&arena);
        declarations.push_back(factory().makeDeclaration(PropertyId::Color, "red", &arena));
        if (setDeclaration)
            declarations.push_back([&] {
                auto declaration = factory().makeDeclaration(PropertyId::Color, "red", &arena);
                declaration->set(PropertyId::Color, "blue");
                return declaration;
            }());
        // Read before the list is moved from, for afterwards the list no longer holds the array.
        // The same address in the rule proves that no second array was made.
        const Owned<Selector> *const array = selectors.data();
        auto rule = factory().makeRule(std::move(selectors), std::move(declarations), &arena);
        EXPECT_EQ(rule->selectors().data(), array) << "handed over, not copied";
        return rule;
    };
    EXPECT_TRUE(made(false, false)->endsTrivially());
    EXPECT_FALSE(made(true, false)->endsTrivially());
    EXPECT_FALSE(made(false, true)->endsTrivially());
    SelectorList selectors;
    selectors.push_back(factory().makeSimpleSelector("p", &arena));
    EXPECT_FALSE(factory().makeRule(std::move(selectors), DeclarationList())->endsTrivially()) << "a heap rule";
}

// A rule made from gathered elements (the parser's way) takes them out of
// their spans (or lists, which are left empty), drops the nulls, and has
// nothing to destroy only when all it holds are the factory's arena objects.
TEST(Rule, FromGatheredElements)
{
    struct Case {
        const char *name;
        bool heapSelector;
        bool setDeclaration;
        bool withNulls;
        bool endsTrivially;
    };
    for (const Case &c : {Case{"arena objects", false, false, false, true},
                          Case{"nulls among them", false, false, true, true},
                          Case{"a heap selector", true, false, false, false},
                          Case{"a declaration set anew", false, true, true, false}}) {
        for (const char *way : {"through the memory resource", "in the ModelArena itself", "from the lists"}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(way);
            Stylesheet sheet; // destroys what the rule holds when it must (leak checks see the rest)
            // The same arena under its base type. The static type picks the overload further down:
            // *arena is a plain memory_resource, *sheet.arena() the ModelArena itself.
            std::pmr::memory_resource *const arena = sheet.arena();
            SelectorList selectors;
            if (c.withNulls)
                selectors.push_back(nullptr);
            selectors.push_back(factory().makeDotSelector("p", "note", arena));
            selectors.push_back(c.heapSelector
                                    ? factory().makeSimpleSelector("a long selector, past any small buffer")
                                    : factory().makeWildcardSelector(arena));
            DeclarationList declarations;
            declarations.push_back(factory().makeDeclaration(PropertyId::Color, "red", arena));
            if (c.withNulls)
                declarations.push_back(nullptr);
            // Kept out of the list until it may have been set, since the list's elements are const
            // declarations.
            auto display = factory().makeDeclaration(PropertyId::Display, "none", arena);
            if (c.setDeclaration)
                display->set(PropertyId::Display, "a value long enough to be on the heap");
            declarations.push_back(std::move(display));

            const std::span<Owned<Selector>> selectorSpan(selectors.data(), selectors.size());
            const std::span<Owned<const Declaration>> declarationSpan(declarations.data(), declarations.size());
            const std::size_t gathered = declarations.size();
            const bool fromLists = way == std::string_view("from the lists");
            auto rule = fromLists ? factory().makeRule(selectors, declarations, *sheet.arena())
                        : way == std::string_view("in the ModelArena itself")
                            ? factory().makeRule(selectorSpan, declarationSpan, *sheet.arena())
                            : factory().makeRule(selectorSpan, declarationSpan, *arena);
            EXPECT_EQ(rule->endsTrivially(), c.endsTrivially);
            ASSERT_EQ(rule->selectors().size(), 2u);
            EXPECT_EQ(rule->selectors()[0]->text(), "p.note");
            EXPECT_EQ(rule->selectors()[1]->text(), c.heapSelector ? "a long selector, past any small buffer" : "*");
            ASSERT_EQ(rule->declarations().size(), 2u);
            EXPECT_EQ(rule->declarations()[0]->value(), "red");
            EXPECT_EQ(rule->declarations()[1]->value(),
                      c.setDeclaration ? "a value long enough to be on the heap" : "none");
            if (fromLists) {
                EXPECT_TRUE(selectors.empty() && declarations.empty());
                // Two or three declarations were gathered, and the array has room for four in both
                // cases. Emptying the list must not give that array back.
                EXPECT_EQ(declarations.capacity(), 4u) << "kept for the next rule";
            } else {
                // A span cannot shorten the list it views, so the elements taken out remain as
                // nulls and the size stays.
                EXPECT_TRUE(std::all_of(selectors.begin(), selectors.end(), [](const auto &s) { return s == nullptr; }));
                EXPECT_TRUE(
                    std::all_of(declarations.begin(), declarations.end(), [](const auto &d) { return d == nullptr; }));
                EXPECT_EQ(declarations.size(), gathered);
            }
            sheet.addRule(std::move(rule));
            EXPECT_EQ(sheet.resolve("p.note").value(PropertyId::Display),
                      c.setDeclaration ? "a value long enough to be on the heap" : "none");
        }
    }
    // Nothing gathered: a rule without selectors or declarations.
    Stylesheet sheet;
    // Empty braces give makeRule() nothing to take. The result is still a rule object, with two
    // empty lists and nothing to destroy.
    const auto empty = factory().makeRule({}, {}, *sheet.arena());
    EXPECT_TRUE(empty->selectors().empty() && empty->declarations().empty() && empty->endsTrivially());
}

} // namespace
} // namespace orvo
