#pragma once
// A set of texts that numbers them 0, 1, 2, ... in the order they join: an
// open-addressing table of (hash, number) pairs, probed linearly, over a list
// of views of the texts. The texts themselves are the caller's and must stay
// where they are while the table is used. A probe compares stored hashes
// first and touches a text only when its hash matches, so a lookup costs one
// hash of the text, a few cache lines of the table and, for a hit, one
// comparison; joining costs no allocation once reserve() has made room.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace orvo {

// Hash of a run of bytes, eight at a time, folded and multiplied at the end
// so that its low 32 bits, which the tables use, depend on every byte.
inline std::uint64_t hashBytes(const void *data, std::size_t size)
{
    constexpr std::uint64_t k1 = 0x87C37B91114253D5ull;
    constexpr std::uint64_t k2 = 0x4CF5AD432745937Full;
    const auto *p = static_cast<const unsigned char *>(data);
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(size) * k2);
    // Light per word; the final fold and multiply spread it over the low bits.
    const auto mix = [&](std::uint64_t word) { h = std::rotl((h ^ word) * k1, 29); };
    const auto load = [](const unsigned char *at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        return word;
    };
    // Two words a round (the same hash as one at a time, with half the loop
    // tests: most texts are two or three words long).
    for (; size >= 16; size -= 16, p += 16) {
        mix(load(p));
        mix(load(p + 8));
    }
    if (size >= 8) {
        mix(load(p));
        size -= 8;
        p += 8;
    }
    // The last one to seven bytes as fixed-size loads (two that may overlap,
    // or three single bytes): the size, in the seed, tells the cases apart.
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + size - 4, 4);
        mix(first | static_cast<std::uint64_t>(last) << 32);
    } else if (size > 0) {
        mix(p[0] | static_cast<std::uint64_t>(p[size / 2]) << 8 | static_cast<std::uint64_t>(p[size - 1]) << 16);
    }
    // High half into low, a multiply, and the product's well-mixed high half
    // back into the low one.
    h ^= h >> 32;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    return h;
}

template <class Char> class TextTable {
public:
    using Text = std::basic_string_view<Char>;
    using Id = std::uint32_t;
    static constexpr Id none = std::numeric_limits<Id>::max();

    static std::uint32_t hashOf(Text text)
    {
        return static_cast<std::uint32_t>(hashBytes(text.data(), text.size() * sizeof(Char)));
    }

    // Room for this many texts without growing the table.
    void reserve(std::size_t texts)
    {
        if (texts > maxTexts)
            throw std::length_error("too many texts");
        texts_.reserve(texts);
        if (slotsFor(texts) > slotCount())
            rehash(slotsFor(texts));
    }
    std::size_t size() const { return texts_.size(); }
    Text text(Id id) const { return texts_[id]; }

    // Lets the slots go, and the room reserved for texts that never joined:
    // a table that is read by number only for a while needs neither. find()
    // finds nothing until restoreSlots() has made them anew; add() and
    // insert() make them anew themselves. The list is copied at its size
    // (not shrink_to_fit, which would hide running out of memory): throws
    // std::bad_alloc, leaving the table as it was.
    void dropSlots()
    {
        if (texts_.capacity() != texts_.size())
            std::vector<Text>(texts_.begin(), texts_.end()).swap(texts_);
        slots_.reset();
        mask_ = 0;
        room_ = 0;
    }
    bool hasSlots() const { return slots_ != nullptr; }
    // The slots of the texts anew, each hashed again (none for no text);
    // throws std::bad_alloc, leaving the table as it was.
    void restoreSlots()
    {
        if (!slots_ && !texts_.empty())
            rehash(slotsFor(texts_.size()));
    }

    // The number of text (hash: hashOf(text)), or none.
    Id find(Text text, std::uint32_t hash) const
    {
        if (!slots_)
            return none;
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot &slot = slots_[i];
            if (slot.number == 0)
                return none;
            if (slot.hash == hash && texts_[slot.number - 1] == text)
                return slot.number - 1;
        }
    }
    Id find(Text text) const { return find(text, hashOf(text)); }

    // Adds a text that find() has just not found; its view is kept.
    Id add(Text text, std::uint32_t hash)
    {
        makeRoom();
        std::size_t i = hash & mask_;
        while (slots_[i].number != 0)
            i = (i + 1) & mask_;
        return place(i, text, hash);
    }

    // The number of text, which joins (its view kept) when it is new: the
    // number, and whether it is new.
    std::pair<Id, bool> insert(Text text, std::uint32_t hash)
    {
        makeRoom();
        std::size_t i = hash & mask_;
        for (;; i = (i + 1) & mask_) {
            const Slot &slot = slots_[i];
            if (slot.number == 0)
                return {place(i, text, hash), true};
            if (slot.hash == hash && texts_[slot.number - 1] == text)
                return {slot.number - 1, false};
        }
    }

private:
    // All zero is an empty slot, so that a new table is cleared memory.
    struct Slot {
        std::uint32_t hash;
        Id number; // the text's number plus one; 0 in an empty slot
    };

    // The most texts a table holds: every number plus one fits in an Id.
    static constexpr std::size_t maxTexts = std::numeric_limits<Id>::max() - 1;

    // Room for one more text. room_ never exceeds maxTexts, so that one test
    // per text covers both.
    void makeRoom()
    {
        if (texts_.size() >= room_) [[unlikely]] {
            if (texts_.size() >= maxTexts)
                throw std::length_error("too many texts");
            rehash(slotsFor(2 * (texts_.size() + 1)));
        }
    }

    std::size_t slotCount() const { return slots_ ? mask_ + 1 : 0; }

    Id place(std::size_t slot, Text text, std::uint32_t hash)
    {
        texts_.push_back(text); // first: a failure here leaves the slots as they were
        const Id id = static_cast<Id>(texts_.size() - 1);
        slots_[slot] = Slot{hash, id + 1};
        return id;
    }

    // A power of two at least 1.5 times the texts (half to two thirds full
    // at most), never fewer than 16.
    static std::size_t slotsFor(std::size_t texts)
    {
        return std::bit_ceil(std::max<std::size_t>(16, texts + texts / 2 + 1));
    }

    void rehash(std::size_t count)
    {
        // Cleared in one memset: a value-initialised array is cleared slot by slot.
        auto slots = std::make_unique_for_overwrite<Slot[]>(count);
        std::memset(slots.get(), 0, count * sizeof(Slot));
        const std::size_t mask = count - 1;
        const auto put = [&](const Slot &slot) {
            std::size_t i = slot.hash & mask;
            while (slots[i].number != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        };
        if (slots_) {
            for (std::size_t n = 0, old = slotCount(); n < old; ++n)
                if (slots_[n].number != 0)
                    put(slots_[n]);
        } else {
            // The slots were let go (dropSlots): the texts are hashed again.
            for (std::size_t n = 0; n < texts_.size(); ++n)
                put(Slot{hashOf(texts_[n]), static_cast<Id>(n + 1)});
        }
        slots_ = std::move(slots);
        mask_ = mask;
        room_ = std::min(count * 2 / 3, maxTexts);
    }

    std::unique_ptr<Slot[]> slots_; // mask_ + 1 of them, or none

    std::size_t mask_ = 0;
    std::size_t room_ = 0; // texts that fit before the table grows
    std::vector<Text> texts_;
};

} // namespace orvo
