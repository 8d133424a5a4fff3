#include "sheet_flattening.h"

#include "conditions.h"
#include "selector_lowering.h"

#include <array>
#include <deque>
#include <map>
#include <span>

namespace orvocss::lower {

namespace {

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// What a report shows of a prelude: its text, trimmed and shortened.
std::string shortText(const ComponentValues &values)
{
    std::string text = serialize(values);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() > 80) text = text.substr(0, 77) + "...";
    return text;
}

// Bytes that would end or open something in the filter's scanner, which
// knows no quoting or escapes. A selector that begins with "--" would read
// back as a custom property ("--x :hover" is "--x: hover").
bool filterCanReadSelector(std::string_view selector)
{
    // The bytes that begin one of those: a table, as most bytes are none.
    static constexpr auto kFirstBytes = [] {
        std::array<bool, 256> table{};
        for (const char c : std::string_view("{};@/<-")) table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    if (selector.starts_with("--")) return false;
    for (std::size_t i = 0; i < selector.size(); ++i) {
        if (!kFirstBytes[static_cast<unsigned char>(selector[i])]) continue;
        switch (selector[i]) {
        case '{': case '}': case ';': case '@': return false;
        case '/':
            if (selector.substr(i, 2) == "/*") return false;
            break;
        case '<':
            if (selector.substr(i, 4) == "<!--") return false;
            break;
        case '-':
            if (selector.substr(i, 3) == "-->") return false;
            break;
        default: break;
        }
    }
    return true;
}

// At-rules that a browser uses but the filter's records cannot hold.
const char *unusedAtRuleReason(const std::string &name)
{
    if (name == "import") return "imported sheets are not read";
    if (name == "font-face") return "font files are not used: the word processor has its own fonts";
    if (name == "keyframes" || name == "-webkit-keyframes" || name == "-moz-keyframes" || name == "-o-keyframes")
        return "animations have no place in a style record";
    if (name == "page") return "page boxes are set in the word processor, not in a style";
    if (name == "property") return "registered custom properties are not needed once values are resolved";
    if (name == "container") return "container queries depend on the layout of a page";
    if (name == "counter-style") return "counter styles have no place in a style record";
    if (name == "charset") return "the text is read as UTF-8";
    if (name == "namespace") return "namespaces have no place in a style record";
    return nullptr;
}

class Flattener {
public:
    Flattener(const LowerOptions &options, std::vector<DroppedItem> &dropped, std::vector<std::size_t> &offsets)
        : options_(options), dropped_(dropped), offsets_(offsets)
    {
    }

    std::vector<FlatRule> run(std::string_view css)
    {
        const Layer unlayered;
        const Context top{nullptr, &unlayered};
        parseStyleSheet(css, [&](BlockItem &&item) { walk(std::span<BlockItem>(&item, 1), top); });
        return std::move(rules_);
    }

private:
    struct Layer {
        LayerPath path; // without kDirectInLayer
        std::string name;
    };

    // What the items of a block are in: cheap to copy, as each style rule
    // makes one; what it points to lives in the callers' frames.
    struct Context {
        const std::vector<std::string> *selectors = nullptr; // of the enclosing style rule
        const Layer *layer = nullptr;
    };

    void report(std::size_t offset, std::string item, std::string reason)
    {
        dropped_.push_back({0, std::move(item), std::move(reason)});
        offsets_.push_back(offset);
    }

    // ownSelectors: the context's selectors when this walk is their last
    // use (a style rule's block), so that its last rule can take them.
    // The items' declarations are moved into the flat rules.
    void walk(std::span<BlockItem> items, const Context &context, std::vector<std::string> *ownSelectors = nullptr)
    {
        // The rule that takes the current run of declarations: made in place
        // at the end of rules_ when the run begins. No other rule is added
        // while it is open, as a nested rule ends the run first.
        FlatRule *open = nullptr;
        auto close = [&](bool last) {
            if (!open) return;
            if (last && ownSelectors) open->selectors = std::move(*ownSelectors);
            else open->selectors = *context.selectors;
            open = nullptr;
        };
        for (std::size_t i = 0; i < items.size(); ++i) {
            BlockItem &item = items[i];
            switch (item.kind) {
            case BlockItem::Kind::Invalid:
                report(item.offset, "", "not valid CSS: skipped as a browser skips it");
                break;
            case BlockItem::Kind::Declaration:
                if (!context.selectors) {
                    report(item.offset, std::string(item.declaration.name.view()), "a declaration outside any style rule");
                    break;
                }
                if (!open) {
                    open = &rules_.emplace_back();
                    open->layer = context.layer->path;
                    open->layer.push_back(kDirectInLayer);
                    open->offset = item.offset;
                    // Room for the run of declarations that starts here.
                    std::size_t run = i;
                    while (run < items.size() && items[run].kind != BlockItem::Kind::Rule) ++run;
                    open->declarations.reserve(run - i);
                }
                open->declarations.push_back(std::move(item.declaration));
                break;
            case BlockItem::Kind::Rule:
                // Declarations after a nested rule apply after it.
                close(false);
                if (item.rule.isAtRule) atRule(item.rule, context);
                else styleRule(item.rule, context);
                break;
            }
        }
        close(true);
    }

    // A nested block's items, read into the list of its depth: they are
    // needed only while the block is walked, so each depth reuses one list
    // (and its room) from block to block. A deque, as a deeper level added
    // must not move the lists being walked.
    void walkBlock(const BlockTokens &block, const Context &context, std::vector<std::string> *ownSelectors = nullptr)
    {
        if (depth_ == itemsByDepth_.size()) itemsByDepth_.emplace_back();
        std::vector<BlockItem> &items = itemsByDepth_[depth_];
        parseBlockContents(block, items);
        ++depth_;
        walk(items, context, ownSelectors);
        --depth_;
    }

    void styleRule(Rule &rule, const Context &context)
    {
        static const std::vector<std::string> none;
        SelectorResult result = selectorLists_.lower(rule.prelude, context.selectors ? *context.selectors : none,
                                                     context.selectors != nullptr);
        if (!result.error.empty()) {
            report(rule.offset, shortText(rule.prelude), "the selector is not valid: " + result.error);
            return;
        }
        std::vector<std::string> &selectors = result.selectors;
        if (selectors.empty()) {
            report(rule.offset, shortText(rule.prelude), "the selector matches nothing");
            return;
        }
        // The readable selectors stay, in order.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            if (!filterCanReadSelector(selectors[i])) {
                report(rule.offset, std::move(selectors[i]), "the filter cannot read this selector");
                continue;
            }
            if (i != kept) selectors[kept] = std::move(selectors[i]);
            ++kept;
        }
        selectors.resize(kept);
        if (selectors.empty()) return;
        walkBlock(rule.block, Context{&selectors, context.layer}, &selectors);
    }

