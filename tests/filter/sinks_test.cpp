// The two output sinks: the export's 8000-byte TextBuffer and the import's
// RecordStagingBuffer, with their flush behaviour and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <orvocss/records.h>

#include "filter/filter_error.h"
#include "filter/io/record_staging_buffer.h"
#include "filter/io/text_buffer.h"
#include "support/fault_injection.h"
#include "support/global_block.h"
#include "support/thrown_by.h"

namespace {

using namespace orvo;
using test::thrownBy;
using test::GlobalBlock;

std::string ruleText(int i) {
    std::string rule = "p.style" + std::to_string(i) + " { font-size: 12pt; color: #102030 }\r\n";
    return rule;
}

// In memory output the block holds the text flushed so far, then zero bytes
// (at least one): it grows ahead of the text.
void expectBlockHolds(const TextBuffer &buffer, const std::string &flushed) {
    GlobalBlock view(buffer.textBlock());
    std::vector<std::uint8_t> bytes = view.bytes();
    view.release();
    ASSERT_GE(bytes.size(), flushed.size() + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + flushed.size()), flushed);
    EXPECT_EQ(std::count(bytes.begin() + flushed.size(), bytes.end(), 0), bytes.end() - bytes.begin() - flushed.size())
        << "only zero bytes after the text";
}

// Handed over, the block is exactly the text and one zero byte.
void expectHandedOver(TextBuffer &buffer, const std::string &all) {
    GlobalBlock text(buffer.releaseTextBlock());
    EXPECT_EQ(buffer.textBlock(), nullptr);
    std::vector<std::uint8_t> bytes = text.bytes();
    ASSERT_EQ(bytes.size(), all.size() + 1);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), all);
    EXPECT_EQ(bytes.back(), 0);
}

TEST(TextBuffer, MemoryOutputStartsAsTheEmptyText) {
    test::HandleCensus census;
    {
        TextBuffer buffer(platform::invalidFileHandle());
        buffer.flush();
        expectBlockHolds(buffer, "");
        EXPECT_EQ(buffer.bytesFlushed(), 0u);
    }
    census.expectUnchanged(); // the unreleased block went with the buffer
    TextBuffer buffer(platform::invalidFileHandle());
    expectHandedOver(buffer, "");
}

TEST(TextBuffer, FlushesAfterARuleOnceTheThresholdIsReached) {
    TextBuffer buffer(platform::invalidFileHandle());
    std::string all, flushed;
    int flushes = 0;
    for (int i = 0; i < 400; ++i) {
        std::string rule = ruleText(i);
        buffer.append(rule);
        all += rule;
        bool due = buffer.bufferedBytes() >= TextBuffer::flushThreshold;
        buffer.ruleDone();
        if (due) {
            ++flushes;
            flushed = all;
            EXPECT_EQ(buffer.bufferedBytes(), 0u);
            expectBlockHolds(buffer, flushed);
        } else {
            EXPECT_EQ(buffer.bytesFlushed(), flushed.size());
        }
    }
    EXPECT_GE(flushes, 3);
    buffer.flush();
    expectBlockHolds(buffer, all);
    expectHandedOver(buffer, all);
}

TEST(TextBuffer, APieceThatDoesNotFitIsFlushedFirstOrWrittenThrough) {
    TextBuffer buffer(platform::invalidFileHandle());
    const std::string a(3000, 'a'), b(3000, 'b'), c(3000, 'c'), big(20000, 'd');
    buffer.append(a);
    buffer.append(b);
    EXPECT_EQ(buffer.bufferedBytes(), 6000u);
    buffer.append(c); // 2000 bytes of room: the 6000 go out first
    EXPECT_EQ(buffer.bytesFlushed(), 6000u);
    EXPECT_EQ(buffer.bufferedBytes(), 3000u);
    buffer.append(big); // larger than the buffer: written through after what waits
    EXPECT_EQ(buffer.bytesFlushed(), 29000u);
    EXPECT_EQ(buffer.bufferedBytes(), 0u);
    buffer.append(std::string(TextBuffer::capacity, 'e')); // fills it exactly
    EXPECT_EQ(buffer.bufferedBytes(), TextBuffer::capacity);
    buffer.flush();
    expectBlockHolds(buffer, a + b + c + big + std::string(TextBuffer::capacity, 'e'));
    expectHandedOver(buffer, a + b + c + big + std::string(TextBuffer::capacity, 'e'));
}

