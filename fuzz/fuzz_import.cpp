// Orvo_Import on arbitrary bytes: 8-bit text, or on a flag byte UTF-16 in
// either byte order, odd lengths included (see support/fuzz_inputs.h). The
// text is a buffer of exactly its bytes and three zeros, so a read past the
// terminator is an ASan report. For 8-bit text, the list size bound that
// sizes the output block must not be below the list.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <orvocss/records.h>

#include "fuzz_check.h"
#include "import/list_size_bound.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "support/filter_calls.h"
#include "support/fuzz_inputs.h"
#include "support/style_list_check.h"

using namespace orvo::rel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> text = importInputFromFuzz(data, size);
    ImportResult r = importText(text.data());
    FUZZ_CHECK(r.code == 0 || r.code == 1 || r.code == 3 || r.code == 9, "code %d", r.code);
    FUZZ_CHECK(r.handleWritten == (r.code == 0), "styleDataOut written with code %d", r.code);
    if (r.code == 0) {
        std::string fault = checkStyleList(r.block.data(), r.block.size());
        FUZZ_CHECK(fault.empty(), "%s", fault.c_str());
        const auto *bytes = reinterpret_cast<const char *>(text.data());
        const bool wide = (text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF);
        if (!wide) {
            orvo::Stylesheet sheet;
            orvo::parseStyleSheet(std::string_view(bytes, std::strlen(bytes)), sheet);
            OrvoStyleListHeader header;
            std::memcpy(&header, r.block.data(), sizeof header);
            const std::uint64_t bound = orvo::listSizeBound(sheet);
            FUZZ_CHECK(bound >= header.usedSize, "list size bound %llu below the list's %u bytes",
                       static_cast<unsigned long long>(bound), header.usedSize);
        }
    }
    FUZZ_CHECK(r.leftOver.empty(), "%s", r.leftOver.c_str());
    return 0;
}
