#pragma once
// The import's record sink. Records are built in ordinary heap memory and
// moved, in large batches, into the movable global block that becomes the
// StyleListBlock. The record being built stays contiguous in the staging
// memory and is never moved out before it is finished, so its header can be
// rewritten in place.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "filter/platform/platform.h"

namespace orvo {

class RecordStagingBuffer {
public:
    static constexpr std::uint32_t initialCapacity = 64000;

    explicit RecordStagingBuffer(std::uint32_t capacity = initialCapacity);
    ~RecordStagingBuffer(); // frees the output block if it was not handed over
    RecordStagingBuffer(const RecordStagingBuffer &) = delete;
    RecordStagingBuffer &operator=(const RecordStagingBuffer &) = delete;

    // Starts a record at the end of what is staged.
    void beginRecord()
    {
        recordStart_ = stagedBytes_;
        recordLength_ = 0;
    }
    // Takes the record being built back, as if it had not been started.
    void dropRecord()
    {
        stagedBytes_ -= recordLength_;
        recordLength_ = 0;
    }
    // Appends to the record being built (appendRecordBytes); moves completed
    // records out or grows the staging memory to exactly what is needed.
    void append(const void *bytes, std::uint32_t count)
    {
        if (count != 0)
            std::memcpy(extend(count), bytes, count);
    }
    // The same, for bytes that the caller writes itself: where the count new
    // bytes of the record go. Valid until the next append or extend.
    std::uint8_t *extend(std::uint32_t count)
    {
        makeRoomFor(count);
        std::uint8_t *at = staging_.get() + recordStart_ + recordLength_;
        recordLength_ += count;
        stagedBytes_ += count;
        return at;
    }
    // Whether count more bytes fit in the staging memory as it is.
    bool fits(std::uint32_t count) const { return std::uint64_t{stagedBytes_} + count <= capacity_; }
    // Makes room for count more bytes of the record being built, as extend
    // does before it appends.
    void makeRoomFor(std::uint32_t count)
    {
        if (!fits(count))
            makeRoom(count);
    }
    std::uint32_t recordLength() const { return recordLength_; }
    // The first byte of the record being built, for rewriting bytes of it
    // that are staged already. Valid until the next append or extend.
    std::uint8_t *recordBytes() { return staging_.get() + recordStart_; }
    // Rewrites bytes of the record being built (its finished header).
    void overwrite(std::uint32_t offsetInRecord, const void *bytes, std::uint32_t count);

    // About how many bytes the finished list (header included) will need:
    // the block that the first move makes has room for that many, so that
    // it need not grow batch by batch, and is cut to the list's size at the
    // end. Without it, or when the list outgrows it, the block grows by half.
    void expectListBytes(std::size_t bytes) { expectedListBytes_ = bytes; }

    // Moves the completed records (all = false) or everything staged.
    void flushRecords(bool all);
    // Moves the rest, writes the 16-byte list header and hands the block over
    // (a 16-byte block when no record was started). The caller owns it.
    platform::GlobalHandle finish(std::uint32_t recordCount);

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t stagedBytes() const { return stagedBytes_; }
    std::uint32_t usedSize() const { return usedSize_; }
    // The output block while this buffer still owns it (none before the first move).
    platform::GlobalHandle outputBlock() const { return output_; }

private:
    // Room for count more bytes of the record being built: the completed
    // records move out, or the staging memory grows to exactly what is needed.
    void makeRoom(std::uint32_t count);

    std::unique_ptr<std::uint8_t[]> staging_;
    std::uint32_t capacity_;
    std::uint32_t stagedBytes_ = 0;
    std::uint32_t recordStart_ = 0; // offset of the record being built
    std::uint32_t recordLength_ = 0;
    // Grows the output block to hold at least needed bytes; the last move
    // makes a new block no larger than that.
    void reserveOutput(std::size_t needed, bool lastMove);

    platform::GlobalHandle output_ = nullptr;
    std::size_t outputCapacity_ = 0; // bytes of the output block, at least usedSize_
    std::uint32_t usedSize_ = 16; // room for the list header, written last
    std::size_t expectedListBytes_ = 0;
};

} // namespace orvo