TEST(TextBuffer, FileOutputWritesAtThePosition) {
    test::TempFile file("textbuffer");
    file.write("keep:");
    HANDLE h = file.openForWrite(5);
    {
        TextBuffer buffer(h);
        EXPECT_EQ(buffer.textBlock(), nullptr);
        buffer.append("p { }\r\n");
        buffer.flush();
        buffer.append(std::string(9000, 'x'));
        buffer.flush();
        EXPECT_EQ(buffer.bytesFlushed(), 7u + 9000u);
    }
    CloseHandle(h);
    EXPECT_EQ(file.read(), "keep:p { }\r\n" + std::string(9000, 'x'));
}

TEST(TextBuffer, AFailedFileWriteIsAWriteFailure) {
    test::TempFile file("textbuffer-ro");
    HANDLE h = file.openReadOnly();
    TextBuffer buffer(h);
    buffer.append("p { }");
    EXPECT_EQ(thrownBy([&] { buffer.flush(); }), FilterError::WriteFailure);
    CloseHandle(h);
}

#ifndef _WIN32
using emulation::Operation;

TEST(TextBuffer, AShortWriteIsAWriteFailure) {
    test::TempFile file("textbuffer-short");
    HANDLE h = file.openForWrite();
    TextBuffer buffer(h);
    buffer.append("p { color: red }");
    test::FaultGuard guard(Operation::FileWrite, 1);
    EXPECT_EQ(thrownBy([&] { buffer.flush(); }), FilterError::WriteFailure);
    CloseHandle(h);
}

TEST(TextBuffer, GlobalMemoryFailuresAreOutOfMemoryAndLeaveNothing) {
    test::HandleCensus census;
    for (Operation op : {Operation::GlobalAlloc, Operation::GlobalReAlloc, Operation::GlobalLock}) {
        SCOPED_TRACE(static_cast<int>(op));
        test::FaultGuard guard(op, 1);
        FilterError code = thrownBy([] {
            TextBuffer buffer(platform::invalidFileHandle());
            buffer.append("p { }");
            buffer.flush();
        });
        EXPECT_EQ(code, FilterError::OutOfMemory);
    }
    census.expectUnchanged();
}

TEST(TextBuffer, TheBlockGrowsGeometrically) {
    // A thousand flushes of 6000 bytes or more: a block grown to the text at
    // every flush would be reallocated a thousand times, and a platform that
    // moves it each time would copy the text quadratically often.
    const std::string piece(TextBuffer::flushThreshold, 'g');
    test::FaultGuard counting(Operation::GlobalReAlloc, 0); // counts, fails none
    const std::uint64_t before = emulation::operationCount(Operation::GlobalReAlloc);
    TextBuffer buffer(platform::invalidFileHandle());
    for (int i = 0; i < 1000; ++i) {
        buffer.append(piece);
        buffer.ruleDone();
    }
    EXPECT_EQ(buffer.bytesFlushed(), 1000u * piece.size());
    EXPECT_LE(emulation::operationCount(Operation::GlobalReAlloc) - before, 16u);
    expectHandedOver(buffer, std::string(1000 * piece.size(), 'g'));
}

// Writes units pieces of the given sizes, one rule each, reporting progress;
// returns the largest the block grew to and counts the growths.
struct GrowthSeen {
    std::size_t largestBlock = 0;
    std::uint64_t growths = 0;
};
GrowthSeen writeWithProgress(const std::vector<std::size_t> &sizes) {
    test::FaultGuard counting(Operation::GlobalReAlloc, 0); // counts, fails none
    const std::uint64_t before = emulation::operationCount(Operation::GlobalReAlloc);
    GrowthSeen seen;
    std::string all;
    TextBuffer buffer(platform::invalidFileHandle());
    const auto total = static_cast<std::uint32_t>(sizes.size());
    for (std::uint32_t i = 0; i < total; ++i) {
        const std::string piece(sizes[i], static_cast<char>('a' + i % 26));
        all += piece;
        buffer.append(piece);
        buffer.setProgress(i + 1, total);
        buffer.ruleDone();
        seen.largestBlock = std::max(seen.largestBlock, platform::globalSize(buffer.textBlock()));
    }
    buffer.flush();
    seen.largestBlock = std::max(seen.largestBlock, platform::globalSize(buffer.textBlock()));
    seen.growths = emulation::operationCount(Operation::GlobalReAlloc) - before;
    expectHandedOver(buffer, all);
    return seen;
}

