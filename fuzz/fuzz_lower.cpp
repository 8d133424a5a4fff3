// The lowering on arbitrary bytes, then the filter on its result: no crash
// or hang, the lowered text is valid UTF-8 without NUL, lowering it again
// changes nothing, and Orvo_Import takes it with a defined result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "lowering.h"
#include "support/filter_calls.h"
#include "support/style_list_check.h"

using namespace orvo::rel;

namespace {

// The offset of the first byte that is not part of well-formed UTF-8, or
// npos.
std::size_t firstBadUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0) return i;
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
        if (n == 0 || b > 0xF4 || i + n >= s.size()) return i;
        unsigned lo = 0x80, hi = 0xBF;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if (c < lo || c > hi) return i;
            lo = 0x80;
            hi = 0xBF;
        }
        i += n + 1;
    }
    return std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view css(reinterpret_cast<const char *>(data), size);
    const orvocss::lower::LowerOptions options;
    const orvocss::lower::LoweredSheet once = orvocss::lower::lowerStyleSheet(css, options);
    const std::size_t bad = firstBadUtf8(once.css);
    FUZZ_CHECK(bad == std::string_view::npos, "the lowered text is not UTF-8 at byte %zu", bad);
    for (const auto &d : once.dropped) {
        FUZZ_CHECK(d.line >= 1, "a drop without a line");
        FUZZ_CHECK(!d.reason.empty(), "a drop without a reason");
    }
    const orvocss::lower::LoweredSheet twice = orvocss::lower::lowerStyleSheet(once.css, options);
    FUZZ_CHECK(twice.css == once.css, "lowering again changed the text:\n%s\n---\n%s", once.css.c_str(),
               twice.css.c_str());

    std::vector<char> text(once.css.begin(), once.css.end());
    text.push_back('\0');
    ImportResult r = importText(text.data());
    // 1 and 9: an empty text or one without rules.
    FUZZ_CHECK(r.code == 0 || r.code == 1 || r.code == 9, "Orvo_Import gave %d for a lowered text", r.code);
    if (r.code == 0) {
        const std::string fault = checkStyleList(r.block.data(), r.block.size());
        FUZZ_CHECK(fault.empty(), "%s", fault.c_str());
    }
    FUZZ_CHECK(r.leftOver.empty(), "%s", r.leftOver.c_str());
    return 0;
}
