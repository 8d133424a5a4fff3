/* orvocss lowering: today's CSS rewritten into the dialect that the orvocss
 * filter reads, keeping what a browser shows, before a host hands the text
 * to Orvo_Import. A separate library (orvocss_lower), not part of the
 * filter's DLL.
 *
 *   OrvoLowerOptions options;
 *   Orvo_LowerDefaults(&options);             screen, 1280 x 800, 16px
 *   OrvoLowerResult *result = NULL;
 *   if (Orvo_Lower(css, size, &options, &result) == ORVO_LOWER_OK) {
 *       size_t n;
 *       const char *lowered = Orvo_LowerText(result, &n);   UTF-8, n bytes
 *       ... Orvo_LowerDropCount / Orvo_LowerDropAt: what was dropped, why
 *       Orvo_LowerFree(result);
 *   }
 *
 * The input is UTF-8 (a byte-order mark is skipped; malformed sequences and
 * NUL become U+FFFD); every input gives a result. Calls keep no state and
 * may run on several threads at once. Valid C and C++. */
#ifndef ORVOCSS_LOWER_H
#define ORVOCSS_LOWER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  if defined(ORVOCSS_LOWER_BUILDING)
#    define ORVOCSS_LOWER_API __declspec(dllexport)
#  else
#    define ORVOCSS_LOWER_API __declspec(dllimport)
#  endif
#else
#  define ORVOCSS_LOWER_API __attribute__((visibility("default")))
#endif

enum {
    ORVO_LOWER_OK = 0,
    ORVO_LOWER_BAD_ARGUMENT = 1, /* a null pointer, or options out of range */
    ORVO_LOWER_NO_MEMORY = 3
};

enum { ORVO_LOWER_SCREEN = 0, ORVO_LOWER_PRINT = 1 };

typedef struct OrvoLowerOptions {
    uint32_t structSize;   /* sizeof(OrvoLowerOptions) */
    int32_t medium;        /* ORVO_LOWER_SCREEN or ORVO_LOWER_PRINT, for @media */
    double viewportWidth;  /* px, for @media, vw, vh, vmin, vmax; > 0 */
    double viewportHeight; /* px; > 0 */
    double rootFontSize;   /* px: the browser's default, before the sheet's html rule; > 0 */
} OrvoLowerOptions;

typedef struct OrvoLowerDrop {
    uint32_t line;      /* 1-based line in the input */
    const char *item;   /* what was dropped (UTF-8, may be empty); valid until Orvo_LowerFree */
    const char *reason; /* why (UTF-8) */
} OrvoLowerDrop;

typedef struct OrvoLowerResult OrvoLowerResult;

ORVOCSS_LOWER_API void Orvo_LowerDefaults(OrvoLowerOptions *options);

/* options may be NULL for the defaults. On success *result owns the lowered
 * text and the list of drops; on failure *result is NULL. */
ORVOCSS_LOWER_API int Orvo_Lower(const char *css, size_t size, const OrvoLowerOptions *options,
                                 OrvoLowerResult **result);

/* The lowered text, zero-terminated; *size (when not NULL) gets its length. */
ORVOCSS_LOWER_API const char *Orvo_LowerText(const OrvoLowerResult *result, size_t *size);

ORVOCSS_LOWER_API size_t Orvo_LowerDropCount(const OrvoLowerResult *result);

/* ORVO_LOWER_BAD_ARGUMENT for an index past the end. */
ORVOCSS_LOWER_API int Orvo_LowerDropAt(const OrvoLowerResult *result, size_t index, OrvoLowerDrop *drop);

ORVOCSS_LOWER_API void Orvo_LowerFree(OrvoLowerResult *result);

#ifdef __cplusplus
}
#endif

#endif