TEST(TextBuffer, WithProgressTheBlockGrowsToTheTextAndNotPastIt) {
    // Rules of even size: the prediction is good, the block ends at the text.
    const std::vector<std::size_t> even(3000, 200);
    const GrowthSeen seen = writeWithProgress(even);
    EXPECT_EQ(seen.largestBlock, 3000u * 200 + 1);
    EXPECT_LE(seen.growths, 16u);
}

TEST(TextBuffer, AWrongPredictionStillGrowsTheBlockABoundedNumberOfTimes) {
    // Small rules first, then rules a hundred times larger: every prediction
    // falls short. And the other way round: the block grows past the text
    // and is cut when handed over.
    std::vector<std::size_t> growing(2000, 20);
    growing.insert(growing.end(), 2000, 2000);
    std::vector<std::size_t> shrinking(growing.rbegin(), growing.rend());
    for (const auto &sizes : {growing, shrinking}) {
        const GrowthSeen seen = writeWithProgress(sizes);
        EXPECT_LE(seen.growths, 40u);
    }
}

TEST(TextBuffer, AFailureToCutTheBlockHandsNothingOver) {
    test::HandleCensus census;
    {
        TextBuffer buffer(platform::invalidFileHandle());
        buffer.append(std::string(TextBuffer::flushThreshold, 'a'));
        buffer.ruleDone();
        buffer.append("b");
        buffer.flush(); // the block has grown past the text: handing it over cuts it
        test::FaultGuard guard(Operation::GlobalReAlloc, 1);
        EXPECT_EQ(thrownBy([&] { (void)buffer.releaseTextBlock(); }), FilterError::OutOfMemory);
        expectBlockHolds(buffer, std::string(TextBuffer::flushThreshold, 'a') + "b");
    }
    census.expectUnchanged(); // the block went with the buffer
}
#endif

// ---------------------------------------------------------------------------
// RecordStagingBuffer

// Stages one record of exactly size bytes (at least the header), appended in
// pieces of at most piece bytes, its recordSize written over it at the end.
void stageRecord(RecordStagingBuffer &staging, std::uint32_t size, std::uint8_t fill, std::uint32_t piece = 1000) {
    staging.beginRecord();
    OrvoStyleRecordHeader header;
    std::memset(&header, 0, sizeof header);
    header.styleKind = fill;
    staging.append(&header, sizeof header);
    std::vector<std::uint8_t> bytes(piece, fill);
    for (std::uint32_t left = size - sizeof header; left > 0;) {
        std::uint32_t n = left < piece ? left : piece;
        staging.append(bytes.data(), n);
        left -= n;
    }
    std::uint32_t recordSize = staging.recordLength();
    staging.overwrite(0, &recordSize, sizeof recordSize);
}

// The records of a list block: (recordSize, fill byte) per record, checking
// that every byte of a record after its header is its fill.
std::vector<std::pair<std::uint32_t, int>> recordsOf(const std::vector<std::uint8_t> &block) {
    std::vector<std::pair<std::uint32_t, int>> records;
    OrvoStyleListHeader list;
    std::memcpy(&list, block.data(), sizeof list);
    for (std::size_t at = ORVO_LIST_HEADER_SIZE; at < list.usedSize;) {
        std::uint32_t size;
        std::memcpy(&size, block.data() + at, 4);
        int fill = block[at + 4];
        for (std::size_t i = at + ORVO_RECORD_HEADER_SIZE; i < at + size; ++i)
            if (block[i] != fill)
                return {};
        records.emplace_back(size, fill);
        at += size;
    }
    return records;
}

OrvoStyleListHeader listHeader(const std::vector<std::uint8_t> &block) {
    OrvoStyleListHeader header;
    std::memcpy(&header, block.data(), sizeof header);
    return header;
}

TEST(RecordStagingBuffer, NoRecordGivesTheBareListHeader) {
    RecordStagingBuffer staging;
    GlobalBlock block(staging.finish(0));
    std::vector<std::uint8_t> bytes = block.bytes();
    ASSERT_EQ(bytes.size(), 16u);
    OrvoStyleListHeader header = listHeader(bytes);
    EXPECT_EQ(header.usedSize, 16u);
    EXPECT_EQ(header.headerSize, 16u);
    EXPECT_EQ(header.listTag, 100u);
    EXPECT_EQ(header.recordCount, 0u);
}

