/*
 * Exercises the lookups between CSS text and the numeric ids of properties and value keywords, in
 * both directions. Walks over the id ranges check that names are unique and lead back to their id,
 * and picked cases cover case folding, embedded NULs and ids out of range. The case-folding
 * property lookup then serves as the reference for the two that take name bytes. Last, the names
 * of both tables are altered byte by byte and the answers compared with plain sets.
 */
#include "model/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>

#include "model/keyword_index.h"

namespace orvo {
namespace {

// Folds only a-z by hand, so the result does not depend on the locale; z-index becomes Z-INDEX.
std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Enumerator names follow the CSS text; these are the spellings other code uses.
static_assert(static_cast<int>(PropertyId::BackgroundAttachment) == 1);
static_assert(static_cast<int>(PropertyId::BackgroundColor) == 2);
static_assert(static_cast<int>(PropertyId::Color) == 24);
static_assert(static_cast<int>(PropertyId::ZIndex) == 88);
static_assert(static_cast<int>(PropertyId::Padding) == 102);
// The CSS keyword none is a real entry with id 2, apart from ValueId::None, which is 0 and stands
// for text that is no keyword.
static_assert(static_cast<int>(ValueId::NoneKeyword) == 2);
static_assert(static_cast<int>(ValueId::XSmall) == 13);
static_assert(static_cast<int>(ValueId::XxLarge) == 18);
static_assert(static_cast<int>(ValueId::N700) == 35);
static_assert(static_cast<int>(ValueId::KonqCenter) == 55);
static_assert(static_cast<int>(ValueId::NResize) == 102);
static_assert(static_cast<int>(ValueId::KonqAroundFloats) == 173);
static_assert(static_cast<int>(PropertyId::None) == 0 && static_cast<int>(ValueId::None) == 0);

TEST(PropertyTable, EveryPropertyMapsNameToIdAndBack)
{
    std::set<std::string> names;
    for (int n = 1; n <= propertyCount; ++n) {
        const auto id = static_cast<PropertyId>(n);
        const char *name = propertyNameOf(id);
        // Has to be fatal: the next step builds a std::string from the pointer, which is undefined
        // for null.
        ASSERT_NE(name, nullptr) << n;
        const std::string text = name;
        SCOPED_TRACE(text);
        EXPECT_TRUE(names.insert(text).second);
        EXPECT_GE(text.size(), 3u);
        EXPECT_LE(text.size(), 21u);

        EXPECT_EQ(propertyIdOf(text), id);
        EXPECT_EQ(propertyIdOf(upper(text)), id);

        // No extra or missing letter.
        const std::string longer = text + "s";
        EXPECT_EQ(propertyIdOf(longer), PropertyId::None);
        EXPECT_EQ(propertyIdOf(text.substr(0, text.size() - 1)), PropertyId::None);
    }
}

// The generated entries, in id order, as the lowering reads them.
constexpr PropertyEntry propertyEntries[] = {
#include "model/property_entries.inc"
};
// With equal counts, index n - 1 stays inside the array for each id from 1 to propertyCount.
static_assert(std::size(propertyEntries) == propertyCount);

TEST(PropertyTable, InitialValuesAndInheritedFlagsTravelWithTheEntries)
{
    // Groups ids by the initial value they share. An id belongs to one group at most; with two,
    // the later group would win in the loop below.
    struct Initial {
        const char *value;
        std::set<int> ids;
    };
    const Initial initials[] = {
        {"scroll", {1}}, {"transparent", {2}}, {"repeat", {5}}, {"collapse", {6}}, {"top", {21}},
        {"ltr", {29}}, {"inline", {30}}, {"show", {31}}, {"outside", {45}}, {"disc", {46}},
        {"invert", {57}}, {"visible", {60}}, {"static", {69}}, {"left", {74}}, {"baseline", {82}},
        {"inherit", {83}},
        {"0", {7, 47, 48, 49, 50, 54, 61, 62, 63, 64, 77}},
        {"medium", {16, 17, 18, 19, 34, 59}},
        {"auto", {20, 23, 28, 40, 41, 51, 65, 66, 67, 68, 71, 72, 73, 80, 86, 88}},
        {"normal", {36, 37, 38, 39, 42, 43, 81, 84, 87}},
        {"2", {56, 85}},
    };
    // Ids whose entry must carry the flag 1; for the others it must be exactly 0. Id 24, color, is
    // listed, while id 2, background-color, is not.
    const std::set<int> inherited = {6,  7,  21, 24, 28, 29, 31, 33, 34, 35, 36, 37, 38, 39, 42,
                                     43, 44, 45, 46, 56, 65, 70, 74, 77, 79, 84, 85, 87, 98, 99};
    for (int n = 1; n <= propertyCount; ++n) {
        const char *name = propertyNameOf(static_cast<PropertyId>(n));
        ASSERT_NE(name, nullptr);
        const PropertyEntry *entry = &propertyEntries[n - 1];
        EXPECT_STREQ(entry->name, name);
        EXPECT_EQ(entry->id, n);
        // Stays as it is for an id in no group, such as 24, whose entry must then hold an empty
        // string and not a null pointer.
        const char *expected = "";
        for (const Initial &initial : initials)
            if (initial.ids.count(n))
                expected = initial.value;
        EXPECT_STREQ(entry->initialValue, expected) << name;
        EXPECT_EQ(entry->inherited, inherited.count(n) ? 1 : 0) << name;
    }
}

TEST(PropertyTable, NamedCases)
{
    EXPECT_EQ(propertyIdOf("color"), PropertyId::Color);
    EXPECT_EQ(propertyIdOf("CoLoR"), PropertyId::Color);
    EXPECT_EQ(propertyIdOf("background-attachment"), PropertyId::BackgroundAttachment);
    EXPECT_EQ(propertyIdOf("text-decoration-color"), PropertyId::TextDecorationColor);
    // 22 characters: rejected before hashing, even with a real name inside.
    EXPECT_EQ(propertyIdOf("background-attachmentx"), PropertyId::None);
    EXPECT_EQ(propertyIdOf("text-decoration-colors"), PropertyId::None);
    EXPECT_EQ(propertyIdOf(std::string(200, 'a')), PropertyId::None);
    EXPECT_EQ(propertyIdOf(""), PropertyId::None);
    EXPECT_EQ(propertyIdOf("t"), PropertyId::None);
    EXPECT_EQ(propertyIdOf("to"), PropertyId::None);
    // The length is what counts, not a terminator.
    EXPECT_EQ(propertyIdOf(std::string_view("topless", 3)), PropertyId::Top);
    EXPECT_EQ(propertyIdOf(std::string_view("top\0", 4)), PropertyId::None);
    // Only A-Z are folded: a byte above 127 stays as it is.
    EXPECT_EQ(propertyIdOf("c\xCFlor"), PropertyId::None);

    EXPECT_STREQ(propertyNameOf(PropertyId::FontFamily), "font-family");
    EXPECT_STREQ(propertyNameOf(static_cast<PropertyId>(33)), "font-family");
    EXPECT_EQ(propertyNameOf(PropertyId::None), nullptr);
    // Padding has id 102, so 103 is the first id past the end; it and the negative ids below must
    // give null, not a read outside the table.
    EXPECT_EQ(propertyNameOf(static_cast<PropertyId>(103)), nullptr);
    EXPECT_EQ(propertyNameOf(static_cast<PropertyId>(-1)), nullptr);
    EXPECT_EQ(propertyNameOf(static_cast<PropertyId>(INT16_MIN)), nullptr);
}

// The lookup for texts of name bytes lowers by setting one bit in every
// byte: on such texts it must agree with the full case-folding lookup, for
// each name, its upper-case form and every one-byte change or cut of either.
TEST(PropertyTable, NameBytesLookupAgreesWithTheCaseFoldingOne)
{
    // Both ends of each letter and digit range, and two more name bytes. The lowering bit is 0x20:
    // it turns A (0x41) into a (0x61), while 0 (0x30), - (0x2D) and * (0x2A) already have it.
    // Other bytes could turn into name bytes, as a carriage return (0x0D) would become a hyphen,
    // so they are left out.
    const std::string nameBytes = "azAZ09-*";
    // The set drops the repeats that the changes below produce. The last of these texts is one
    // byte longer than the longest name.
    std::set<std::string> texts = {"", "a", "-", "*", "--bs-blue", "*zoom", "-webkit-box", "0color",
                                   std::string(longestPropertyName + 1, 'a')};
    for (int n = 1; n <= propertyCount; ++n) {
        for (const std::string &name : {std::string(propertyNameOf(static_cast<PropertyId>(n))),
                                        upper(propertyNameOf(static_cast<PropertyId>(n)))}) {
            texts.insert(name);
            texts.insert(name.substr(1));
            texts.insert(name.substr(0, name.size() - 1));
            texts.insert(name + "s");
            for (std::size_t at = 0; at < name.size(); ++at) {
                for (const char c : nameBytes) {
                    std::string changed = name;
                    changed[at] = c;
                    texts.insert(changed);
                }
            }
        }
    }
    for (const std::string &text : texts) {
        const PropertyId id = propertyIdOf(text);
        EXPECT_EQ(propertyIdOfNameBytes(text), id) << text;
        // Read in whole words with what follows it (masked off), or, with
        // fewer readable bytes, as above.
        for (const char after : {'a', '-', '\0', '\xff'}) {
            // The bytes behind the text must not count. Two of the fillers, a and -, are name
            // bytes, so a lookup that ran past the length would see color as coloraaa and miss it.
            const std::string block = text + std::string(24, after);
            // Counted from the start of the block: none, 23 or all 24 of the filler bytes may be
            // read, and no count exceeds the block.
            for (const std::size_t readable : {text.size(), text.size() + 23, text.size() + 24}) {
                EXPECT_EQ(propertyIdOfNameBytes({block.data(), text.size()}, readable), id) << text << " " << readable;
                // In this loop the letter-first lookup gets only texts that meet its condition.
                // The cast is needed because isalpha is undefined for a negative char.
                if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
                    EXPECT_EQ(propertyIdOfLetterFirstName({block.data(), text.size()}, readable), id) << text;
                }
            }
        }
    }
    // The cutter looks up an empty name too.
    EXPECT_EQ(propertyIdOfLetterFirstName({"colour: red; and more bytes", 0}, 27), PropertyId::None);
    EXPECT_EQ(propertyIdOfNameBytes("Z-INDEX"), PropertyId::ZIndex);
    EXPECT_EQ(propertyIdOfNameBytes("Text-Decoration-Color"), PropertyId::TextDecorationColor);
}

TEST(ValueTable, EveryKeywordMapsNameToIdAndBack)
{
    std::set<std::string> names;
    for (int n = 1; n <= valueCount; ++n) {
        const auto id = static_cast<ValueId>(n);
        const char *name = valueNameOf(id);
        ASSERT_NE(name, nullptr) << n;
        const std::string text = name;
        SCOPED_TRACE(text);
        EXPECT_TRUE(names.insert(text).second);
        EXPECT_GE(text.size(), 3u);
        EXPECT_LE(text.size(), 20u);

        EXPECT_EQ(valueIdOf(text), id);

        // Keywords never fold case.
        const std::string shouted = upper(text);
        // A keyword without letters, such as 700, is unchanged by upper and must still be found,
        // so it skips this check.
        if (shouted != text) {
            EXPECT_EQ(valueIdOf(shouted), ValueId::None);
        }
        EXPECT_EQ(valueIdOf(text + "_"), ValueId::None);
        EXPECT_EQ(valueIdOf("_" + text), ValueId::None);
    }
}

TEST(ValueTable, NamedCases)
{
    EXPECT_EQ(valueIdOf("bold"), ValueId::Bold);
    EXPECT_EQ(valueIdOf("Bold"), ValueId::None);
    EXPECT_EQ(valueIdOf("none"), ValueId::NoneKeyword);
    // The one pair that shares a hash is told apart by its text.
    EXPECT_EQ(valueIdOf("ltr"), ValueId::Ltr);
    EXPECT_EQ(static_cast<int>(valueIdOf("rtl")), 111);
    EXPECT_EQ(valueIdOf("rlt"), ValueId::None);
    EXPECT_EQ(valueIdOf("decimal-leading-zero"), ValueId::DecimalLeadingZero);
    EXPECT_EQ(valueIdOf("decimal-leading-zeros"), ValueId::None);
    EXPECT_EQ(valueIdOf("-konq-around-floats"), ValueId::KonqAroundFloats);
    EXPECT_EQ(valueIdOf("700"), ValueId::N700);
    EXPECT_EQ(valueIdOf("0700"), ValueId::None);
    EXPECT_EQ(valueIdOf(""), ValueId::None);
    // A default string_view has a null data pointer besides its zero length, and must be answered
    // like the empty text.
    EXPECT_EQ(valueIdOf(std::string_view()), ValueId::None);
    EXPECT_EQ(valueIdOf("in"), ValueId::None);
    EXPECT_EQ(valueIdOf(std::string_view("boldface", 4)), ValueId::Bold);
    EXPECT_EQ(valueIdOf(std::string_view("bold\0", 5)), ValueId::None);
    // Property names are not keywords and the other way round.
    EXPECT_EQ(valueIdOf("color"), ValueId::None);
    EXPECT_EQ(propertyIdOf("bold"), PropertyId::None);

    EXPECT_STREQ(valueNameOf(ValueId::KonqCenter), "-konq-center");
    EXPECT_EQ(valueNameOf(ValueId::None), nullptr);
    EXPECT_EQ(valueNameOf(static_cast<ValueId>(174)), nullptr);
    EXPECT_EQ(valueNameOf(static_cast<ValueId>(-5)), nullptr);
}

// Every text one byte away from a name (any byte changed, dropped or added)
// is found exactly when it is itself a name (a property's in any ASCII case):
// the lookups accept nothing else.
TEST(KeywordTables, TextsNextToTheNamesAreRejected)
{
    std::set<std::string> properties;
    std::set<std::string> values;
    for (int n = 1; n <= propertyCount; ++n)
        properties.insert(propertyNameOf(static_cast<PropertyId>(n)));
    for (int n = 1; n <= valueCount; ++n)
        values.insert(valueNameOf(static_cast<ValueId>(n)));

    // Compares both lookups with set membership instead of expecting None, because an altered text
    // may still be a name: Color is a property in another case but no value keyword. A failed
    // ASSERT returns from this lambda only, so the loops go on with the next text.
    auto check = [&](const std::string &text) {
        std::string lowered = text;
        for (char &c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        const PropertyId property = propertyIdOf(text);
        ASSERT_EQ(property != PropertyId::None, properties.count(lowered) == 1) << text;
        if (property != PropertyId::None) {
            ASSERT_EQ(propertyNameOf(property), lowered);
        }
        const ValueId value = valueIdOf(text);
        ASSERT_EQ(value != ValueId::None, values.count(text) == 1) << text;
        if (value != ValueId::None) {
            ASSERT_EQ(valueNameOf(value), text);
        }
    };
    std::set<std::string> all = properties;
    all.insert(values.begin(), values.end());
    for (const std::string &name : all) {
        // The last position lies after the name, where a byte can only be added. For a name of
        // three bytes, such as top, this gives 3 texts with a byte dropped, 4 * 256 = 1024 with
        // one added and 3 * 256 = 768 with one changed, 1795 in all.
        for (std::size_t at = 0; at <= name.size(); ++at) {
            if (at < name.size()) {
                std::string dropped = name;
                dropped.erase(at, 1);
                check(dropped);
            }
            // An int, since an unsigned char would wrap from 255 to 0 and never end the loop. One
            // of the 256 changes puts the same byte back, so the name itself is checked too.
            for (int byte = 0; byte < 256; ++byte) {
                std::string added = name;
                added.insert(at, 1, static_cast<char>(byte));
                check(added);
                if (at < name.size()) {
                    std::string changed = name;
                    changed[at] = static_cast<char>(byte);
                    check(changed);
                }
            }
        }
    }
}

} // namespace
} // namespace orvo
