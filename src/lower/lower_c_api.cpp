// The C interface of the lowering library (include/orvocss/lower.h). No C++
// exception crosses it.
#include "orvocss/lower.h"

#include "lowering.h"

#include <memory>
#include <new>

// Owns everything a caller reads back: the pointers from Orvo_LowerText and Orvo_LowerDropAt lead
// into this sheet's strings, so they hold only until Orvo_LowerFree.
struct OrvoLowerResult {
    orvocss::lower::LoweredSheet sheet;
};

extern "C" {

void Orvo_LowerDefaults(OrvoLowerOptions *options)
{
    if (!options) return;
    const orvocss::lower::LowerOptions defaults;
    // Orvo_Lower refuses a smaller structSize, so a caller that fills the options by hand must set
    // it too.
    options->structSize = sizeof(OrvoLowerOptions);
    options->medium = ORVO_LOWER_SCREEN;
    options->viewportWidth = defaults.viewportWidth;
    options->viewportHeight = defaults.viewportHeight;
    options->rootFontSize = defaults.rootFontSize;
}

int Orvo_Lower(const char *css, size_t size, const OrvoLowerOptions *options, OrvoLowerResult **result)
{
    // From here on *result is null on every failure, as it is cleared before the other checks and
    // set only after the lowering has succeeded.
    if (!result) return ORVO_LOWER_BAD_ARGUMENT;
    *result = nullptr;
    if (!css && size > 0) return ORVO_LOWER_BAD_ARGUMENT;
    orvocss::lower::LowerOptions lowerOptions;
    if (options) {
        // NaN fails both comparisons and infinity the upper one, so neither reaches the length
        // arithmetic.
        auto positive = [](double v) { return v > 0 && v < 1e7; };
        // The size is tested first: || stops there, and the later fields of a shorter struct are
        // not read.
        if (options->structSize < sizeof(OrvoLowerOptions) ||
            (options->medium != ORVO_LOWER_SCREEN && options->medium != ORVO_LOWER_PRINT) ||
            !positive(options->viewportWidth) || !positive(options->viewportHeight) ||
            !positive(options->rootFontSize))
            return ORVO_LOWER_BAD_ARGUMENT;
        lowerOptions.medium =
            options->medium == ORVO_LOWER_PRINT ? orvocss::lower::Medium::Print : orvocss::lower::Medium::Screen;
        lowerOptions.viewportWidth = options->viewportWidth;
        lowerOptions.viewportHeight = options->viewportHeight;
        lowerOptions.rootFontSize = options->rootFontSize;
    }
    try {
        // Held by a unique_ptr so that an exception from the lowering frees it.
        auto owned = std::make_unique<OrvoLowerResult>();
        // A null css gets here only with size 0 and is lowered as an empty sheet.
        owned->sheet = orvocss::lower::lowerStyleSheet(std::string_view(css ? css : "", size), lowerOptions);
        *result = owned.release();
        return ORVO_LOWER_OK;
    } catch (const std::bad_alloc &) {
        return ORVO_LOWER_NO_MEMORY;
    } catch (...) {
        return ORVO_LOWER_NO_MEMORY;
    }
}

const char *Orvo_LowerText(const OrvoLowerResult *result, size_t *size)
{
    // The size leaves out the terminating null that c_str() adds.
    if (size) *size = result ? result->sheet.css.size() : 0;
    return result ? result->sheet.css.c_str() : nullptr;
}

size_t Orvo_LowerDropCount(const OrvoLowerResult *result) { return result ? result->sheet.dropped.size() : 0; }

int Orvo_LowerDropAt(const OrvoLowerResult *result, size_t index, OrvoLowerDrop *drop)
{
    // Indexes count from 0: with three drops, 2 is the last one accepted, and with none every
    // index is refused.
    if (!result || !drop || index >= result->sheet.dropped.size()) return ORVO_LOWER_BAD_ARGUMENT;
    const auto &d = result->sheet.dropped[index];
    drop->line = static_cast<uint32_t>(d.line);
    drop->item = d.item.c_str();
    drop->reason = d.reason.c_str();
    return ORVO_LOWER_OK;
}

// The unique_ptr deletes the result as it leaves scope; null does nothing.
void Orvo_LowerFree(OrvoLowerResult *result) { std::unique_ptr<OrvoLowerResult> owned(result); }

} // extern "C"
