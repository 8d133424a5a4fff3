// Serializing component values: the text reads back as the same values, and
// what needs escapes or a separating comment gets them.
#include "css_syntax.h"

#include <gtest/gtest.h>

using namespace orvocss::lower;

namespace {

struct SerializeCase {
    const char *css;
    const char *expected;
};

} // namespace

TEST(CssSerialize, WritesTokensThatReadBackTheSame)
{
    const SerializeCase cases[] = {
        {"a /* c */b", "a b"},
        {"1.50px 1.0 +3 -0.5em 10%", "1.5px 1.0 +3 -0.5em 10%"},
        {"2n+1 2n-1", "2n+1 2n-1"},
        {"a/**/b", "a/**/b"},                  // two idents stay two
        {"1/**/2", "1/**/2"},
        {"#123 #abc", "#123 #abc"},
        {"\"a\\\"b\" 'c'", "\"a\\\"b\" \"c\""},
        {"url( a.png ) url(\"b\")", "url(a.png) url(\"b\")"},
        {"f(a, [b] {c})", "f(a, [b] {c})"},
        {"\\31 a", "\\31 a"},                  // an ident starting with a digit
        {"1\\65 3", "1\\65 3"},                // unit "e3", not an exponent
        {"rgb(1 2 3 / 50%)", "rgb(1 2 3 / 50%)"},
        {"a(b", "a(b)"},                       // closed at the end
        {"\\\n", "\\\n "},
    };
    for (const auto &c : cases) {
        const std::string out = serialize(parseComponentValues(c.css));
        EXPECT_EQ(out, c.expected) << c.css;
        EXPECT_EQ(serialize(parseComponentValues(out)), out) << c.css;
    }
}

TEST(CssSerialize, MalformedUtf8AndNulBecomeReplacementCharacters)
{
    const std::string css = std::string("a\xff") + '\0' + "b \"\xc3\"";
    EXPECT_EQ(serialize(parseComponentValues(css)), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b \"\xEF\xBF\xBD\"");
}

TEST(CssParse, NestingPastTheLimitIsFlattened)
{
    const std::string css = std::string(100000, '(') + "x" + std::string(100000, ')');
    const ComponentValues values = parseComponentValues(css);
    std::size_t depth = 0;
    const ComponentValues *level = &values;
    while (level->size() == 1 && level->front().kind == ComponentValue::Kind::Block) {
        ++depth;
        level = &level->front().children;
    }
    EXPECT_EQ(depth, kMaxNesting);
    ASSERT_EQ(level->size(), 1u);
    EXPECT_EQ(level->front().token.value, "x");
}

TEST(CssParse, LineNumbers)
{
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 0), 1u);
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 3), 2u);
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 9), 5u);
}
