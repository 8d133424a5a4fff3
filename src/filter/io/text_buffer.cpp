// The export's text sink. Pieces are copied into the fixed buffer; the
// destination (file or growing global block) is touched only on a flush, and
// the buffer is never written past its end.
#include "filter/io/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "filter/filter_error.h"

namespace orvo {

TextBuffer::TextBuffer(platform::FileHandle file) : file_(file) {
    if (file_ == platform::invalidFileHandle()) {
        // Memory output starts as one zero byte: the empty text, terminated.
        textBlock_ = platform::globalAlloc(1);
        if (!textBlock_)
            fail(FilterError::OutOfMemory);
        textBlockSize_ = 1;
    }
}

TextBuffer::~TextBuffer() { platform::globalFree(textBlock_); }

void TextBuffer::appendAfterFlush(std::string_view text) {
    flush();
    if (text.size() <= capacity) {
        std::memcpy(buffer_, text.data(), text.size());
        bufferedBytes_ = static_cast<std::uint32_t>(text.size());
        return;
    }
    // Larger than the whole buffer: straight to the destination, in order.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        fail(FilterError::Failure);
    writeOut(text.data(), static_cast<std::uint32_t>(text.size()));
}

void TextBuffer::ruleDone() {
    if (bufferedBytes_ >= flushThreshold)
        flush();
}

void TextBuffer::flush() {
    if (bufferedBytes_ == 0)
        return;
    writeOut(buffer_, bufferedBytes_);
    bufferedBytes_ = 0;
}

platform::GlobalHandle TextBuffer::releaseTextBlock() {
    const std::size_t exactSize = std::size_t{bytesFlushed_} + 1;
    if (textBlock_ && textBlockSize_ != exactSize) {
        // The caller receives the text and its terminator, nothing more.
        platform::GlobalHandle fitted = platform::globalReAlloc(textBlock_, exactSize);
        if (!fitted)
            fail(FilterError::OutOfMemory); // the block is still ours and is freed with us
        textBlock_ = fitted;
        textBlockSize_ = exactSize;
    }
    platform::GlobalHandle block = textBlock_;
    textBlock_ = nullptr;
    return block;
}

std::size_t TextBuffer::grownSize(std::size_t needed) {
    // Doubling (or to what is needed, if more): a platform that moves the
    // block on each growth copies the text a bounded number of times over,
    // not once per flush.
    constexpr std::size_t largest = std::numeric_limits<std::uint32_t>::max();
    std::size_t size = std::max(needed, std::min(2 * textBlockSize_, largest));
    if (unitsDone_ == 0 || unitsTotal_ < unitsDone_ || guidedGrowthsLeft_ == 0)
        return size;
    // The text still to come, as the units done predict it, less a 64th:
    // aiming short, the block ends exactly at the text when the prediction is
    // good, which costs an allocator that reuses its memory from call to call
    // nothing new; the shortfall is a few small growths at the end.
    const std::uint64_t text = needed - 1; // once the piece at hand is in
    const std::uint64_t remaining = text * (unitsTotal_ - unitsDone_) / unitsDone_;
    const std::uint64_t expected = text + remaining - remaining / 64 + 1; // and the terminator
    if (expected >= size)
        return size;
    --guidedGrowthsLeft_;
    return std::max<std::size_t>(needed, static_cast<std::size_t>(expected));
}

void TextBuffer::writeOut(const char *bytes, std::uint32_t count) {
    // The running total and the block size (text plus its zero) stay 32-bit.
    if (count > std::numeric_limits<std::uint32_t>::max() - 1 - bytesFlushed_)
        fail(FilterError::Failure);
    if (file_ != platform::invalidFileHandle()) {
        std::uint32_t written = 0;
        if (!platform::writeFile(file_, bytes, count, &written) || written != count)
            fail(FilterError::WriteFailure);
    } else {
        const std::size_t needed = std::size_t{bytesFlushed_} + count + 1;
        if (needed > textBlockSize_) {
            // The grown block keeps the text so far and its new bytes are
            // zero, so the byte after the text stays the terminator.
            const std::size_t size = grownSize(needed);
            platform::GlobalHandle grown = platform::globalReAlloc(textBlock_, size);
            if (!grown)
                fail(FilterError::OutOfMemory); // the old block is still ours and is freed with us
            textBlock_ = grown;
            textBlockSize_ = size;
        }
        auto *lockedText = static_cast<char *>(platform::globalLock(textBlock_));
        if (!lockedText)
            fail(FilterError::OutOfMemory);
        std::memcpy(lockedText + bytesFlushed_, bytes, count);
        platform::globalUnlock(textBlock_);
    }
    bytesFlushed_ += count;
}

} // namespace orvo
