/*
 * Explains what an import leaves out, by running the filter's parser over the same 8-bit text with
 * an observer attached. The observer turns each callback into an item holding an offset, a reason
 * and a sentence; a second pass over UTF-16 input adds items for characters the code page cannot
 * hold. Both sources give offsets into the 8-bit text, so the items can be sorted together and
 * located with one line index. The report then has one line per item and a summary counted by
 * reason, the most frequent first.
 */
#include "explain.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "filter/platform/platform.h"
#include "import/import_driver.h"
#include "line_index.h"
#include "model/stylesheet.h"
#include "parser/parse_observer.h"
#include "parser/parser.h"
#include "tool_error.h"
#include "value_wants.h"

namespace orvotool {

namespace {

// The 8-bit text the filter parses: the ANSI conversion of UTF-16 input (the
// same conversion the filter makes), or the bytes themselves.
std::string parsedText(const FilterText &text) {
    // The text is taken up to its first zero byte, so nothing behind that byte is parsed.
    if (!text.wide) return std::string(text.bytes.data());
    // For "ab" the wide form has 8 bytes: mark, two letters, terminator. 8 / 2 - 1 gives 3 units,
    // the zero among them. The mark and terminator must be present, or the unsigned subtraction
    // and the copy go wrong.
    std::u16string units(text.bytes.size() / 2 - 1, u'\0'); // after the mark, terminator included
    std::memcpy(units.data(), text.bytes.data() + 2, 2 * units.size());
    const int count = static_cast<int>(units.size());
    // Leaves room for two bytes per unit and one more.
    std::string out(static_cast<std::size_t>(count) * 2 + 1, '\0');
    int written = orvo::platform::wideToAnsi(units.data(), count, out.data(), static_cast<int>(out.size()));
    // The terminator is converted along with the text, so even an empty text yields a byte and
    // zero or less means failure. It is also why written - 1 is the length kept below.
    if (written <= 0) throw ToolError("the text cannot be converted to the ANSI code page");
    out.resize(static_cast<std::size_t>(written - 1));
    return out;
}

// The filter's ANSI text, trimmed of spaces, quoted and in UTF-8.
std::string quote(std::string_view text) {
    // Only the space character is trimmed, not tabs or line ends. Text made up of spaces alone
    // comes out as a pair of quotes with nothing between, and the second search runs only when it
    // is sure to find something.
    const auto first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(' ') - first + 1);
    return "\"" + ansiToUtf8(text) + "\"";
}

// The reasons of the summary, in the words it uses for them.
enum class Reason {
    // The order here settles ties in the summary: explainDrops counts in a map keyed by Reason and
    // sorts it stably, so reasons with equal counts appear in this order.
    AtRule,
    CustomProperty,
    UnknownProperty,
    InvalidValue,
    ShorthandWord,
    Malformed,
    TooManyValues,
    EmptySelector,
    EmptyBlock,
    UnterminatedRule,
    StrayText,
    LongSelector,
    LostCharacters,
};

// The first form is for a count of exactly 1. Both are written to follow the number directly.
struct ReasonWords {
    const char *one;
    const char *many;
};

ReasonWords reasonSummary(Reason reason) {
    switch (reason) {
    case Reason::AtRule: return {"at-rule skipped", "at-rules skipped"};
    case Reason::CustomProperty:
        return {"custom property (--name): the filter does not use them", "custom properties (--name): the filter does not use them"};
    case Reason::UnknownProperty:
        return {"declaration of a property the filter does not know", "declarations of properties the filter does not know"};
    case Reason::InvalidValue:
        return {"declaration whose value its property's test does not take",
                "declarations whose value their property's test does not take"};
    case Reason::ShorthandWord:
        return {"word of a shorthand that fits none of its properties", "words of shorthands that fit none of their properties"};
    case Reason::Malformed: return {"declaration without \":\" or without a value", "declarations without \":\" or without a value"};
    case Reason::TooManyValues: return {"side list with more than four values", "side lists with more than four values"};
    case Reason::EmptySelector: return {"block without a selector", "blocks without a selector"};
    case Reason::EmptyBlock: return {"rule with an empty block", "rules with an empty block"};
    case Reason::UnterminatedRule: return {"rule cut off by the end of the text", "rules cut off by the end of the text"};
    case Reason::StrayText: return {"text outside any rule", "texts outside any rule"};
    case Reason::LongSelector:
        return {"selector too long for a record (32,767 characters or more)",
                "selectors too long for a record (32,767 characters or more)"};
    case Reason::LostCharacters:
        return {"run of characters that the ANSI code page cannot hold (the filter reads \"?\")",
                "runs of characters that the ANSI code page cannot hold (the filter reads \"?\")"};
    }
    // No enumerator gets here. The switch has no default, so a compiler that checks enum switches
    // can point out a new Reason that was given no words.
    return {"", ""};
}

// offset counts bytes in the 8-bit text the parser reads, not units of the UTF-16 input. An empty
// property keeps the item out of the counts per property while it still counts for its reason.
struct Item {
    std::size_t offset;
    Reason reason;
    std::string property; // for the summary's counts per property (declarations)
    std::string text;
};

// Gathers items in the order they are reported and leaves sorting to explainDrops. It translates
// the parser's reasons into the finer set used by the summary.
class Collector final : public orvo::ParseObserver {
public:
    void ruleDropped(std::size_t offset, orvo::DropReason reason, std::string_view text) override {
        switch (reason) {
        case orvo::DropReason::AtRule:
            add(offset, Reason::AtRule, "", "at-rule skipped: " + quote(text) + " (at-rules are not used)");
            break;
        case orvo::DropReason::EmptySelector:
            add(offset, Reason::EmptySelector, "", "rule dropped: its block has no selector before it");
            break;
        case orvo::DropReason::EmptyBlock:
            add(offset, Reason::EmptyBlock, "", "rule " + quote(text) + " dropped: its block is empty");
            break;
        case orvo::DropReason::UnterminatedRule:
            add(offset, Reason::UnterminatedRule, "", "rule " + quote(text) + " dropped: the text ends right after its \"{\"");
            break;
        // Any reason without a case above is told as stray text. A lone "}" needs its own
        // sentence, because the usual one, that no "{" follows, would not explain it.
        default: {
            const std::string what = text == "}" ? "text \"}\" dropped: it stands outside any block and closes nothing"
                                                 : "text " + quote(text) + " dropped: no \"{\" follows it";
            add(offset, Reason::StrayText, "", what);
            break;
        }
        }
    }

