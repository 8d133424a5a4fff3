// The three exported functions.
#include <orvocss/filter.h>

#include <cstring>

#include "filter/platform/platform.h"

namespace {

// Fills the caller's info record up to the size it declares; both conversion calls only return an
// error code, reading no input and writing no out-parameter.
constexpr std::uint32_t filterInfoSize = 56;
constexpr std::uint32_t filterInfoCode = 1;
constexpr std::uint16_t filterFormatCode = 47;

} // namespace

extern "C" {

ORVOCSS_API void ORVOCSS_CALL GetFilterInfo(OrvoFilterInfo *info) {
    using namespace orvo;
    if (platform::isBadReadPtr(info, sizeof info->infoSize))
        return;
    std::uint32_t n;
    std::memcpy(&n, info, sizeof n);
    // A declared 100 is cut to 56, 20 stays 20 and yields a prefix, and a size too small for the
    // size field itself leaves the record untouched.
    if (n >= filterInfoSize)
        n = filterInfoSize;
    else if (n < sizeof info->infoSize)
        return;
    // Probes just the n bytes to be written, as a shorter record may end there.
    if (platform::isBadWritePtr(info, n))
        return;
    OrvoFilterInfo full{};
    static_assert(sizeof full == filterInfoSize);
    full.infoSize = n;
    full.lowestVersion = ORVO_LOWEST_VERSION;
    full.highestVersion = ORVO_HIGHEST_VERSION;
    full.infoCode = filterInfoCode;
    full.formatCode = filterFormatCode;
    std::memcpy(info, &full, n);
}

ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Import(intptr_t, intptr_t, const void *, OrvoGlobalHandle *,
                                                     intptr_t, intptr_t) {
    return ORVO_ERR_FAILURE;
}

ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Export(OrvoGlobalHandle styleData, OrvoFileHandle, OrvoGlobalHandle *,
                                                     void *, uint32_t *) {
    // The handle is tested for null, never locked.
    return styleData ? ORVO_ERR_FAILURE : ORVO_ERR_BAD_INPUT;
}

} // extern "C"
