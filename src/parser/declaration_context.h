#pragma once
// What the declaration handlers share while one parse runs: the list of the
// block being filled, the observer that hears about dropped pairs, and work
// buffers that are reused from pair to pair so that cutting and testing values
// does not allocate per byte.
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "model/stylesheet.h"
#include "parser/parse_observer.h"

namespace orvo {

// One word of a shorthand value: a mutable slice of the handler's own copy of
// the value, so that the colour test can trim and lower it in place.
struct Word {
    char *text;
    std::size_t length;
    std::string_view view() const { return {text, length}; }
};

// A value cut into words. The copy and the word table keep their capacity
// from one use to the next.
class WordList {
public:
    // Copies text, appends one space and cuts at spaces: a word runs to the
    // next space, after which all further blanks are passed over. Words hold
    // no space; an empty word arises only when text is empty or starts with a
    // space.
    void cut(std::string_view text);

    std::size_t size() const { return words_.size(); }
    Word &operator[](std::size_t i) { return words_[i]; }
    std::vector<Word>::iterator begin() { return words_.begin(); }
    std::vector<Word>::iterator end() { return words_.end(); }
    // Offset of a word's first byte in the text given to cut().
    std::size_t offsetOf(const Word &word) const { return static_cast<std::size_t>(word.text - copy_.data()); }

private:
    std::string copy_;
    std::vector<Word> words_;
};

struct DeclarationContext {
    explicit DeclarationContext(ParseObserver *listener = nullptr) : observer(listener) {}

    DeclarationList *list = nullptr; // the block's declarations, in order
    // Where the declarations and each block's list are made: the style
    // sheet's arena, or null for the heap.
    ModelArena *arena = nullptr;
    ParseObserver *observer = nullptr;
    // With an observer: for every byte of the block text, its offset in the
    // text handed to parseStyleSheet (null: offsets count from blockOffset).
    const std::size_t *sourceOffsets = nullptr;
    std::size_t blockOffset = 0;
    std::size_t pairOffset = 0; // where the pair being handled starts

    // Reused buffers.
    DeclarationList pending; // the block's declarations, from its cutting to its rule (the list itself on the heap)
    std::string name;
    std::string value;
    std::string joined;  // text-decoration's collected words
    WordList words;

    std::size_t sourceOffsetOf(std::size_t blockIndex) const {
        return sourceOffsets ? sourceOffsets[blockIndex] : blockOffset + blockIndex;
    }
    void dropped(DropReason reason, std::string_view property, std::string_view text) const {
        if (observer)
            observer->declarationDropped(pairOffset, reason, property, text);
    }
    // The same for a property known by its id: its name is looked up only
    // when someone listens.
    void dropped(DropReason reason, PropertyId property, std::string_view text) const {
        if (observer) {
            const char *name = propertyNameOf(property);
            observer->declarationDropped(pairOffset, reason, name ? name : "", text);
        }
    }
};

} // namespace orvo