    void declarationDropped(std::size_t offset, orvo::DropReason reason, std::string_view name,
                            std::string_view value) override {
        // Without a value the name stands alone, so the quote reads "color" and not "color: ".
        const std::string declaration = quote(value.empty() ? std::string(name) : std::string(name) + ": " + std::string(value));
        const std::string property(name);
        switch (reason) {
        case orvo::DropReason::UnknownProperty:
            // The parser reports custom properties as unknown ones, and the prefix separates them
            // here. Their property is left empty, so the summary gives their total without a list
            // of names.
            if (name.starts_with("--"))
                add(offset, Reason::CustomProperty, "",
                    "declaration " + declaration + " dropped: custom properties are not used");
            else
                add(offset, Reason::UnknownProperty, property,
                    "declaration " + declaration + " dropped: " + quote(name) + " is not a property the filter knows");
            break;
        case orvo::DropReason::InvalidValue:
            add(offset, Reason::InvalidValue, property, "declaration " + declaration + " dropped: " + wants(property));
            break;
        // Here name is the shorthand and value the single word that did not fit, so the item
        // counts under the shorthand.
        case orvo::DropReason::ShorthandWord:
            add(offset, Reason::ShorthandWord, property,
                "in shorthand " + quote(name) + ", the word " + quote(value) + " fits none of its properties and was dropped");
            break;
        case orvo::DropReason::Malformed:
            add(offset, Reason::Malformed, "", "declaration " + declaration + " dropped: it has no \":\" or no value");
            break;
        default:
            add(offset, Reason::TooManyValues, property,
                "in the side list " + quote(value) + ", the values after the fourth were dropped (a side takes one each)");
            break;
        }
    }

    // A selector whose name is too long for a record is kept by the parser
    // but makes no record: said once per text, at the rule that has it first.
    void ruleKept(std::size_t offset, const orvo::Rule &rule) override {
        for (const auto &selector : rule.selectors()) {
            const std::string_view name = selector->text();
            // The order matters: only names that do not fit are stored, and the insertion fails
            // for one already in the set, which is how a repeated selector is reported just once.
            if (orvo::nameFitsRecord(name) || !tooLong_.emplace(name).second) continue;
            add(offset, Reason::LongSelector, "",
                "selector \"" + ansiToUtf8(name.substr(0, 40)) + "...\" (" + std::to_string(name.size()) +
                    " characters) makes no record: a style name holds at most 32,766 characters");
        }
    }

    void add(std::size_t offset, Reason reason, std::string property, std::string text) {
        items.push_back({offset, reason, std::move(property), std::move(text)});
    }

    std::vector<Item> items;

private:
    // The words for a property's test, found once per property.
    const std::string &wants(const std::string &property) {
        // The reference returned stays valid while later properties are added, because inserting
        // into a std::map does not move its entries.
        auto [it, fresh] = wants_.try_emplace(property);
        if (fresh) {
            it->second = valueTestWants(property);
            // A property without a description of its own gets this general sentence, so the
            // message never ends after "dropped:".
            if (it->second.empty()) it->second = "the value does not pass the test of \"" + property + "\"";
        }
        return it->second;
    }

