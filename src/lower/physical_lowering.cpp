#include "physical_lowering.h"

#include <algorithm>

#include "ascii_text.h"
#include "colours.h"
#include "filter_properties.h"

namespace orvocss::lower {

namespace {

using G = ValueGrammar;
using P = orvo::PropertyId;

using Output = std::vector<LoweredDeclaration>;

constexpr std::string_view mappedProperties[] = {"break-after", "break-before", "break-inside",
                                                 "font-variant-caps", "text-decoration-line"};

// The box rule: which of one to four values (count) each side takes.
int sideIndex(std::size_t count, int side) {
    static constexpr int pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    return pick[count - 1][side];
}

// Appends a part of a value after a space, unless either is empty.
void appendPart(std::string &value, std::string_view part) {
    if (part.empty())
        return;
    if (!value.empty())
        value += ' ';
    value += part;
}

std::string joined(const std::vector<std::string> &parts) {
    std::string out;
    for (const std::string &p : parts) {
        if (!out.empty())
            out += ' ';
        out += p;
    }
    return out;
}

class Lowering {
public:
    Lowering(const ItemContext &context, Output &out, std::string &reason)
        : context_(context), out_(out), reason_(reason) {}

    // Lowers a value for one physical property (a name of the filter's list
    // or one this step maps onto it). False with a reason when nothing of
    // it can be kept.
    bool physical(std::string_view name, ItemSpan items) {
        if (name == "text-decoration-line")
            return textDecoration(filterProperty(P::TextDecoration), items, false);
        if (name == "break-before" || name == "break-after" || name == "break-inside")
            return pageBreak(name, items);
        if (name == "font-variant-caps")
            return fontVariantCaps(items);
        const FilterProperty *property = findFilterProperty(name);
        if (!property)
            return fail("the filter does not know the property " + std::string(name));
        return filter(*property, items);
    }

    // Lowers a value for one of the filter's properties.
    bool filter(const FilterProperty &property, ItemSpan items) {
        const std::string_view name = property.name;
        switch (property.grammar) {
        case G::Unused:
            return fail("the filter does not use " + std::string(name));
        case G::FontFamily: return fontFamily(property, items);
        case G::Anything: return anything(property, items);
        case G::TextDecoration: return textDecoration(property, items, true);
        case G::BoxSides: return boxSides(property, items);
        case G::Border: return border(name, items, false);
        case G::Outline: return border(name, items, true);
        case G::Font: return font(items);
        case G::ListStyle: return listStyle(items);
        case G::Background: return background(items);
        default: break;
        }
        if (items.size() == 2)
            return twoValues(property, items);
        if (items.size() != 1)
            return fail(std::string(name) + " takes one value");
        return single(property, *items[0]);
    }

private:
    bool fail(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }

    void emit(std::string_view name, std::string value) {
        LoweredDeclaration &declaration = out_.emplace_back();
        declaration.property = name;
        declaration.value = std::move(value);
    }

    // Lowered straight into its place in the list.
    bool single(const FilterProperty &property, const ComponentValue &item) {
        LoweredDeclaration &declaration = out_.emplace_back();
        declaration.property = property.name;
        if (lowerItem(property, property.grammar, item, context_, declaration.value, reason_))
            return true;
        out_.pop_back();
        return false;
    }

    // The two-value forms of today that say what one value said before:
    // "display: block flow" (outer and inner display type) and
    // "font-style: oblique 10deg" (the filter has no angle).
    bool twoValues(const FilterProperty &property, ItemSpan items) {
        const ComponentValue &first = *items[0], &second = *items[1];
        if (property.id == P::Display && isTokenOf(first, TokenType::Ident) && isTokenOf(second, TokenType::Ident)) {
            const bool block = isIdentOf(first, "block"), inlineBox = isIdentOf(first, "inline");
            if (block || inlineBox) {
                if (isIdentOf(second, "table")) {
                    emit(property.name, block ? "table" : "inline-table");
                    return true;
                }
                for (std::string_view inner : {"flow", "flow-root", "flex", "grid"})
                    if (isIdentOf(second, inner)) {
                        // An inline box laid out inside as a block (inline flow-root,
                        // flex, grid) is kept as a block, as inline-block is.
                        emit(property.name, block || inner != "flow" ? "block" : "inline");
                        return true;
                    }
            }
        }
        Quantity angle;
        if (property.id == P::FontStyle && isIdentOf(first, "oblique") && isTokenOf(second, TokenType::Dimension) &&
            quantityOfToken(second.token, context_.lengths, angle) && angle.kind == Quantity::Kind::Angle)
            return single(property, first);
        return fail(std::string(property.name) + " takes one value");
    }