    void atRule(Rule &rule, const Context &context)
    {
        const std::string name = lowerAscii(rule.name);
        if (name == "media" || name == "supports") {
            if (!rule.hasBlock) {
                report(rule.offset, shown(rule), "an @" + name + " rule without a block");
                return;
            }
            const bool holds = name == "media" ? mediaQueryListMatches(rule.prelude, options_)
                                               : supportsConditionHolds(rule.prelude);
            if (!holds) {
                report(rule.offset, shown(rule),
                       name == "media" ? "the media query does not match " + mediumText()
                                       : "a current browser does not support this");
                return;
            }
            walkBlock(rule.block, context);
            return;
        }
        if (name == "layer") {
            layerRule(rule, context);
            return;
        }
        if (const char *reason = unusedAtRuleReason(name)) {
            report(rule.offset, shown(rule), reason);
            return;
        }
        report(rule.offset, shown(rule), "an at-rule that the lowering does not know");
    }

    // What a report shows of an at-rule: its name and prelude.
    static std::string shown(const Rule &rule)
    {
        const std::string prelude = shortText(rule.prelude);
        return "@" + rule.name + (prelude.empty() ? "" : " " + prelude);
    }

    // The medium and viewport, as the reports of media queries name them;
    // written when first needed.
    const std::string &mediumText()
    {
        if (!mediumText_.empty()) return mediumText_;
        auto number = [](double v) {
            std::string s = std::to_string(v);
            s.erase(s.find_last_not_of('0') + 1);
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        };
        mediumText_ = std::string(options_.medium == Medium::Print ? "print" : "screen") + " at " +
                      number(options_.viewportWidth) + "x" + number(options_.viewportHeight);
        return mediumText_;
    }

