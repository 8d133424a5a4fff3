#include "explain.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "filter/platform/platform.h"
#include "import/import_driver.h"
#include "model/stylesheet.h"
#include "parser/parse_observer.h"
#include "parser/parser.h"
#include "tool_error.h"

namespace orvotool {

namespace {

// The 8-bit text the filter parses: the ANSI conversion of UTF-16 input (the
// same conversion the filter makes), or the bytes themselves.
std::string parsedText(const FilterText &text) {
    if (!text.wide) return std::string(text.bytes.data());
    std::u16string units(text.bytes.size() / 2 - 1, u'\0'); // after the mark, terminator included
    std::memcpy(units.data(), text.bytes.data() + 2, 2 * units.size());
    const int count = static_cast<int>(units.size());
    std::string out(static_cast<std::size_t>(count) * 2 + 1, '\0');
    int written = orvo::platform::wideToAnsi(units.data(), count, out.data(), static_cast<int>(out.size()));
    if (written <= 0) throw ToolError("the text cannot be converted to the ANSI code page");
    out.resize(static_cast<std::size_t>(written - 1));
    return out;
}

std::string quote(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(' ') - first + 1);
    return "\"" + std::string(text) + "\"";
}

class Collector final : public orvo::ParseObserver {
public:
    explicit Collector(std::string_view text) : text_(text) {}

    void ruleDropped(std::size_t offset, orvo::DropReason reason, std::string_view text) override {
        std::string what;
        switch (reason) {
        case orvo::DropReason::AtRule: what = "at-rule skipped: " + quote(text) + " (at-rules are not used)"; break;
        case orvo::DropReason::EmptySelector: what = "rule dropped: its block has no selector before it"; break;
        case orvo::DropReason::EmptyBlock: what = "rule " + quote(text) + " dropped: its block is empty"; break;
        case orvo::DropReason::UnterminatedRule:
            what = "rule " + quote(text) + " dropped: the text ends right after its \"{\"";
            break;
        case orvo::DropReason::StrayText:
            what = "text " + quote(text) + " dropped: no \"{\" follows it";
            // A block nested in an at-rule ends the at-rule at its own "}";
            // the outer "}" is left over as text.
            if (!text.empty() && text.front() == '}') what += " (a \"}\" left over from a block nested in an at-rule)";
            break;
        default: what = "rule " + quote(text) + " dropped: " + orvo::dropReasonText(reason); break;
        }
        add(offset, what);
    }

    void declarationDropped(std::size_t offset, orvo::DropReason reason, std::string_view name,
                            std::string_view value) override {
        std::string declaration = quote(value.empty() ? std::string(name) : std::string(name) + ": " + std::string(value));
        std::string what;
        switch (reason) {
        case orvo::DropReason::UnknownProperty:
            what = "declaration " + declaration + " dropped: " + quote(name) + " is not a property the filter knows";
            break;
        case orvo::DropReason::InvalidValue:
            what = "declaration " + declaration + " dropped: the value does not pass the test of " + quote(name);
            break;
        case orvo::DropReason::ShorthandWord:
            what = "in shorthand " + quote(name) + ", the word " + quote(value) + " fits none of its properties and was dropped";
            break;
        case orvo::DropReason::Malformed:
            what = "declaration " + declaration + " dropped: it has no \":\" or no value";
            break;
        case orvo::DropReason::TooManyValues:
            what = "in the side list " + quote(value) + ", the values after the fourth were dropped (a side takes one each)";
            break;
        default: what = "declaration " + declaration + " dropped: " + orvo::dropReasonText(reason); break;
        }
        add(offset, what);
    }

    // A selector whose name is too long for a record is kept by the parser
    // but makes no record: said once per text, at the rule that has it first.
    void ruleKept(std::size_t offset, const orvo::Rule &rule) override {
        for (const auto &selector : rule.selectors()) {
            const std::string_view name = selector->text();
            if (orvo::nameFitsRecord(name) || !tooLong_.emplace(name).second) continue;
            add(offset, "selector \"" + std::string(name.substr(0, 40)) + "...\" (" + std::to_string(name.size()) +
                            " characters) makes no record: a style name holds at most 32,766 characters");
        }
    }

    std::vector<std::string> take() { return std::move(lines_); }

private:
    void add(std::size_t offset, const std::string &what) {
        lines_.push_back("line " + std::to_string(lineAt(text_, offset)) + ": " + what);
    }

    std::string_view text_;
    std::vector<std::string> lines_;
    std::set<std::string, std::less<>> tooLong_;
};

} // namespace

std::size_t lineAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    }
    return line;
}

std::vector<std::string> explainDrops(const FilterText &text) {
    const std::string source = parsedText(text);
    Collector collector(source);
    orvo::Stylesheet sheet;
    orvo::parseStyleSheet(source, sheet, &collector);
    return collector.take();
}

} // namespace orvotool