    // break-before, -after and -inside of today as the page-break-*
    // properties of the filter; column and region breaks have no page.
    bool pageBreak(std::string_view name, ItemSpan items) {
        const bool inside = name == "break-inside";
        const FilterProperty &property =
            filterProperty(inside ? P::PageBreakInside : name == "break-before" ? P::PageBreakBefore : P::PageBreakAfter);
        if (items.size() != 1 || !isTokenOf(*items[0], TokenType::Ident))
            return fail(std::string(name) + " takes one keyword");
        const std::string word = lowerCopy(items[0]->token.value());
        std::string_view mapped;
        if (word == "auto" || word == "avoid" || (!inside && (word == "left" || word == "right" || word == "always")))
            mapped = word;
        else if (word == "avoid-page")
            mapped = "avoid";
        else if (!inside && (word == "page" || word == "recto" || word == "verso"))
            mapped = word == "page" ? "always" : word == "recto" ? "right" : "left";
        else
            return fail("\"" + word + "\" is no page break the filter can read");
        emit(property.name, std::string(mapped));
        return true;
    }

    bool fontVariantCaps(ItemSpan items) {
        if (items.size() == 1 && (isIdentOf(*items[0], "small-caps") || isIdentOf(*items[0], "normal"))) {
            emit("font-variant", lowerCopy(items[0]->token.value()));
            return true;
        }
        return fail("only small-caps and normal of font-variant-caps reach the filter");
    }

    // quotes: none, auto, or pairs of strings.
    bool anything(const FilterProperty &property, ItemSpan items) {
        std::string text;
        if (items.size() == 1 && (isIdentOf(*items[0], "none") || isIdentOf(*items[0], "auto"))) {
            emit(property.name, lowerCopy(items[0]->token.value()));
            return true;
        }
        if (items.size() % 2 != 0)
            return fail(std::string(property.name) + " takes pairs of strings");
        for (const ComponentValue *v : items) {
            if (!isTokenOf(*v, TokenType::String))
                return fail(std::string(property.name) + " takes pairs of strings");
            if (!text.empty())
                text += ' ';
            serialize(text, *v);
        }
        emit(property.name, std::move(text));
        return true;
    }

    // The filter keeps "underline", "line-through" and "none", written in
    // lower case, and reads the colour as text-decoration-color; a style
    // and the thickness are left out. The shorthand without a line (a
    // colour or style alone) sets the line to none, as in a browser.
    bool textDecoration(const FilterProperty &property, ItemSpan items, bool shorthand) {
        std::string kept; // the lines, space-separated
        std::string colour;
        bool otherLine = false, sawColour = false;
        for (const ComponentValue *v : items) {
            bool line = false;
            for (std::string_view word : {"underline", "line-through", "none"})
                if (isIdentOf(*v, word)) {
                    appendPart(kept, word);
                    line = true;
                }
            if (line)
                continue;
            otherLine = otherLine || isIdentOf(*v, "overline") || isIdentOf(*v, "blink");
            if (!shorthand)
                continue;
            std::string reason; // a colour that does not lower is left out
            if (const ParsedColour parsed = parseColour(*v, context_.lengths); parsed.kind != ParsedColour::Kind::None) {
                // The shorthand takes one colour; with two a browser drops it.
                if (sawColour)
                    return fail("two colours in a text-decoration");
                sawColour = true;
                appendColour(colour, *v, parsed, context_.currentColour, reason);
            }
        }
        if (kept.empty() && shorthand && !otherLine)
            kept = "none";
        if (kept.empty())
            return fail("no underline, line-through or none, the only decorations the filter keeps");
        emit(property.name, std::move(kept));
        if (!colour.empty())
            emit(filterProperty(P::TextDecorationColor).name, std::move(colour));
        return true;
    }

