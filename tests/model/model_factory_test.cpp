#include <gtest/gtest.h>

#include <typeinfo>

#include "model/stylesheet.h"

namespace orvo {
namespace {

const ModelFactory &factory() { return ModelFactory::instance(); }

TEST(ModelFactory, StripsOnePairOfSurroundingQuotes)
{
    struct Case {
        const char *written;
        const char *stored;
    };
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
    for (const Case &c : cases) {
        const auto declaration = factory().makeDeclaration(PropertyId::FontFamily, c.written);
        ASSERT_NE(declaration, nullptr) << c.written;
        EXPECT_EQ(declaration->value(), c.stored) << c.written;
        EXPECT_EQ(declaration->property(), PropertyId::FontFamily);
    }
}

TEST(ModelFactory, MissingTextGivesNoDeclaration)
{
    EXPECT_EQ(factory().makeDeclaration(PropertyId::Color, std::string_view()), nullptr);
    EXPECT_NE(factory().makeDeclaration(PropertyId::Color, ""), nullptr);
}

TEST(ModelFactory, PicksTheDeclarationClassByProperty)
{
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
    for (const auto &c : cases) {
        const auto declaration = factory().makeDeclaration(c.id, "x");
        const Declaration &made = *declaration;
        EXPECT_EQ(typeid(made), c.type) << static_cast<int>(c.id);
    }
}

TEST(ModelFactory, IsOneObject) { EXPECT_EQ(&ModelFactory::instance(), &ModelFactory::instance()); }

TEST(Declaration, ComparisonsSetAndSnapshot)
{
    Declaration declaration(PropertyId::Color, "Red");
    EXPECT_TRUE(declaration.equals(Declaration(PropertyId::Color, "Red")));
    EXPECT_FALSE(declaration.equals(Declaration(PropertyId::Color, "red")));
    EXPECT_FALSE(declaration.equals(Declaration(PropertyId::BackgroundColor, "Red")));
    EXPECT_TRUE(declaration.valueIs("rED"));
    EXPECT_FALSE(declaration.valueIs("reds"));
    EXPECT_FALSE(declaration.valueIs("re"));
    EXPECT_FALSE(Declaration(PropertyId::Color, "\xC4").valueIs("\xE4")); // ASCII letters only

    const auto before = declaration.snapshot();
    declaration.set(PropertyId::Display, "block");
    EXPECT_EQ(declaration.property(), PropertyId::Display);
    EXPECT_EQ(declaration.value(), "block");
    EXPECT_EQ(before.property, PropertyId::Color);
    EXPECT_EQ(before.value, "Red");
}

TEST(Rule, DropsNullElements)
{
    SelectorList selectors;
    selectors.push_back(nullptr);
    selectors.push_back(factory().makeSimpleSelector("p"));
    DeclarationList declarations;
    declarations.push_back(factory().makeDeclaration(PropertyId::Color, std::string_view()));
    declarations.push_back(factory().makeDeclaration(PropertyId::Color, "red"));
    const auto rule = factory().makeRule(std::move(selectors), std::move(declarations));
    ASSERT_EQ(rule->selectors().size(), 1u);
    EXPECT_EQ(rule->selectors()[0]->text(), "p");
    ASSERT_EQ(rule->declarations().size(), 1u);
    EXPECT_EQ(rule->declarations()[0]->value(), "red");
}

} // namespace
} // namespace orvo
