/* What a FilterError means, in a short English text for a host's messages
 * and logs. Inline in this header: the library itself exports nothing but
 * its three functions. Valid C and C++.
 *
 *   OrvoFilterError code = Orvo_Import(...);
 *   if (code != ORVO_OK) fprintf(stderr, "import failed: %s\n", orvoErrorText(code)); */
#ifndef ORVOCSS_ERROR_TEXT_H
#define ORVOCSS_ERROR_TEXT_H

#include <orvocss/filter.h>

static inline const char *orvoErrorText(OrvoFilterError code) {
    switch (code) {
    case ORVO_OK: return "success";
    case ORVO_ERR_BAD_INPUT:
        return "bad input: an empty style sheet, text that cannot be read, or a malformed or too old style data block";
    case ORVO_ERR_OUT_OF_MEMORY: return "out of memory: a global memory block could not be allocated, grown or locked";
    case ORVO_ERR_WRITE: return "the CSS text could not be written (file output failed, or no place for memory output)";
    case ORVO_ERR_FAILURE: return "failure: a bad pointer, a style sheet without a usable rule, or another failure";
    case ORVO_ERR_VERSION_TOO_NEW: return "the style data block's format version is newer than the filter reads";
    case ORVO_ERR_BAD_STYLE_NAME: return "a style name holds one of the characters # { } / @ \\, which cannot stand in a selector";
    default: return "unknown FilterError";
    }
}

#endif /* ORVOCSS_ERROR_TEXT_H */