    // The path of a layer name ("a" or "a.b") below the context's layer,
    // giving new names their place in order of first appearance.
    LayerPath layerPath(const Context &context, const std::string &dotted, std::string &fullName)
    {
        LayerPath path = context.layer->path;
        fullName = context.layer->name;
        std::size_t start = 0;
        while (start <= dotted.size()) {
            const std::size_t dot = dotted.find('.', start);
            const std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            const std::string parent = fullName;
            fullName = fullName.empty() ? part : fullName + "." + part;
            auto found = layerIndex_.find(fullName);
            if (found == layerIndex_.end())
                found = layerIndex_.emplace(fullName, sublayerCount_[parent]++).first;
            path.push_back(found->second);
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return path;
    }

    void layerRule(Rule &rule, const Context &context)
    {
        // The names: "a", "a.b", a comma-separated list in the statement form.
        std::vector<std::string> names;
        std::string name;
        bool valid = true;
        for (const auto &v : rule.prelude) {
            const auto type = v.kind == ComponentValue::Kind::Token ? v.token.type : TokenType::EndOfFile;
            if (type == TokenType::Whitespace) continue;
            if (type == TokenType::Ident) name += v.token.value();
            else if (type == TokenType::Delim && v.token.value() == ".") name += '.';
            else if (type == TokenType::Comma) {
                names.push_back(std::move(name));
                name.clear();
            } else
                valid = false;
        }
        if (!name.empty() || !names.empty()) names.push_back(std::move(name));
        for (const auto &n : names)
            if (n.empty() || n.front() == '.' || n.back() == '.' || n.find("..") != std::string::npos) valid = false;
        if (!valid || (rule.hasBlock && names.size() > 1) || (!rule.hasBlock && names.empty())) {
            report(rule.offset, shown(rule), "the layer name is not valid");
            return;
        }
        if (!rule.hasBlock) {
            std::string ignored;
            for (const auto &n : names) layerPath(context, n, ignored);
            return;
        }
        Layer layer;
        if (names.empty()) {
            // An anonymous layer: a place of its own that no name reaches.
            const std::string anonymous = "\x01" + std::to_string(anonymousLayers_++);
            layer.path = layerPath(context, anonymous, layer.name);
        } else {
            layer.path = layerPath(context, names.front(), layer.name);
        }
        walkBlock(rule.block, Context{context.selectors, &layer});
    }

    const LowerOptions &options_;
    std::vector<DroppedItem> &dropped_;
    std::vector<std::size_t> &offsets_;
    std::vector<FlatRule> rules_;
    SelectorListLowering selectorLists_;
    std::map<std::string, std::uint32_t> layerIndex_;
    std::map<std::string, std::uint32_t> sublayerCount_;
    std::size_t anonymousLayers_ = 0;
    std::string mediumText_;
    std::deque<std::vector<BlockItem>> itemsByDepth_;
    std::size_t depth_ = 0;
};

} // namespace

std::vector<FlatRule> flattenStyleSheet(std::string_view css, const LowerOptions &options,
                                        std::vector<DroppedItem> &dropped, std::vector<std::size_t> &droppedOffsets)
{
    return Flattener(options, dropped, droppedOffsets).run(css);
}

} // namespace orvocss::lower
