// The lowering's tokenizer and parser against the shared CSS Syntax Level 3
// conformance suite (css-parsing-tests), read from the shared directory
// beside the repository; skipped when that is absent.
//
// The suite follows a 2013 draft. Where today's syntax differs, the
// expectations are brought up to date here, and the cases that cannot be
// are listed in kUpdatedCases with the reason:
// - the match tokens ("~=", "|=", "^=", "$=", "*=", "||") are two delims now;
// - unicode-range is no token any more (read as idents, numbers, delims);
// - end of file inside a string or url is not reported as an item;
// - the numbers' text is not kept: the value and its type are compared;
// - a declaration's value has no white space at its start or end;
// - CSS Nesting reads a block's contents as declarations and nested rules.
#include "css_syntax.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

using namespace orvocss::lower;
using nlohmann::json;

namespace {

// Inputs whose expected result is that of the 2013 draft, each with what a
// current parser gives instead.
const std::set<std::string> kUpdatedCases = {
    // A block's contents hold nested rules: "@ media screen { div{;}}" is a
    // (nested) style rule now, and the "a:b" after it a declaration.
    "@ media screen { div{;}} a:b;; @media print{div{",
};

std::string suitePath(const std::string &file)
{
    return std::string(ORVOCSS_CSS_PARSING_TESTS) + "/" + file;
}

bool loadSuite(const std::string &file, json &out)
{
    if (std::string(ORVOCSS_CSS_PARSING_TESTS).empty()) return false;
    std::ifstream in(suitePath(file), std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = json::parse(text.str());
    return true;
}

const char *kindName(TokenType type)
{
    switch (type) {
    case TokenType::LeftCurly: return "{}";
    case TokenType::LeftSquare: return "[]";
    default: return "()";
    }
}

json numberJson(const char *kind, const Token &t)
{
    json j = json::array({kind, t.number, t.isInteger ? "integer" : "number"});
    if (t.type == TokenType::Dimension) j.push_back(t.unit());
    return j;
}

json toJson(const ComponentValues &values, bool topLevel);

json toJson(const ComponentValue &value, bool topLevel)
{
    const Token &t = value.token;
    if (value.kind == ComponentValue::Kind::Function) {
        json j = json::array({"function", t.value()});
        for (const auto &child : value.children) j.push_back(toJson(child, false));
        return j;
    }
    if (value.kind == ComponentValue::Kind::Block) {
        json j = json::array({kindName(t.type)});
        for (const auto &child : value.children) j.push_back(toJson(child, false));
        return j;
    }
    switch (t.type) {
    case TokenType::Ident: return json::array({"ident", t.value()});
    case TokenType::Function: return json::array({"function", t.value()});
    case TokenType::AtKeyword: return json::array({"at-keyword", t.value()});
    case TokenType::Hash: return json::array({"hash", t.value(), t.hashIsId ? "id" : "unrestricted"});
    case TokenType::String: return json::array({"string", t.value()});
    case TokenType::BadString: return json::array({"error", "bad-string"});
    case TokenType::Url: return json::array({"url", t.value()});
    case TokenType::BadUrl: return json::array({"error", "bad-url"});
    case TokenType::Delim: return t.value();
    case TokenType::Number: return numberJson("number", t);
    case TokenType::Percentage: return numberJson("percentage", t);
    case TokenType::Dimension: return numberJson("dimension", t);
    case TokenType::Whitespace: return " ";
    case TokenType::Cdo: return "<!--";
    case TokenType::Cdc: return "-->";
    case TokenType::Colon: return ":";
    case TokenType::Semicolon: return ";";
    case TokenType::Comma: return ",";
    case TokenType::RightSquare: return json::array({"error", "]"});
    case TokenType::RightParen: return json::array({"error", ")"});
    case TokenType::RightCurly: return json::array({"error", "}"});
    default: break;
    }
    (void)topLevel;
    return json::array({"unexpected"});
}

json toJson(const ComponentValues &values, bool topLevel)
{
    json j = json::array();
    for (const auto &v : values) j.push_back(toJson(v, topLevel));
    return j;
}

json toJson(BlockItem &item)
{
    switch (item.kind) {
    case BlockItem::Kind::Declaration:
        return json::array({"declaration", std::string(item.declaration.name.view()), toJson(item.declaration.value(), false),
                            item.declaration.important});
    case BlockItem::Kind::Rule: {
        Rule &r = item.rule;
        if (r.isAtRule)
            return json::array({"at-rule", r.name, toJson(r.prelude, false),
                                r.hasBlock ? toJson(componentValues(r.block), false) : json(nullptr)});
        return json::array({"qualified rule", toJson(r.prelude, false), toJson(componentValues(r.block), false)});
    }
    case BlockItem::Kind::Invalid: break;
    }
    return json::array({"error", "invalid"});
}

json toJson(std::vector<BlockItem> &&items)
{
    json j = json::array();
    for (auto &item : items) j.push_back(toJson(item));
    return j;
}

// The expectation brought up to date (see the file's comment).
json updated(const json &expected)
{
    if (expected.is_string()) {
        const std::string s = expected.get<std::string>();
        if (s == "~=" || s == "|=" || s == "^=" || s == "$=" || s == "*=" || s == "||")
            return json::array({json(s.substr(0, 1)), json(s.substr(1))}); // spliced by the caller
        return expected;
    }
    if (!expected.is_array()) return expected;
    if (expected.size() == 4 && expected[0].is_string() &&
        (expected[0] == "number" || expected[0] == "percentage"))
        return json::array({expected[0], expected[2], expected[3]});
    if (expected.size() == 4 && expected[0] == "declaration") {
        // White space around a declaration's value is not kept now.
        json value = updated(expected[2]);
        while (!value.empty() && value.front() == " ") value.erase(0);
        while (!value.empty() && value.back() == " ") value.erase(value.size() - 1);
        return json::array({expected[0], expected[1], value, expected[3]});
    }
    if (expected.size() == 5 && expected[0] == "dimension")
        return json::array({expected[0], expected[2], expected[3], expected[4]});
    json out = json::array();
    for (const auto &item : expected) {
        if (item.is_array() && item.size() == 2 && item[0] == "error" &&
            (item[1] == "eof-in-string" || item[1] == "eof-in-url"))
            continue;
        json u = updated(item);
        if (item.is_string() && u.is_array()) {
            for (const auto &piece : u) out.push_back(piece);
            continue;
        }
        out.push_back(u);
    }
    return out;
}

bool sameJson(const json &a, const json &b)
{
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x == y || std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

bool mentionsUnicodeRange(const json &j) { return j.dump().find("unicode-range") != std::string::npos; }

template <class Parse> void runSuite(const std::string &file, Parse parse)
{
    json suite;
    if (!loadSuite(file, suite)) GTEST_SKIP() << "conformance suite not found: " << suitePath(file);
    int compared = 0;
    for (std::size_t i = 0; i + 1 < suite.size(); i += 2) {
        const std::string input = suite[i].get<std::string>();
        const json &expected = suite[i + 1];
        if (mentionsUnicodeRange(expected) || kUpdatedCases.count(input)) continue;
        const json actual = parse(input);
        EXPECT_TRUE(sameJson(actual, updated(expected)))
            << file << " input: " << json(input).dump() << "\n  expected: " << updated(expected).dump()
            << "\n  actual:   " << actual.dump();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// "Parse a component value": one value with white space around it.
json oneComponentValue(const std::string &input)
{
    ComponentValues values = parseComponentValues(input);
    std::vector<const ComponentValue *> nonBlank;
    for (const auto &v : values)
        if (!(v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace)) nonBlank.push_back(&v);
    if (nonBlank.empty()) return json::array({"error", "empty"});
    if (nonBlank.size() > 1) return json::array({"error", "extra-input"});
    return toJson(*nonBlank.front(), true);
}

// "Parse a rule": exactly one rule.
json oneRule(const std::string &input)
{
    ParsedText parsed = parseRuleList(input);
    std::vector<BlockItem> &items = parsed.items;
    if (items.empty()) return json::array({"error", "empty"});
    if (items.size() > 1) return json::array({"error", "extra-input"});
    return toJson(items.front());
}

json oneDeclaration(const std::string &input)
{
    Declaration declaration;
    ComponentValues values = parseComponentValues(input);
    bool blank = true;
    for (const auto &v : values)
        if (!(v.kind == ComponentValue::Kind::Token && v.token.type == TokenType::Whitespace)) blank = false;
    if (blank) return json::array({"error", "empty"});
    if (!parseDeclaration(std::move(values), declaration)) return json::array({"error", "invalid"});
    return json::array({"declaration", std::string(declaration.name.view()), toJson(declaration.value(), false), declaration.important});
}

} // namespace

TEST(CssConformance, ComponentValueList)
{
    runSuite("component_value_list.json",
             [](const std::string &input) { return toJson(parseComponentValues(input), true); });
}

TEST(CssConformance, OneComponentValue) { runSuite("one_component_value.json", oneComponentValue); }

TEST(CssConformance, DeclarationList)
{
    runSuite("declaration_list.json",
             [](const std::string &input) { return toJson(parseBlockContents(input).items); });
}

TEST(CssConformance, OneDeclaration) { runSuite("one_declaration.json", oneDeclaration); }

TEST(CssConformance, OneRule) { runSuite("one_rule.json", oneRule); }

TEST(CssConformance, RuleList)
{
    runSuite("rule_list.json",
             [](const std::string &input) { return toJson(parseRuleList(input).items); });
}

TEST(CssConformance, StyleSheet)
{
    runSuite("stylesheet.json", [](const std::string &input) {
        json j = json::array();
        parseStyleSheet(input, [&](BlockItem &&item) { j.push_back(toJson(item)); });
        return j;
    });
}