    std::map<std::string, std::string> wants_;
    std::set<std::string, std::less<>> tooLong_;
};

// The characters of UTF-16 input that the ANSI code page cannot hold, one
// item per run, at their offsets in the filter's 8-bit text.
void findLostCharacters(const FilterText &text, Collector &collector) {
    if (!text.wide) return;
    // One unit fewer than in parsedText, since the terminator is no character to report: the 8
    // bytes of "ab" give 8 / 2 - 2 = 2 units.
    std::u16string units(text.bytes.size() / 2 - 2, u'\0'); // after the mark, before the terminator
    std::memcpy(units.data(), text.bytes.data() + 2, 2 * units.size());
    std::size_t ansiOffset = 0; // where the unit at i lands in the 8-bit text
    std::size_t i = 0;
    while (i < units.size()) {
        const std::size_t start = i, startOffset = ansiOffset;
        std::u16string lost;
        // Extends the run while characters are lost and stops at the first that fits, so
        // neighbouring losses share one item placed at startOffset.
        while (i < units.size()) {
            // A high surrogate takes the next unit with it, so that the pair is tested, converted
            // and shown as one character.
            const std::size_t length = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
            const std::u16string_view character(units.data() + i, length);
            // ASCII is decided first, which spares the code page test for most of an ordinary
            // style sheet.
            if (units[i] < 0x80 || fitsAnsiCodePage(character)) break;
            lost += character;
            // Advances by the bytes the replacement takes, not by the units read, because a pair
            // of units need not become two bytes.
            ansiOffset += utf16ToAnsi(character).size();
            i += length;
        }
        // An empty run means that the character at i is held. Stepping past it here keeps the
        // outer loop moving.
        if (i == start) {
            ++ansiOffset;
            ++i;
            continue;
        }
        const std::string shown = utf16ToUtf8(lost);
        collector.add(startOffset, Reason::LostCharacters, "",
                      "\"" + shown + "\" cannot be held by the ANSI code page (" + ansiCodePageName() +
                          "): the filter reads \"" + ansiToUtf8(utf16ToAnsi(lost)) + "\"");
    }
}

// Gives the tail of a summary line, such as "; by property: color 3, clear 1, float 1", or nothing
// when no item of this reason names a property.
std::string countedProperties(const std::vector<Item> &items, Reason reason) {
    std::map<std::string, std::size_t> counts;
    for (const Item &item : items)
        if (item.reason == reason && !item.property.empty()) ++counts[item.property];
    if (counts.empty()) return {};
    std::vector<std::pair<std::string, std::size_t>> ranked(counts.begin(), counts.end());
    // The map delivers the names in alphabetical order and the stable sort keeps that order among
    // equal counts, so the output is the same on each run.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    constexpr std::size_t shown = 5;
    std::string out;
    for (std::size_t i = 0; i < ranked.size() && i < shown; ++i)
        out += (i ? ", " : "; by property: ") + ansiToUtf8(ranked[i].first) + " " + std::to_string(ranked[i].second);
    // With seven properties, five are listed and ", and 2 more" follows.
    if (ranked.size() > shown) out += ", and " + std::to_string(ranked.size() - shown) + " more";
    return out;
}

} // namespace

ExplainReport explainDrops(const FilterText &text, std::string_view fileName) {
    const std::string source = parsedText(text);
    Collector collector;
    orvo::Stylesheet sheet;
    // The parse is run for what it tells the collector; the sheet it fills is not read afterwards.
    orvo::parseStyleSheet(source, sheet, &collector);
    findLostCharacters(text, collector);
    std::vector<Item> &items = collector.items;
    // Lost characters were added after all the parser's items, so sorting is needed to bring them
    // into text order. At equal offsets the stable sort leaves the parser's item first.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.offset < b.offset; });

    ExplainReport report;
    // Built on the converted text, since that is what the item offsets refer to; an index over the
    // UTF-16 input would give wrong places.
    const LineIndex lines(source);
    const std::string prefix = std::string(fileName) + ":";
    report.items.reserve(items.size());
    for (const Item &item : items) {
        const TextLocation at = lines.locate(item.offset);
        report.items.push_back(prefix + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + item.text);
    }

    // Only reasons that occurred get an entry, so no summary line shows a zero, and without items
    // both parts of the report stay empty.
    std::map<Reason, std::size_t> counts;
    for (const Item &item : items) ++counts[item.reason];
    std::vector<std::pair<Reason, std::size_t>> ranked(counts.begin(), counts.end());
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    // Two empty rules, for example, give "  2 rules with an empty block", with no property tail
    // because those items name none.
    for (const auto &[reason, count] : ranked)
        report.summary.push_back("  " + std::to_string(count) + " " +
                                 (count == 1 ? reasonSummary(reason).one : reasonSummary(reason).many) +
                                 countedProperties(items, reason));
    return report;
}

} // namespace orvotool