    // margin, padding, border-width, -style, -color. The shorthand stays
    // when every side lowers; otherwise the sides that do are written as
    // longhands (margin: 0 auto keeps its 0 for top and bottom).
    bool boxSides(const FilterProperty &property, ItemSpan items) {
        if (items.empty() || items.size() > 4)
            return fail(std::string(property.name) + " takes one to four values");
        // Each value is lowered once, for the first side that takes it (value
        // i for side i): the sides of a box take the same values alike, and
        // the first side that fails is the one that names the reason.
        const std::size_t count = items.size();
        std::string text[4];
        bool ok[4];
        bool all = true;
        std::string firstReason;
        for (std::size_t i = 0; i < count; ++i) {
            std::string reason;
            ok[i] = lowerItem(filterProperty(property.sides[i]), property.sideGrammar, *items[i], context_, text[i],
                              reason);
            if (!ok[i] && firstReason.empty())
                firstReason = std::move(reason);
            all = all && ok[i];
        }
        if (all) {
            // The values as given, each lowered.
            std::string value = std::move(text[0]);
            for (std::size_t i = 1; i < count; ++i)
                value.append(" ").append(text[i]);
            emit(property.name, std::move(value));
            return true;
        }
        bool any = false;
        for (int side = 0; side < 4; ++side) {
            const int i = sideIndex(count, side);
            if (ok[i]) {
                emit(filterProperty(property.sides[side]).name, text[i]);
                any = true;
            }
        }
        return any || fail(std::move(firstReason));
    }

    // border, border-top ... and outline: at most one width, one style and
    // one colour, in any order. A part that does not lower is left out, so
    // it keeps its initial value (for the colour: the text colour, which is
    // what currentcolor says anyway). outline is written as its longhands,
    // which the filter reads (it has no outline shorthand).
    bool border(std::string_view name, ItemSpan items, bool longhands) {
        const FilterProperty &styleEntry = filterProperty(P::BorderTopStyle);
        const FilterProperty &widthEntry = filterProperty(P::BorderTopWidth);
        std::string width, style, colour;
        bool hasWidth = false, hasStyle = false, hasColour = false;
        std::string lastReason;
        for (const ComponentValue *v : items) {
            std::string text, reason;
            if (isTokenOf(*v, TokenType::Ident)) {
                // A keyword of a border side's style, as lowerItem takes it.
                const std::string word = lowerCopy(v->token.value());
                if (const std::string_view keyword = aliasedKeyword(styleEntry, word);
                    takesKeyword(styleEntry, keyword)) {
                    if (hasStyle)
                        return fail(std::string(name) + " with two styles");
                    hasStyle = true;
                    style = keyword;
                    continue;
                }
            }
            if (const ParsedColour parsed = parseColour(*v, context_.lengths); parsed.kind != ParsedColour::Kind::None) {
                if (hasColour)
                    return fail(std::string(name) + " with two colours");
                hasColour = true;
                if (appendColour(text, *v, parsed, context_.currentColour, reason))
                    colour = std::move(text);
                else
                    lastReason = std::move(reason);
                continue;
            }
            const bool widthLike = isTokenOf(*v, TokenType::Number) || isTokenOf(*v, TokenType::Dimension) ||
                                   isTokenOf(*v, TokenType::Percentage) || isTokenOf(*v, TokenType::Ident) ||
                                   v->kind == ComponentValue::Kind::Function;
            if (!widthLike || (isTokenOf(*v, TokenType::Ident) && !isIdentOf(*v, "thin") &&
                               !isIdentOf(*v, "medium") && !isIdentOf(*v, "thick"))) {
                std::string word;
                serializeValue(word, *v, context_.lengths.rebuilt);
                return fail("\"" + word + "\" is no width, style or colour of " + std::string(name));
            }
            if (hasWidth)
                return fail(std::string(name) + " with two widths");
            hasWidth = true;
            if (lowerItem(widthEntry, G::BorderWidth, *v, context_, text, reason))
                width = std::move(text);
            else
                lastReason = std::move(reason);
        }
        const bool any = !width.empty() || !style.empty() || !colour.empty();
        if (longhands) {
            // outline's longhands, which the filter has.
            if (!width.empty())
                emit(filterProperty(P::OutlineWidth).name, std::move(width));
            if (!style.empty())
                emit(filterProperty(P::OutlineStyle).name, std::move(style));
            if (!colour.empty())
                emit(filterProperty(P::OutlineColor).name, std::move(colour));
        } else if (any) {
            std::string value = std::move(width);
            appendPart(value, style);
            appendPart(value, colour);
            emit(name, std::move(value));
        }
        if (any)
            return true;
        return fail(lastReason.empty() ? std::string(name) + " without a value" : lastReason);
    }

