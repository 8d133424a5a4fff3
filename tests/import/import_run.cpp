/*
 * Passes CSS text to the filter's C entry point, then reads the block it fills into a parsed list,
 * a raw copy and a text dump. A second helper recomputes what a list's header should say from its
 * records and reports the differences as text.
 */
#include "import_run.h"

#include <orvocss/filter.h>

#include "host/record_dump.h"
#include "support/global_block.h"

namespace orvo::test {

ImportResult importCss(const std::string &css)
{
    ImportResult result;
    GlobalBlock block;
    result.code = Orvo_Import(0, 0, css.c_str(), block.out(), 0, 0);
    // A failed call returns before the block is read, so list and bytes keep their empty defaults.
    if (result.code != 0) {
        result.dump = "result " + std::to_string(result.code) + "\n";
        return result;
    }
    result.list = host::StyleListReader::parse(block.get());
    result.bytes = block.bytes();
    result.dump = host::dumpStyles(result.list);
    return result;
}

std::string listHeaderProblems(const host::StyleList &list)
{
    std::string problems;
    std::uint64_t used = ORVO_LIST_HEADER_SIZE;
    for (const auto &style : list.styles)
        used += style.header.recordSize;
    if (list.header.usedSize != used)
        problems += "usedSize " + std::to_string(list.header.usedSize) + " but records end at " +
                    std::to_string(used) + "; ";
    if (list.header.recordCount != list.styles.size())
        problems += "recordCount " + std::to_string(list.header.recordCount) + "; ";
    if (!list.zeroPastUsedSize)
        problems += "bytes past usedSize are not zero; ";
    return problems;
}

} // namespace orvo::test
