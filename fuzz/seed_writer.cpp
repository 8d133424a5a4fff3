// Writes seed inputs for the export fuzz target: host blocks built field by
// field (the realistic block, a large one, one with extra items, one per
// version bound) in every output mode, and the records of every CSS file of
// a directory, imported and wrapped in a block.
//
//   orvocss_fuzz_seeds <export-seed-dir> [<css-dir>]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/sample_css.h"

using namespace orvo::rel;
namespace fs = std::filesystem;

namespace {

int written = 0;

void writeSeed(const fs::path &dir, const std::string &name, std::uint8_t flag, const std::vector<std::uint8_t> &block) {
    std::ofstream out(dir / (name + "-" + std::to_string(flag)), std::ios::binary);
    out.put(static_cast<char>(flag));
    out.write(reinterpret_cast<const char *>(block.data()), static_cast<std::streamsize>(block.size()));
    ++written;
}

void raw(const fs::path &dir, const std::string &name, const std::vector<std::uint8_t> &block) {
    writeSeed(dir, name, 0, block);
    writeSeed(dir, name, 1, block);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <export-seed-dir> [<css-dir>]\n", argv[0]);
        return 2;
    }
    fs::path dir = argv[1];
    fs::create_directories(dir);

    raw(dir, "realistic", buildBlock(realisticBlockSpec()).bytes);
    raw(dir, "large", buildBlock(largeBlockSpec(3)).bytes);
    BlockSpec items = realisticBlockSpec();
    items.extraItems = {{1, 2, 3}, {}};
    raw(dir, "extra-items", buildBlock(items).bytes);
    for (std::uint16_t version : {900, 1510, 1511, 899}) {
        BlockSpec v = realisticBlockSpec();
        v.formatVersion = version;
        v.records.resize(4);
        raw(dir, "version" + std::to_string(version), buildBlock(v).bytes);
    }
    // Structure-aware seeds: the builder reads these bytes as its choices.
    for (int s = 0; s < 16; ++s) {
        std::vector<std::uint8_t> choices(400 + 60 * s);
        for (std::size_t i = 0; i < choices.size(); ++i) choices[i] = static_cast<std::uint8_t>((i * 37 + s * 11) ^ (i >> 3));
        std::ofstream out(dir / ("structured-" + std::to_string(s)), std::ios::binary);
        out.put(static_cast<char>(s % 2 ? 0x02 : 0x06));
        out.write(reinterpret_cast<const char *>(choices.data()), static_cast<std::streamsize>(choices.size()));
        ++written;
    }

    if (argc > 2 && fs::is_directory(argv[2])) {
        int n = 0;
        for (const auto &entry : fs::directory_iterator(argv[2])) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string css((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ImportResult r = importText(terminated(css).data());
            if (r.code != 0) continue;
            std::vector<std::uint8_t> block = blockFromStyleList(r.block.data(), r.block.size());
            if (block.size() > 64 * 1024) continue;
            writeSeed(dir, "imported-" + entry.path().filename().string(), (n++ % 2) ? 1 : 0, block);
        }
    }
    std::printf("%d export seeds in %s\n", written, dir.c_str());
    return 0;
}