    // Families that name no face a word processor has: the first family
    // after them is the one a browser on the host would use.
    static bool isSystemFamily(std::string_view lowerName) {
        for (std::string_view name :
             {"system-ui", "-apple-system", "blinkmacsystemfont", "ui-sans-serif", "ui-serif", "ui-monospace",
              "ui-rounded"})
            if (lowerName == name)
                return true;
        return false;
    }

    // The family list, each family as one string or one run of identifiers.
    // The filter takes the first family; families of the system's user
    // interface font are passed over unless nothing else is left.
    bool familyList(ItemSpan items, std::string &text) {
        std::vector<std::string> families;
        std::size_t skipped = 0;
        bool leading = true;
        for (const ItemSpan run : splitAtCommas(items)) {
            std::string family;
            bool quoted = false;
            if (run.size() == 1 && isTokenOf(*run[0], TokenType::String)) {
                serialize(family, *run[0]);
                quoted = true;
            } else {
                for (const ComponentValue *v : run) {
                    if (!isTokenOf(*v, TokenType::Ident))
                        return fail("a font family that is neither a name nor a string");
                    if (!family.empty())
                        family += ' ';
                    serializeIdentifier(family, v->token.value());
                }
            }
            if (family.empty())
                return fail("an empty font family");
            if (leading && !quoted && run.size() == 1 && isSystemFamily(lowerCopy(run[0]->token.value()))) {
                ++skipped;
            } else {
                leading = false;
            }
            families.push_back(std::move(family));
        }
        if (skipped == families.size())
            skipped = 0;
        for (std::size_t i = skipped; i < families.size(); ++i) {
            if (i > skipped)
                text += ", ";
            text += families[i];
        }
        return true;
    }

    bool fontFamily(const FilterProperty &property, ItemSpan items) {
        std::string text;
        if (!familyList(items, text))
            return false;
        emit(property.name, std::move(text));
        return true;
    }

    static bool isFontStretch(const ComponentValue &v) {
        for (std::string_view word : {"ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
                                      "semi-expanded", "expanded", "extra-expanded", "ultra-expanded"})
            if (isIdentOf(v, word))
                return true;
        return false;
    }

