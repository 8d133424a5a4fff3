#include "peer_litehtml.h"

#ifdef ORVOCSS_BENCH_HAVE_LITEHTML
#include <litehtml.h>
#endif

namespace orvo::bench {

#ifdef ORVOCSS_BENCH_HAVE_LITEHTML

bool havePeerParser() { return true; }

void benchPeerParse(benchmark::State &state, const std::string &text)
{
    std::size_t selectors = 0;
    for (auto _ : state) {
        // No document: at-rules that would need one (imports, media lists)
        // are parsed and dropped, as in litehtml's own master style sheet.
        litehtml::css css;
        css.parse_stylesheet(text.c_str(), nullptr, nullptr, nullptr);
        selectors = css.selectors().size();
        benchmark::DoNotOptimize(selectors);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * selectors));
}

#else

bool havePeerParser() { return false; }

void benchPeerParse(benchmark::State &state, const std::string &)
{
    state.SkipWithError("built without litehtml");
}

#endif

} // namespace orvo::bench
