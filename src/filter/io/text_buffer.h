#pragma once
// The export's text sink: an 8000-byte buffer handed, in pieces, to the
// caller's file or to a movable global block. The block grows geometrically
// (its bytes past the text stay zero) and is cut to the text and one zero
// byte when it is handed over. A writer that reports its progress lets the
// block grow towards the size the whole text is then expected to reach
// instead of doubling past it.
// The buffer is never written past its end: a piece that does not fit in the
// room left is flushed first, or written through when larger than the buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "filter/platform/platform.h"

namespace orvo {

class TextBuffer {
public:
    static constexpr std::uint32_t capacity = 8000;
    static constexpr std::uint32_t flushThreshold = 6000;

    // File output when file is not the invalid handle; memory output
    // otherwise, into a 1-byte zeroed block made here (FilterError 3).
    explicit TextBuffer(platform::FileHandle file);
    ~TextBuffer(); // frees the text block if it was not handed over
    TextBuffer(const TextBuffer &) = delete;
    TextBuffer &operator=(const TextBuffer &) = delete;

    // Inline for the common case, a piece that fits: writers append many
    // short pieces (a name, ": ", a value, ";") for every declaration.
    void append(std::string_view text) {
        const std::uint32_t room = capacity - std::min(bufferedBytes_, capacity); // bufferedBytes_ never exceeds capacity
        if (text.size() <= room) {
            std::memcpy(buffer_ + bufferedBytes_, text.data(), text.size());
            bufferedBytes_ += static_cast<std::uint32_t>(text.size());
            return;
        }
        appendAfterFlush(text);
    }
    // Several pieces at once, when all of them fit in the room left: true.
    // Otherwise nothing is written and false tells the caller to append them
    // one by one (so that the buffer is flushed where append would flush it).
    template <class... Pieces> bool appendTogether(const Pieces &...pieces) {
        const std::size_t total = (std::size_t{0} + ... + pieces.size());
        if (total > capacity - std::min(bufferedBytes_, capacity))
            return false;
        char *at = buffer_ + bufferedBytes_;
        ((std::memcpy(at, pieces.data(), pieces.size()), at += pieces.size()), ...);
        bufferedBytes_ += static_cast<std::uint32_t>(total);
        return true;
    }
    // After each complete rule: flush when flushThreshold bytes or more wait.
    void ruleDone();
    // Move everything buffered to the destination (3 or 5 on failure).
    void flush();

    // The writer has done `done` of the `total` units (rules, say) that make
    // the text. Memory output only uses it to size the block's growth: a
    // growth aims a little short of the text that the units done so far
    // predict for all of them, so the block then ends at the text (grown by
    // what the last flushes need) rather than well past it. A prediction that
    // proves wrong again and again gives way to doubling: the number of
    // growths stays bounded either way.
    void setProgress(std::uint32_t done, std::uint32_t total) {
        unitsDone_ = done;
        unitsTotal_ = total;
    }

    std::uint32_t bytesFlushed() const { return bytesFlushed_; }
    std::uint32_t bufferedBytes() const { return bufferedBytes_; }
    // Memory output: the text block, cut to exactly the text flushed and one
    // zero byte, now owned by the caller. When it cannot be cut (FilterError
    // 3) nothing is handed over: the block stays here and goes with the buffer.
    platform::GlobalHandle releaseTextBlock();
    // Memory output: the text block while this buffer still owns it: the text
    // flushed so far, then zero bytes (at least one).
    platform::GlobalHandle textBlock() const { return textBlock_; }

private:
    void appendAfterFlush(std::string_view text);
    void writeOut(const char *bytes, std::uint32_t count);
    std::size_t grownSize(std::size_t needed);

    platform::FileHandle file_;
    platform::GlobalHandle textBlock_ = nullptr;
    std::size_t textBlockSize_ = 0; // bytes of textBlock_, always above bytesFlushed_
    std::uint32_t bytesFlushed_ = 0;
    std::uint32_t bufferedBytes_ = 0;
    std::uint32_t unitsDone_ = 0;
    std::uint32_t unitsTotal_ = 0;
    int guidedGrowthsLeft_ = maxGuidedGrowths;
    static constexpr int maxGuidedGrowths = 16;
    char buffer_[capacity];
};

} // namespace orvo