    // font: [style || variant || weight || stretch]? size [/ line-height]? family.
    // Written again in the order the filter reads: style, small-caps,
    // weight, size/line-height, families; a stretch keyword is left out
    // (the filter would take it for the family).
    bool font(ItemSpan items) {
        if (items.size() == 1 && isTokenOf(*items[0], TokenType::Ident)) {
            for (std::string_view word : {"caption", "icon", "menu", "message-box", "small-caption", "status-bar"})
                if (isIdentOf(*items[0], word))
                    return fail("the system font \"" + std::string(word) + "\", which the filter cannot read");
        }
        std::vector<std::string> parts;
        std::size_t i = 0;
        for (; i < items.size() && i < 4; ++i) {
            const ComponentValue &v = *items[i];
            if (isIdentOf(v, "normal"))
                continue;
            if (isIdentOf(v, "italic") || isIdentOf(v, "oblique")) {
                parts.push_back(lowerCopy(v.token.value()));
                Quantity angle;
                if (isIdentOf(v, "oblique") && i + 1 < items.size() && isTokenOf(*items[i + 1], TokenType::Dimension) &&
                    quantityOfToken(items[i + 1]->token, context_.lengths, angle) &&
                    angle.kind == Quantity::Kind::Angle)
                    ++i; // the oblique angle: the filter has none
                continue;
            }
            if (isIdentOf(v, "small-caps")) {
                parts.emplace_back("small-caps");
                continue;
            }
            if (isFontStretch(v))
                continue;
            const bool weightWord = isIdentOf(v, "bold") || isIdentOf(v, "bolder") || isIdentOf(v, "lighter");
            const bool weightNumber = isTokenOf(v, TokenType::Number) && v.token.number >= 1 && v.token.number <= 1000;
            if (weightWord || weightNumber) {
                std::string text;
                if (!lowerItem(filterProperty(P::FontWeight), G::FontWeight, v, context_, text, reason_))
                    return false;
                parts.push_back(std::move(text));
                continue;
            }
            break;
        }
        if (i >= items.size())
            return fail("a font shorthand without a size");
        std::string size;
        if (!lowerItem(filterProperty(P::FontSize), G::FontSize, *items[i], context_, size, reason_))
            return false;
        ++i;
        if (i < items.size() && isDelimOf(*items[i], '/')) {
            if (i + 1 >= items.size())
                return fail("a font shorthand with \"/\" and no line height");
            std::string lineHeight, ignored;
            // A line height that does not lower is left out; the size stands.
            if (lowerItem(filterProperty(P::LineHeight), G::LineHeight, *items[i + 1], context_, lineHeight, ignored))
                size += "/" + lineHeight;
            i += 2;
        }
        parts.push_back(std::move(size));
        if (i >= items.size())
            return fail("a font shorthand without a family");
        std::string families;
        if (!familyList(items.subspan(i), families))
            return false;
        parts.push_back(std::move(families));
        emit("font", joined(parts));
        return true;
    }

    // list-style as its longhands: the filter's own list-style reading
    // ignores "none", which today's sheets use to turn markers off.
    bool listStyle(ItemSpan items) {
        const FilterProperty &type = filterProperty(P::ListStyleType);
        const FilterProperty &position = filterProperty(P::ListStylePosition);
        bool any = false;
        for (const ComponentValue *v : items) {
            std::string text, reason;
            if (lowerItem(position, G::Keywords, *v, context_, text, reason)) {
                emit(position.name, std::move(text));
                any = true;
                continue;
            }
            text.clear();
            if (lowerItem(type, G::Keywords, *v, context_, text, reason)) {
                emit(type.name, std::move(text));
                any = true;
            }
            // Anything else (an image, a marker type the filter lacks) is left out.
        }
        return any || fail("no list marker type or position the filter takes");
    }

    // background: only its colour reaches the filter. The colour belongs to
    // the last layer; without one, the background is transparent, and is
    // written as transparent colours are (over white).
    bool background(ItemSpan items) {
        const ItemSpan last = splitAtCommas(items).back();
        const FilterProperty &colour = filterProperty(P::BackgroundColor);
        for (const ComponentValue *v : last) {
            const ParsedColour parsed = parseColour(*v, context_.lengths);
            if (parsed.kind == ParsedColour::Kind::None)
                continue;
            std::string text;
            if (!appendColour(text, *v, parsed, context_.currentColour, reason_))
                return false;
            emit(colour.name, std::move(text));
            return true;
        }
        emit(colour.name, hexOverWhite({0, 0, 0, 0}));
        return true;
    }

    const ItemContext &context_;
    Output &out_;
    std::string &reason_;
};

} // namespace

const ComponentValue *sideValue(ItemSpan items, int side) { return items[sideIndex(items.size(), side)]; }


bool isMappedProperty(std::string_view name) {
    return std::find(std::begin(mappedProperties), std::end(mappedProperties), name) != std::end(mappedProperties);
}

bool lowerPhysical(std::string_view name, ItemSpan items, const ItemContext &context, Output &out,
                   std::string &reason) {
    Lowering lowering(context, out, reason);
    return lowering.physical(name, items);
}

bool lowerPhysical(const FilterProperty &property, ItemSpan items, const ItemContext &context, Output &out,
                   std::string &reason) {
    Lowering lowering(context, out, reason);
    return lowering.filter(property, items);
}

} // namespace orvocss::lower
