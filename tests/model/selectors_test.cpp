/*
 * Checks the text, kind and parts of the selectors ModelFactory makes, and how matches() compares
 * them. The parameterised tests run the same calls on the heap and in an arena, through a fixture
 * that hands out either null or its arena; a further test passes a ModelArena directly. A selector
 * made from two parts, or from a whole text and a separator position, remembers where it is split,
 * while matching looks at the whole text whatever the kind.
 */
#include "model/selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <vector>

#include "model/model_factory.h"
#include "model/model_memory.h"
#include "model/stylesheet.h"

namespace orvo {
namespace {

const ModelFactory &factory() { return ModelFactory::instance(); }

// On the heap and in an arena alike (there the text sits behind the selector).
class SelectorsIn : public ::testing::TestWithParam<bool> {
protected:
    // Null asks the factory for the heap. The parameter decides: false gives the heap, true the
    // arena.
    std::pmr::memory_resource *memory() { return GetParam() ? &arena_ : nullptr; }

private:
    // A member of the fixture, so it outlives the selectors that a test body keeps in local
    // variables.
    ModelArena arena_;
};

INSTANTIATE_TEST_SUITE_P(HeapAndArena, SelectorsIn, ::testing::Bool());

TEST_P(SelectorsIn, FactoryMakesTextAndKind)
{
    std::pmr::memory_resource *const arena = memory();
    struct Case {
        Owned<Selector> selector;
        const char *text;
        SelectorKind kind;
    };
    std::vector<Case> cases;
    cases.push_back({factory().makeSimpleSelector("p", arena), "p", SelectorKind::Simple});
    // A null view makes a selector with empty text, where makeDeclaration() would give no object.
    cases.push_back({factory().makeSimpleSelector(std::string_view(), arena), "", SelectorKind::Simple});
    cases.push_back({factory().makeWildcardSelector(arena), "*", SelectorKind::Wildcard});
    cases.push_back({factory().makeDotSelector("p", "note", arena), "p.note", SelectorKind::Dot});
    cases.push_back({factory().makeDotSelector("", "note", arena), ".note", SelectorKind::Dot});
    cases.push_back({factory().makeDotSelector("", "", arena), ".", SelectorKind::Dot});
    cases.push_back({factory().makeHashSelector("div", "main", arena), "div#main", SelectorKind::Hash});
    cases.push_back({factory().makeHashSelector("", "intro", arena), "#intro", SelectorKind::Hash});
    cases.push_back({factory().makeDotSelector("a-long-element-name", "and-a-long-class", arena),
                     "a-long-element-name.and-a-long-class", SelectorKind::Dot});
    cases.push_back({factory().makeSimpleSelector("a rather long opaque selector > li", arena),
                     "a rather long opaque selector > li", SelectorKind::Simple});
    // From the whole text and the position of the separator.
    cases.push_back({factory().makeDotSelector(std::string_view("p.note"), 1, arena), "p.note", SelectorKind::Dot});
    // With the separator at 0 the element is empty; in p.note it is at 1, leaving p before it and
    // note behind.
    cases.push_back({factory().makeDotSelector(std::string_view("."), 0, arena), ".", SelectorKind::Dot});
    cases.push_back({factory().makeHashSelector(std::string_view("#intro"), 0, arena), "#intro", SelectorKind::Hash});
    for (const Case &c : cases) {
        EXPECT_EQ(c.selector->text(), c.text);
        EXPECT_EQ(c.selector->kind(), c.kind) << c.text;
        // Reads one past the end of the view, which works only because a selector keeps a zero
        // byte behind its text.
        EXPECT_EQ(c.selector->text().data()[c.selector->text().size()], '\0') << c.text;
        EXPECT_EQ(inArena(c.selector), arena != nullptr) << c.text;
        EXPECT_FALSE(c.selector->matches(nullptr)) << c.text;
        EXPECT_TRUE(c.selector->matches(c.selector.get())) << c.text;
        // Every kind matches the plain selector with the same text.
        const auto plain = factory().makeSimpleSelector(c.text);
        // Asked both ways round, and with a heap selector against one that may be in the arena:
        // neither kind nor place counts.
        EXPECT_TRUE(c.selector->matches(plain.get())) << c.text;
        EXPECT_TRUE(plain->matches(c.selector.get())) << c.text;
    }
}

TEST_P(SelectorsIn, PartsAreKept)
{
    std::pmr::memory_resource *const arena = memory();
    const auto dot = factory().makeDotSelector("p", "note", arena);
    // The cast to a reference throws std::bad_cast if the factory made another class, so there is
    // no null to check.
    const auto &d = dynamic_cast<const DotSelector &>(*dot);
    EXPECT_EQ(d.element(), "p");
    EXPECT_EQ(d.className(), "note");
    EXPECT_EQ(d.name(), "p.note");
    const auto hash = factory().makeHashSelector("div", "main", arena);
    const auto &h = dynamic_cast<const HashSelector &>(*hash);
    EXPECT_EQ(h.element(), "div");
    EXPECT_EQ(h.idName(), "main");
    EXPECT_EQ(h.name(), "div#main");
    // The parts view the selector's one text.
    EXPECT_EQ(h.idName().data(), h.text().data() + 4);
    // Separators inside the parts do not move the split.
    const auto odd = factory().makeDotSelector("a.b", "c.d", arena);
    const auto &o = dynamic_cast<const DotSelector &>(*odd);
    EXPECT_EQ(o.text(), "a.b.c.d");
    EXPECT_EQ(o.element(), "a.b");
    EXPECT_EQ(o.className(), "c.d");
    const auto split = factory().makeDotSelector(std::string_view("a.b.c.d"), 3, arena);
    const auto &t = dynamic_cast<const DotSelector &>(*split);
    EXPECT_EQ(t.element(), "a.b");
    EXPECT_EQ(t.className(), "c.d");
    const auto splitHash = factory().makeHashSelector(std::string_view("div#a#b"), 3, arena);
    EXPECT_EQ(dynamic_cast<const HashSelector &>(*splitHash).idName(), "a#b");
    // The text has 3 characters, so position 3 is just past the last one and is refused.
    EXPECT_THROW(factory().makeHashSelector(std::string_view("div"), 3, arena), std::invalid_argument);
    const auto bare = factory().makeHashSelector("", "", arena);
    EXPECT_EQ(dynamic_cast<const HashSelector &>(*bare).element(), "");
    EXPECT_EQ(dynamic_cast<const HashSelector &>(*bare).idName(), "");
}

// The makers the parser uses take a ModelArena itself: the same selectors,
// in the arena, and the same error for a separator outside the text.
TEST(Selectors, MadeInAModelArenaItself)
{
    ModelArena arena;
    struct Case {
        Owned<Selector> selector;
        const char *text;
        SelectorKind kind;
    };
    // The order matters: the checks after the loop take number 3 as the dot selector and number 4
    // as the hash selector.
    std::vector<Case> cases;
    cases.push_back({factory().makeSimpleSelector("ul li", arena), "ul li", SelectorKind::Simple});
    cases.push_back({factory().makeSimpleSelector(std::string_view(), arena), "", SelectorKind::Simple});
    cases.push_back({factory().makeWildcardSelector(arena), "*", SelectorKind::Wildcard});
    cases.push_back({factory().makeDotSelector(std::string_view("a.b.c"), 1, arena), "a.b.c", SelectorKind::Dot});
    cases.push_back({factory().makeHashSelector(std::string_view("#x"), 0, arena), "#x", SelectorKind::Hash});
    for (const Case &c : cases) {
        EXPECT_EQ(c.selector->text(), c.text);
        EXPECT_EQ(c.selector->kind(), c.kind) << c.text;
        EXPECT_EQ(c.selector->text().data()[c.selector->text().size()], '\0') << c.text;
        EXPECT_TRUE(inArena(c.selector) && endsTriviallyInArena(c.selector)) << c.text;
    }
    EXPECT_EQ(dynamic_cast<const DotSelector &>(*cases[3].selector).className(), "b.c");
    EXPECT_EQ(dynamic_cast<const HashSelector &>(*cases[4].selector).idName(), "x");
    EXPECT_THROW(factory().makeDotSelector(std::string_view("p"), 1, arena), std::invalid_argument);
    // Empty text has no position at all, so even 0 is outside.
    EXPECT_THROW(factory().makeHashSelector(std::string_view(), 0, arena), std::invalid_argument);
}

TEST(Selectors, MatchingIsExactText)
{
    const auto dot = factory().makeDotSelector("p", "note");
    const auto p = factory().makeSimpleSelector("p");
    const auto upperP = factory().makeSimpleSelector("P");
    const auto star = factory().makeWildcardSelector();
    const auto empty = factory().makeSimpleSelector("");
    const auto emptyDot = factory().makeDotSelector("", "");
    const std::string withNul("p\0x", 3);
    const auto nul = factory().makeSimpleSelector(withNul);

    EXPECT_FALSE(dot->matches(p.get()));
    EXPECT_FALSE(p->matches(upperP.get()));
    // The wildcard is compared by its text * like any other and does not stand for p.
    EXPECT_FALSE(star->matches(p.get()));
    // One text is empty, the other is the lone dot.
    EXPECT_FALSE(empty->matches(emptyDot.get()));
    EXPECT_FALSE(empty->matches(p.get()));
    // Texts are compared with their full length, not up to a zero byte.
    EXPECT_EQ(nul->text().size(), 3u);
    // A comparison that stopped at the zero byte would see p on both sides.
    EXPECT_FALSE(nul->matches(p.get()));
    EXPECT_FALSE(p->matches(nul.get()));
}

} // namespace
} // namespace orvo
