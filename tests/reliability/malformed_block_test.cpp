// Hostile StyleDataBlocks: every truncation of valid blocks, every field set
// to the boundary values, and seeded random mutations. Each export must
// answer 0, 1, 10 or 11, stay inside the block (the block is exactly its
// bytes, so ASan reports any read past it), leave the block as it was, and
// end: a zero recordSize or an offset pointing back must not make it loop.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/emulation_probe.h"
#include "support/filter_calls.h"
#include "support/guarded_block.h"
#include "support/host_blocks.h"

using namespace orvo::rel;

namespace {

// A call that takes this long is taken for a hang (a bound, not a speed goal).
constexpr std::chrono::seconds hangBound{20};

struct Outcome {
    int code;
    bool ok;
    std::string why;
};

Outcome exportHostile(const std::vector<std::uint8_t> &bytes) {
    GuardedBlock block(bytes);
    auto start = std::chrono::steady_clock::now();
    ExportResult r = exportMemory(block.handle());
    auto took = std::chrono::steady_clock::now() - start;
    Outcome o{r.code, true, {}};
    if (r.code != 0 && r.code != 1 && r.code != 10 && r.code != 11) o = {r.code, false, "code " + std::to_string(r.code)};
    else if (r.handleWritten != (r.code == 0)) o = {r.code, false, "textOut written with code " + std::to_string(r.code)};
    else if (took > hangBound) o = {r.code, false, "took too long"};
    else if (!r.leftOver.empty()) o = {r.code, false, r.leftOver};
    else if (!block.unchanged()) o = {r.code, false, "the host's block was written"};
    return o;
}

std::vector<BuiltBlock> validBlocks() {
    std::vector<BuiltBlock> blocks;
    blocks.push_back(buildBlock(realisticBlockSpec()));
    BlockSpec items = realisticBlockSpec();
    items.extraItems = {{1, 2, 3}, {}, std::vector<std::uint8_t>(40, 7)};
    items.records.resize(6);
    blocks.push_back(buildBlock(items));
    BlockSpec small;
    RecordSpec r;
    r.header = blankHeader(ORVO_KIND_PARAGRAPH);
    r.name = u"p";
    r.attributes = {24, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0};
    small.records = {r, r};
    small.records[1].name = u"q";
    small.records[1].header.parentIndex = 1;
    blocks.push_back(buildBlock(small));
    return blocks;
}

TEST(MalformedBlocks, ValidBlocksExport) {
    for (const BuiltBlock &b : validBlocks()) {
        Outcome o = exportHostile(b.bytes);
        EXPECT_TRUE(o.ok) << o.why;
        EXPECT_EQ(o.code, 0);
    }
}

TEST(MalformedBlocks, EveryTruncation) {
    std::size_t calls = 0;
    for (const BuiltBlock &b : validBlocks()) {
        for (std::size_t n = 0; n < b.bytes.size(); ++n) {
            std::vector<std::uint8_t> cut(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            Outcome o = exportHostile(cut);
            ASSERT_TRUE(o.ok) << "cut to " << n << " bytes: " << o.why;
            if (n <= 14) {
                ASSERT_EQ(o.code, 1) << "cut to " << n << " bytes";
            }
            ++calls;
        }
    }
    std::printf("truncations tried: %zu\n", calls);
}

TEST(MalformedBlocks, EveryFieldAtTheBoundaries) {
    std::size_t calls = 0;
    for (const BuiltBlock &b : validBlocks()) {
        for (const BlockField &f : b.fields) {
            std::uint32_t n = f.width == 1 ? b.bytes[f.offset] : f.width == 2 ? get16(&b.bytes[f.offset]) : get32(&b.bytes[f.offset]);
            const std::uint32_t values[] = {0, 1, n - 1, n + 1, 0x7FFF, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
            for (std::uint32_t v : values) {
                std::vector<std::uint8_t> bytes = b.bytes;
                if (f.width == 1) bytes[f.offset] = static_cast<std::uint8_t>(v);
                else if (f.width == 2) put16(bytes, f.offset, static_cast<std::uint16_t>(v));
                else put32(bytes, f.offset, v);
                Outcome o = exportHostile(bytes);
                ASSERT_TRUE(o.ok) << f.name << " = " << v << ": " << o.why;
                if (f.name == "header.formatVersion" && static_cast<std::uint16_t>(v) > 1510) {
                    ASSERT_EQ(o.code, 10) << f.name << " = " << v;
                }
                ++calls;
            }
        }
    }
    std::printf("field values tried: %zu\n", calls);
}

// Byte flips, field-sized overwrites, cuts and insertions, a few at a time.
TEST(MalformedBlocks, SeededRandomMutations) {
    std::mt19937 random(20261222);
    std::vector<BuiltBlock> blocks = validBlocks();
    const int mutations = 4000;
    int codes[12] = {};
    for (int i = 0; i < mutations; ++i) {
        const BuiltBlock &b = blocks[static_cast<std::size_t>(i) % blocks.size()];
        std::vector<std::uint8_t> bytes = b.bytes;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            std::size_t at = random() % bytes.size();
            switch (random() % 5) {
            case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
            case 1: bytes[at] = static_cast<std::uint8_t>(random()); break;
            case 2: {
                const BlockField &f = b.fields[random() % b.fields.size()];
                if (f.offset + 4 <= bytes.size()) put32(bytes, f.offset, static_cast<std::uint32_t>(random()));
                break;
            }
            case 3: bytes.resize(at); break;
            default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), random() % 9, static_cast<std::uint8_t>(random())); break;
            }
        }
        Outcome o = exportHostile(bytes);
        ASSERT_TRUE(o.ok) << "mutation " << i << ": " << o.why;
        ++codes[o.code];
    }
    std::printf("mutations tried: %d (0: %d, 1: %d, 10: %d, 11: %d)\n", mutations, codes[0], codes[1], codes[10], codes[11]);
}

