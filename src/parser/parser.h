#pragma once
// CSS text to the rules of a Stylesheet. Forgiving: nothing is reported,
// what cannot be used is dropped. All parser state belongs to the call.
#include <string_view>

#include "model/stylesheet.h"
#include "parser/parse_observer.h"

namespace orvo {

// text: the 8-bit text up to (not including) its terminator; a zero byte
// inside ends it there as well.
// Returns -1 for an empty text (nothing added), else 0.
int parseStyleSheet(std::string_view text, Stylesheet &sheet, ParseObserver *observer = nullptr);

// A text that holds no zero byte: one whose length is where the search for
// its terminator stopped. The import's entry point has searched the host's
// text already, so the parser takes it as it is instead of searching again.
struct TerminatedText {
    std::string_view bytes;
};
int parseStyleSheet(TerminatedText text, Stylesheet &sheet, ParseObserver *observer = nullptr);

} // namespace orvo
