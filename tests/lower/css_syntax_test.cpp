// Serializing component values: the text reads back as the same values, and
// what needs escapes or a separating comment gets them.
#include "css_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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
    EXPECT_EQ(level->front().token.value(), "x");
}

TEST(CssParse, LineNumbers)
{
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 0), 1u);
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 3), 2u);
    EXPECT_EQ(lineAt("a\r\nb\rc\nd\fe", 9), 5u);
}

TEST(CssParse, DeclarationValuesPastTheNestingLimitAreThoseTheirBlockHolds)
{
    // Rules nested so deep that the brackets of the innermost values are
    // dropped: a value read later from the text is the one its block held,
    // also where the closer of a bracket dropped before it falls inside it.
    std::string css;
    for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) css += "a{";
    css += "b: ((x)) y; c: x; a{d: (z) [w]; [e: z ] w; f: \\31 x}";
    const ParsedText parsed = parseBlockContents(css);
    std::vector<BlockItem> items = parsed.items;
    for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) {
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(items[0].kind, BlockItem::Kind::Rule);
        std::vector<BlockItem> inner = parseBlockContents(items[0].rule.block);
        items = std::move(inner);
    }
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(serialize(items[0].declaration.value()), "(x) y");
    EXPECT_EQ(serialize(items[1].declaration.value()), "x");
    const std::vector<BlockItem> innermost = parseBlockContents(items[2].rule.block);
    ASSERT_EQ(innermost.size(), 3u);
    EXPECT_EQ(serialize(innermost[0].declaration.value()), "z w");
    EXPECT_EQ(serialize(innermost[1].declaration.value()), "z  w");
    EXPECT_EQ(serialize(innermost[2].declaration.value()), "\\31 x");
    // Read again after it was let go, the value is the same.
    innermost[0].declaration.release();
    EXPECT_EQ(serialize(innermost[0].declaration.value()), "z w");
}

namespace {

// Two value lists are the same tokens at the same places, the same blocks.
void expectSameValues(const ComponentValues &a, const ComponentValues &b, const std::string &where)
{
    ASSERT_EQ(a.size(), b.size()) << where << ": " << serialize(a) << " | " << serialize(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << where << " at " << i;
        EXPECT_EQ(a[i].token.type, b[i].token.type) << where << " at " << i;
        EXPECT_EQ(a[i].token.offset, b[i].token.offset) << where << " at " << i;
        EXPECT_EQ(a[i].token.text.view(), b[i].token.text.view()) << where << " at " << i;
        expectSameValues(a[i].children, b[i].children, where);
    }
}

} // namespace

TEST(CssParse, RulesReadFromTokensHoldTheWhiteSpaceOfTheText)
{
    // The block reader holds most white space folded into the token after
    // it; a rule's prelude and block are the values that the text reads as,
    // white space where it stands included: after comments, before and
    // after blocks, at the end of the text and where none is.
    const char *cases[] = {
        "a b{c d}",
        "  a  ,  b  {  }  ",
        "a /**/ b /**/{ c /**/ d /**/ }",
        "a/**/ /**/b{c/**/ /**/d}",
        "a ( b ) [ c ]{ f( x , y ) }",
        "@media  screen  and ( x ) { a { } }",
        "@media{}",
        "@media {}",
        "@import 'x' ;",
        "@import 'x'  ",
        "@import 'x' /**/ ",
        "a { b ( c ",
        "a {  ",
        "x{} y {}",
    };
    for (const char *css : cases) {
        const ComponentValues text = parseComponentValues(css);
        std::size_t first = 0;
        while (first < text.size() && text[first].token.type == TokenType::Whitespace) ++first;
        ParsedText parsed = parseRuleList(css);
        ASSERT_FALSE(parsed.items.empty()) << css;
        ASSERT_EQ(parsed.items[0].kind, BlockItem::Kind::Rule) << css;
        const Rule &rule = parsed.items[0].rule;
        if (rule.isAtRule) ++first; // the at-keyword
        std::size_t block = first;
        auto ends = [&](const ComponentValue &v) {
            return v.token.type == TokenType::LeftCurly || (rule.isAtRule && v.token.type == TokenType::Semicolon);
        };
        while (block < text.size() && !ends(text[block])) ++block;
        ComponentValues prelude(text.begin() + static_cast<std::ptrdiff_t>(first),
                                text.begin() + static_cast<std::ptrdiff_t>(block));
        expectSameValues(rule.prelude, prelude, std::string(css) + " (prelude)");
        EXPECT_EQ(rule.hasBlock, block < text.size() && text[block].kind == ComponentValue::Kind::Block) << css;
        if (rule.hasBlock) expectSameValues(componentValues(rule.block), text[block].children, std::string(css) + " (block)");
    }
}

TEST(CssTokenize, TextChangedByEscapesIsKeptWithTheToken)
{
    std::vector<Token> tokens = tokenize("\\41 b \"c\\64\" d\xff");
    std::vector<Token> moved;
    for (Token &t : tokens) moved.push_back(std::move(t)); // the vector grows: tokens move again
    const std::vector<Token> copies = moved;
    for (const std::vector<Token> *list : {static_cast<const std::vector<Token> *>(&moved), &copies}) {
        ASSERT_EQ(list->size(), 6u);
        EXPECT_EQ((*list)[0].value(), "Ab");
        EXPECT_EQ((*list)[2].value(), "cd");
        EXPECT_EQ((*list)[4].value(), "d\xEF\xBF\xBD");
    }
}

TEST(CssTokenize, NumbersAreTheCorrectlyRoundedValues)
{
    // Short numbers are read without std::from_chars; long ones and those
    // with an exponent with it: each must be the nearest double.
    const char *cases[] = {"0",     "7",       "-0",   ".5",    "+.25",  "0.1",   "0.3",  "2.675", "1.005",
                           "-12.5", "123456789012345",  "1234567890123456", "999999999999999.9", "0.000000000000001",
                           "0.30000000000000004",  "1e3",  "1.5E-2", "4.35", "9007199254740993"};
    for (const char *text : cases) {
        const std::vector<Token> tokens = tokenize(text);
        ASSERT_EQ(tokens.size(), 2u) << text;
        EXPECT_EQ(tokens[0].number, std::strtod(text, nullptr)) << text;
        EXPECT_EQ(std::signbit(tokens[0].number), text[0] == '-') << text;
    }
}