TEST(RecordStagingBuffer, RecordsFollowTheHeaderBackToBack) {
    RecordStagingBuffer staging;
    stageRecord(staging, 300, 1);
    stageRecord(staging, 330, 2);
    GlobalBlock block(staging.finish(2));
    std::vector<std::uint8_t> bytes = block.bytes();
    EXPECT_EQ(listHeader(bytes).usedSize, 646u);
    EXPECT_EQ(listHeader(bytes).recordCount, 2u);
    EXPECT_EQ(recordsOf(bytes), (std::vector<std::pair<std::uint32_t, int>>{{300, 1}, {330, 2}}));
    for (std::size_t i = 646; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0);
}

TEST(RecordStagingBuffer, ExactlyFullStagingIsMovedOnceAtTheEnd) {
    RecordStagingBuffer staging;
    for (int i = 0; i < 64; ++i)
        stageRecord(staging, 1000, static_cast<std::uint8_t>(i + 1));
    EXPECT_EQ(staging.stagedBytes(), 64000u);
    EXPECT_EQ(staging.capacity(), 64000u);
    EXPECT_EQ(staging.outputBlock(), nullptr);
    EXPECT_EQ(staging.usedSize(), 16u);
    GlobalBlock block(staging.finish(64));
    std::vector<std::uint8_t> bytes = block.bytes();
    EXPECT_EQ(listHeader(bytes).usedSize, 64016u);
    EXPECT_EQ(recordsOf(bytes).size(), 64u);
}

TEST(RecordStagingBuffer, CompletedRecordsMoveWhenTheNextDoesNotFit) {
    RecordStagingBuffer staging;
    for (int i = 0; i < 64; ++i)
        stageRecord(staging, 1000, static_cast<std::uint8_t>(i + 1));
    stageRecord(staging, 500, 99);
    EXPECT_EQ(staging.usedSize(), 64016u); // the 64 completed records, in one move
    EXPECT_EQ(staging.stagedBytes(), 500u);
    EXPECT_EQ(staging.capacity(), 64000u);
    GlobalBlock block(staging.finish(65));
    auto records = recordsOf(block.bytes());
    ASSERT_EQ(records.size(), 65u);
    EXPECT_EQ(records.back(), (std::pair<std::uint32_t, int>{500, 99}));
}

TEST(RecordStagingBuffer, ALargeRecordGrowsTheStagingToExactlyItsSize) {
    RecordStagingBuffer staging;
    stageRecord(staging, 700, 1);
    stageRecord(staging, 100000, 2, 777);
    EXPECT_EQ(staging.capacity(), 100000u);
    EXPECT_EQ(staging.usedSize(), 716u); // the first record moved out, the large one stays whole
    EXPECT_EQ(staging.stagedBytes(), 100000u);
    GlobalBlock block(staging.finish(2));
    EXPECT_EQ(recordsOf(block.bytes()), (std::vector<std::pair<std::uint32_t, int>>{{700, 1}, {100000, 2}}));
}

TEST(RecordStagingBuffer, WhenOnlyTheRecordBeingBuiltIsStagedNothingMoves) {
    RecordStagingBuffer staging;
    staging.beginRecord();
    std::vector<std::uint8_t> bytes(64000, 7);
    staging.append(bytes.data(), 64000);
    staging.append(bytes.data(), 1);
    EXPECT_EQ(staging.outputBlock(), nullptr);
    EXPECT_EQ(staging.capacity(), 64001u);
    EXPECT_EQ(staging.recordLength(), 64001u);
}

TEST(RecordStagingBuffer, TheRecordBeingBuiltCanBeRewrittenAfterAMove) {
    RecordStagingBuffer staging;
    stageRecord(staging, 63900, 1);
    staging.beginRecord();
    OrvoStyleRecordHeader header;
    std::memset(&header, 0, sizeof header);
    staging.append(&header, sizeof header); // does not fit: the first record moves out
    EXPECT_EQ(staging.usedSize(), 63916u);
    std::vector<std::uint8_t> tail(26, 3);
    staging.append(tail.data(), 26);
    header.recordSize = staging.recordLength();
    header.styleKind = 3;
    staging.overwrite(0, &header, sizeof header);
    GlobalBlock block(staging.finish(2));
    EXPECT_EQ(recordsOf(block.bytes()), (std::vector<std::pair<std::uint32_t, int>>{{63900, 1}, {300, 3}}));
}

