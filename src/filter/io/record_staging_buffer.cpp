// The import's record sink. Completed records move from the heap staging
// memory into the global output block in batches; the record being built
// stays where it is until it is finished, and the staging memory grows only
// to exactly what that record needs.
#include "filter/io/record_staging_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <orvocss/records.h>

#include "filter/filter_error.h"

namespace orvo {

namespace {

// Below this, a block has at most one whole large page and usually none.
constexpr std::size_t largePageAdviceBytes = std::size_t{4} << 20;

std::unique_ptr<std::uint8_t[]> newStaging(std::uint32_t capacity) {
    return std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
}

// Locks a global block for one copy; unlocks on every path out.
class BlockLock {
public:
    explicit BlockLock(platform::GlobalHandle block)
        : block_(block), bytes_(static_cast<std::uint8_t *>(platform::globalLock(block))) {
        if (!bytes_)
            fail(FilterError::OutOfMemory);
    }
    ~BlockLock() { platform::globalUnlock(block_); }
    BlockLock(const BlockLock &) = delete;
    BlockLock &operator=(const BlockLock &) = delete;
    std::uint8_t *bytes() const { return bytes_; }

private:
    platform::GlobalHandle block_;
    std::uint8_t *bytes_;
};

} // namespace

RecordStagingBuffer::RecordStagingBuffer(std::uint32_t capacity) : staging_(newStaging(capacity)), capacity_(capacity) {}

RecordStagingBuffer::~RecordStagingBuffer() { platform::globalFree(output_); }

void RecordStagingBuffer::makeRoom(std::uint32_t count) {
    if (recordStart_ != 0)
        flushRecords(false);
    if (std::uint64_t{stagedBytes_} + count > capacity_) {
        std::uint64_t needed = std::uint64_t{stagedBytes_} + count;
        if (needed > std::numeric_limits<std::uint32_t>::max())
            fail(FilterError::Failure);
        auto grown = newStaging(static_cast<std::uint32_t>(needed));
        std::memcpy(grown.get(), staging_.get(), stagedBytes_);
        staging_ = std::move(grown);
        capacity_ = static_cast<std::uint32_t>(needed);
        recordStart_ = stagedBytes_ - recordLength_;
    }
}

void RecordStagingBuffer::overwrite(std::uint32_t offsetInRecord, const void *bytes, std::uint32_t count) {
    if (std::uint64_t{offsetInRecord} + count > recordLength_)
        fail(FilterError::Failure);
    std::memcpy(staging_.get() + recordStart_ + offsetInRecord, bytes, count);
}

void RecordStagingBuffer::flushRecords(bool all) {
    const std::uint32_t n = all ? stagedBytes_ : stagedBytes_ - recordLength_;
    if (n == 0)
        return;
    if (n > std::numeric_limits<std::uint32_t>::max() - usedSize_)
        fail(FilterError::Failure);
    reserveOutput(std::size_t{usedSize_} + n, all);
    {
        BlockLock lockedOutput(output_);
        std::memcpy(lockedOutput.bytes() + usedSize_, staging_.get(), n);
    }
    usedSize_ += n;
    if (n == stagedBytes_)
        recordLength_ = 0;
    else
        std::memmove(staging_.get(), staging_.get() + recordStart_, recordLength_);
    stagedBytes_ = recordLength_;
    recordStart_ = 0;
}

void RecordStagingBuffer::reserveOutput(std::size_t needed, bool lastMove) {
    if (output_ && needed <= outputCapacity_)
        return;
    // The first block has room for the list expected (none is needed beyond
    // the last move). Later the block grows by half of what it holds, or to
    // what is needed if more, so that the bytes that moving reallocations
    // copy stay in proportion to the output rather than to its square.
    // finish() gives back the rest.
    std::size_t capacity;
    if (!output_)
        capacity = lastMove ? needed : std::max(needed, expectedListBytes_);
    else
        capacity = std::max(needed, outputCapacity_ + outputCapacity_ / 2);
    platform::GlobalHandle block = output_ ? platform::globalReAlloc(output_, capacity) : platform::globalAlloc(capacity);
    if (!block)
        fail(FilterError::OutOfMemory); // a block we had stays ours and is freed with us
    output_ = block;
    // The room beyond what the block holds is written once, in order, by the
    // batches to come: a large block's fresh pages fault far less often as
    // large pages.
    if (platform::largePageSize() != 0 && capacity - usedSize_ >= largePageAdviceBytes) {
        BlockLock lockedOutput(output_);
        platform::adviseLargePages(lockedOutput.bytes() + usedSize_, capacity - usedSize_);
    }
    outputCapacity_ = capacity;
}

platform::GlobalHandle RecordStagingBuffer::finish(std::uint32_t recordCount) {
    if (!output_ && stagedBytes_ == 0) {
        output_ = platform::globalAlloc(ORVO_LIST_HEADER_SIZE);
        if (!output_)
            fail(FilterError::OutOfMemory);
    } else {
        flushRecords(true);
        if (outputCapacity_ > usedSize_) {
            // The host receives a block of exactly the list's size.
            platform::GlobalHandle fitted = platform::globalReAlloc(output_, usedSize_);
            if (!fitted)
                fail(FilterError::OutOfMemory);
            output_ = fitted;
            outputCapacity_ = usedSize_;
        }
    }
    const OrvoStyleListHeader header{usedSize_, ORVO_LIST_HEADER_SIZE, ORVO_LIST_TAG, recordCount};
    {
        BlockLock lockedOutput(output_);
        std::memcpy(lockedOutput.bytes(), &header, sizeof header);
    }
    platform::GlobalHandle block = output_;
    output_ = nullptr;
    return block;
}

} // namespace orvo