// The two classic loops: a record that does not advance, and a chain of
// extra items or sections that points back at itself.
TEST(MalformedBlocks, NoProgressDoesNotLoop) {
    BuiltBlock b = buildBlock(realisticBlockSpec());
    for (const BlockField &f : b.fields) {
        if (f.name.find(".recordSize") == std::string::npos) continue;
        std::vector<std::uint8_t> bytes = b.bytes;
        put32(bytes, f.offset, 0);
        Outcome o = exportHostile(bytes);
        ASSERT_TRUE(o.ok) << f.name << ": " << o.why;
    }
    // A record that does not advance with the largest count: 65535 visits of
    // one record would turn a few hundred bytes into megabytes of CSS. A
    // record shorter than its own header and name is malformed.
    for (std::uint32_t size : {0u, 1u, 273u, 275u}) {
        BuiltBlock one = buildBlock(BlockSpec{});
        BlockSpec single;
        RecordSpec r;
        r.header = blankHeader(ORVO_KIND_PARAGRAPH);
        r.name = u"p";
        single.records = {r};
        one = buildBlock(single);
        std::vector<std::uint8_t> bytes = one.bytes;
        for (const BlockField &f : one.fields) {
            if (f.name == "record0.recordSize") put32(bytes, f.offset, size);
            if (f.name == "table.styleCount") put16(bytes, f.offset, 0xFFFF);
        }
        auto start = std::chrono::steady_clock::now();
        Outcome o = exportHostile(bytes);
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(o.ok) << "recordSize " << size << ": " << o.why;
        EXPECT_EQ(o.code, 1) << "recordSize " << size << " (the export took " << ms << " ms)";
    }

    BlockSpec spec = realisticBlockSpec();
    spec.extraItems = {{}};
    BuiltBlock items = buildBlock(spec);
    std::vector<std::uint8_t> bytes = items.bytes;
    put16(bytes, 8, 0xFFFF); // 65535 items, each 36 bytes with no tail, over a short block
    Outcome o = exportHostile(bytes);
    EXPECT_TRUE(o.ok) << o.why;
    EXPECT_EQ(o.code, 1);
}

} // namespace