#ifndef _WIN32
// Stages count records of 1000 bytes with the list's size expected up front,
// and counts the block's allocations and reallocations until it is handed over.
struct BlockHistory {
    std::uint64_t allocations;
    std::uint64_t reallocations;
    std::vector<std::uint8_t> bytes;
};

BlockHistory stageExpecting(std::size_t expected, int count) {
    emulation::clearAllFaults();
    emulation::countOperations(Operation::GlobalAlloc);
    emulation::countOperations(Operation::GlobalReAlloc);
    RecordStagingBuffer staging;
    staging.expectListBytes(expected);
    for (int i = 0; i < count; ++i)
        stageRecord(staging, 1000, static_cast<std::uint8_t>(i % 250 + 1));
    GlobalBlock block(staging.finish(static_cast<std::uint32_t>(count)));
    BlockHistory history{emulation::operationCount(Operation::GlobalAlloc),
                         emulation::operationCount(Operation::GlobalReAlloc), block.bytes()};
    emulation::clearAllFaults();
    return history;
}

TEST(RecordStagingBuffer, AnExpectedListSizeMakesTheBlockOnceAndTheHostGetsTheListsSize) {
    const int count = 1000;
    const std::size_t list = 16 + 1000u * count;
    struct Case {
        const char *what;
        std::size_t expected;
        std::uint64_t reallocations; // a cut at the end, and growth when the expectation was short
    };
    const Case cases[] = {
        {"exactly the list", list, 0},
        {"more than the list", list + 12345, 1},
        {"less than the list", list / 2, 3},
        {"nothing expected", 0, 9},
    };
    std::vector<std::uint8_t> unexpected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BlockHistory history = stageExpecting(c.expected, count);
        EXPECT_EQ(history.allocations, 1u);
        if (c.expected != 0)
            EXPECT_EQ(history.reallocations, c.reallocations);
        else
            EXPECT_GE(history.reallocations, 2u);
        ASSERT_EQ(history.bytes.size(), list);
        EXPECT_EQ(listHeader(history.bytes).usedSize, list);
        EXPECT_EQ(recordsOf(history.bytes).size(), static_cast<std::size_t>(count));
        if (unexpected.empty())
            unexpected = history.bytes;
        EXPECT_EQ(history.bytes, unexpected); // the same list however the block was made
    }
}

TEST(RecordStagingBuffer, RecordsThatFitTheStagingAreMovedOnceIntoABlockOfTheirSize) {
    BlockHistory history = stageExpecting(1000000, 10);
    EXPECT_EQ(history.allocations, 1u);
    EXPECT_EQ(history.reallocations, 0u);
    EXPECT_EQ(history.bytes.size(), 16u + 10000u);
}

// Every global allocation, reallocation or lock on the way to the finished
// block can fail; each failure is 3 and the buffer's blocks go with it.
TEST(RecordStagingBuffer, EveryGlobalMemoryFailureIsOutOfMemoryAndLeavesNothing) {
    test::HandleCensus census;
    // Grown batch by batch, made at once for the list, and made too small for it.
    for (std::size_t expected : {std::size_t{0}, std::size_t{16 + 200000 + 999}, std::size_t{100000}}) {
        auto run = [expected] {
            RecordStagingBuffer staging;
            staging.expectListBytes(expected);
            for (int i = 0; i < 200; ++i)
                stageRecord(staging, 1000, 1);
            GlobalBlock block(staging.finish(200));
        };
        for (Operation op : {Operation::GlobalAlloc, Operation::GlobalReAlloc, Operation::GlobalLock}) {
            emulation::clearAllFaults();
            emulation::countOperations(op);
            run();
            std::uint64_t count = emulation::operationCount(op);
            EXPECT_GE(count, 1u);
            for (std::uint64_t k = 1; k <= count; ++k) {
                test::FaultGuard guard(op, k);
                EXPECT_EQ(thrownBy(run), FilterError::OutOfMemory)
                    << expected << " expected, operation " << static_cast<int>(op) << " #" << k;
            }
        }
    }
    census.expectUnchanged();
    {
        test::FaultGuard guard(Operation::GlobalAlloc, 1);
        EXPECT_EQ(thrownBy([] { RecordStagingBuffer().finish(0); }), FilterError::OutOfMemory);
    }
    census.expectUnchanged();
}
#endif

} // namespace
