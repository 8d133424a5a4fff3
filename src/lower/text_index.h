// Numbers for texts, for the lowering's look-ups by selector and by name.
// At the size of a large sheet, where most texts asked for are not there, a
// node per entry costs a cache miss or two per look-up and an allocation
// per entry; this keeps {hash, number} slots in one vector, probed
// linearly and at most half full, so that a text that is not there is
// mostly told by one slot, without reading any text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace orvocss::lower {

class TextIndex {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    // Eight bytes a step: cheaper than the standard library's hash for
    // these short texts.
    static std::uint32_t hash(std::string_view text)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
        std::size_t i = 0;
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
        }
        // The last bytes: the last eight of the text (some of them hashed
        // already) where it has eight, else one by one.
        std::uint64_t rest = 0;
        if (text.size() >= 8)
            std::memcpy(&rest, text.data() + text.size() - 8, 8);
        else
            for (unsigned shift = 0; i < text.size(); ++i, shift += 8)
                rest |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
        h = (h ^ rest) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    // The text's number, or kNone.
    std::uint32_t find(std::string_view text) const { return find(text, hash(text)); }
    std::uint32_t find(std::string_view text, std::uint32_t hash) const
    {
        if (slots_.empty()) return kNone;
        return slots_[slotOf(text, hash)].number;
    }

    // The text's number; a text not seen before gets the next one, size().
    // The text must stay put while the index is used.
    std::uint32_t add(std::string_view text) { return add(text, hash(text)); }
    std::uint32_t add(std::string_view text, std::uint32_t hash)
    {
        if (2 * (texts_.size() + 1) > slots_.size()) grow();
        Slot &slot = slots_[slotOf(text, hash)];
        if (slot.number == kNone) {
            slot = Slot{hash, static_cast<std::uint32_t>(texts_.size())};
            texts_.push_back(text);
        }
        return slot.number;
    }

    std::uint32_t size() const { return static_cast<std::uint32_t>(texts_.size()); }
    std::string_view text(std::uint32_t number) const { return texts_[number]; }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kNone;
    };

    // The slot that holds the text, or the empty one where it would go.
    std::size_t slotOf(std::string_view text, std::uint32_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = slots_[i];
            if (slot.number == kNone || (slot.hash == hash && texts_[slot.number] == text)) return i;
        }
    }

    // Twice the slots (a power of two), placed again by their kept hashes.
    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot &slot : old) {
            if (slot.number == kNone) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].number != kNone) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_; // empty, or a power of two of them
    std::vector<std::string_view> texts_;
};

} // namespace orvocss::lower
