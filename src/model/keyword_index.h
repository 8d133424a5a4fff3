#pragma once
// The index behind the lookups that ignore case, and the property lookup
// for names as the declaration parser cuts them, inline: that lookup runs
// for every declaration, and as a call it re-tested what its caller knew.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "model/ascii_case.h"
#include "model/keywords.h"

namespace orvo {
namespace keyword_index {

inline constexpr const char *propertyNames[] = {
    nullptr,
#include "model/property_names.inc"
};
static_assert(std::size(propertyNames) == propertyCount + 1, "properties.list and propertyCount disagree");

// Whether the shortest and longest names of a list (entry 0 unused) are as
// long as keywords.h says: a text of another length is looked up in neither.
template <std::size_t Size>
constexpr bool namesRunFrom(const char *const (&list)[Size], std::size_t shortest, std::size_t longest)
{
    std::size_t low = longest, high = shortest;
    for (std::size_t id = 1; id < Size; ++id) {
        const std::size_t length = std::string_view(list[id]).size();
        low = length < low ? length : low;
        high = length > high ? length : high;
    }
    return low == shortest && high == longest;
}
static_assert(namesRunFrom(propertyNames, shortestPropertyName, longestPropertyName),
              "the lengths in keywords.h are not those of properties.list");

// Every property name starts with a lower-case letter.
constexpr bool namesStartWithALetter()
{
    for (std::size_t id = 1; id < std::size(propertyNames); ++id)
        if (propertyNames[id][0] < 'a' || propertyNames[id][0] > 'z')
            return false;
    return true;
}
static_assert(namesStartWithALetter(), "propertyIdOf turns away names that start with anything else");

// The lookups run for every declaration and for most value tests: each name padded with zero bytes to three 64-bit words and found by a hash
// of its first word and its length, so that a text, copied into three words
// and lowered eight bytes at a time, is compared word by word.
inline constexpr std::size_t paddedWords = 3;
static_assert(longestPropertyName <= 8 * paddedWords && longestValueName <= 8 * paddedWords);
using PaddedName = std::array<std::uint64_t, paddedWords>;

// The words as memcpy fills them from the bytes on this machine.
constexpr PaddedName padded(std::string_view name)
{
    PaddedName words{};
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
        words[i / 8] |= std::uint64_t{static_cast<unsigned char>(name[i])} << shift;
    }
    return words;
}

// The text (1 to 24 bytes) in three words, zero past its end, as padded()
// has it. Copying the bytes into the words would leave loads of the words
// waiting on the narrower stores of the copy; instead each word is read
// with whole loads that stay within the text. Inlined into the lookups, so
// that the words stay in registers.
[[gnu::always_inline]] inline PaddedName loadPadded(std::string_view text)
{
    PaddedName words{};
    const char *const p = text.data();
    const std::size_t n = text.size();
    if constexpr (std::endian::native != std::endian::little) {
        std::memcpy(words.data(), p, n);
        return words;
    }
    const auto load8 = [](const char *at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    };
    const auto load4 = [](const char *at) {
        std::uint32_t word;
        std::memcpy(&word, at, 4);
        return std::uint64_t{word};
    };
    const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
    // A word that the text fills in part is its last 8 bytes, less those already read.
    if (n >= 16) {
        words[0] = load8(p);
        words[1] = load8(p + 8);
        if (n > 16)
            words[2] = load8(p + n - 8) >> (8 * (24 - n));
    } else if (n >= 8) {
        words[0] = load8(p);
        if (n > 8)
            words[1] = load8(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        words[0] = load4(p) | load4(p + n - 4) << (8 * (n - 4)); // the two overlap in equal bytes
    } else if (n > 0) {
        words[0] = byte(0) | byte(n / 2) | byte(n - 1);
    }
    return words;
}

// Names, lengths and an open-addressing table of ids (0: an empty slot), for
// a list of Count names in id order (entry 0 unused). Slots is a power of
// two, well above Count.
template <std::size_t Count, std::size_t Slots> class CaseFoldingIndex {
    static_assert(Count <= 255 && (Slots & (Slots - 1)) == 0 && Slots >= 2 * Count);

public:
    constexpr explicit CaseFoldingIndex(const char *const (&list)[Count + 1])
    {
        for (std::size_t id = 1; id <= Count; ++id) {
            const std::string_view name = list[id];
            names_[id] = padded(name);
            lengths_[id] = static_cast<std::uint8_t>(name.size());
            std::size_t slot = slotOf(names_[id][0], name.size());
            while (slots_[slot] != 0) // the next free slot
                slot = (slot + 1) % Slots;
            slots_[slot] = static_cast<std::uint8_t>(id);
        }
    }

    // The id of the name that the text is when lowered, or 0. The text's
    // length must lie in the list's range (no longer than the words hold).
    [[gnu::always_inline]] int find(std::string_view text) const
    {
        PaddedName words = loadPadded(text);
        // The words past the text stay zero.
        words[0] = lowerAsciiWord(words[0]);
        if (text.size() > 8)
            words[1] = lowerAsciiWord(words[1]);
        if (text.size() > 16)
            words[2] = lowerAsciiWord(words[2]);
        return findLowered(words, text.size());
    }

    // The id of the name that the words spell (a lowered text of this
    // length, zero past its end), or 0. A text without zero bytes
    // (withoutZeroBytes) is told apart by its words alone.
    template <bool withoutZeroBytes = false> int findLowered(const PaddedName &words, std::size_t length) const
    {
        for (std::size_t slot = slotOf(words[0], length);; slot = (slot + 1) % Slots) {
            const std::uint8_t id = slots_[slot];
            if (id == 0)
                return 0;
            const PaddedName &candidate = names_[id];
            if (candidate[0] == words[0] && candidate[1] == words[1] && candidate[2] == words[2] &&
                (withoutZeroBytes || lengths_[id] == length))
                return id;
        }
    }

private:
    static constexpr std::size_t slotOf(std::uint64_t firstWord, std::size_t length)
    {
        return static_cast<std::size_t>(((firstWord ^ length) * 0x9E3779B97F4A7C15u) >> 40) % Slots;
    }

    std::array<PaddedName, Count + 1> names_{};
    std::array<std::uint8_t, Count + 1> lengths_{};
    std::array<std::uint8_t, Slots> slots_{};
};

// A sparse table: most names find their slot at the first look.
inline constexpr CaseFoldingIndex<propertyCount, 1024> propertyIndex(propertyNames);

// For each length, the bit 0x20 in every byte of a text that long (zero past
// it): or-ed into the words of a text of name bytes, it lowers the letters
// and leaves digits, "-" and "*", which have the bit already, as they are.
inline constexpr auto nameCaseBits = [] {
    constexpr std::string_view spaces = "                        ";
    static_assert(spaces.size() == 8 * paddedWords);
    std::array<PaddedName, 8 * paddedWords + 1> bits{};
    for (std::size_t n = 0; n < bits.size(); ++n)
        bits[n] = padded(spaces.substr(0, n));
    return bits;
}();
static_assert(('-' & '*' & '0' & '9' & 0x20) != 0, "the other name bytes have the bit already");

// For each length, all bits of every byte of a text that long (zero past it).
inline constexpr auto nameByteMasks = [] {
    constexpr std::string_view ones = "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff"
                                      "\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff";
    static_assert(ones.size() == 8 * paddedWords);
    std::array<PaddedName, 8 * paddedWords + 1> masks{};
    for (std::size_t n = 0; n < masks.size(); ++n)
        masks[n] = padded(ones.substr(0, n));
    return masks;
}();

// The id of a name of name bytes (of a length in the list's range) from its
// words as loaded, zero past the name.
[[gnu::always_inline]] inline PropertyId findNameWords(PaddedName words, std::size_t length)
{
    const PaddedName &caseBits = nameCaseBits[length];
    for (std::size_t i = 0; i < paddedWords; ++i)
        words[i] |= caseBits[i];
    // Name bytes are never zero: the words alone tell the names apart.
    return static_cast<PropertyId>(propertyIndex.findLowered<true>(words, length));
}

} // namespace keyword_index

// The same as propertyIdOfNameBytes(name) for a name (possibly empty) that
// is known to start with a letter where it is not empty, followed by bytes
// that may be read too: `readable` bytes from its first one (at least
// name.size()). With 24 of them the name is read as three whole words and
// the bytes past it masked off: the lookup then takes no branch on the
// name's length, which varies from pair to pair.
[[gnu::always_inline]] inline PropertyId propertyIdOfLetterFirstName(std::string_view name, std::size_t readable)
{
    using namespace keyword_index;
    if (name.size() < shortestPropertyName || name.size() > longestPropertyName)
        return PropertyId::None;
    if (readable < 8 * paddedWords || std::endian::native != std::endian::little)
        return findNameWords(loadPadded(name), name.size()); // near the end of its block
    // Word by word: one copy of all three went through the stack.
    PaddedName words;
    const PaddedName &mask = nameByteMasks[name.size()];
    for (std::size_t i = 0; i < paddedWords; ++i) {
        std::memcpy(&words[i], name.data() + 8 * i, 8);
        words[i] &= mask[i];
    }
    return findNameWords(words, name.size());
}

// The same for any name of name bytes, followed by `readable` bytes as above.
[[gnu::always_inline]] inline PropertyId propertyIdOfNameBytes(std::string_view name, std::size_t readable)
{
    if (name.empty())
        return PropertyId::None;
    if (const char first = static_cast<char>(name[0] | 0x20); first < 'a' || first > 'z')
        return PropertyId::None;
    return propertyIdOfLetterFirstName(name, readable);
}

} // namespace orvo
