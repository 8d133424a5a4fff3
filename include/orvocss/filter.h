/* orvocss: a style-sheet filter between a word processor's style records and CSS.
 *
 * The library exports three functions, by name and by ordinal:
 *   Orvo_Import    @5  CSS text -> a new StyleListBlock of style records
 *   Orvo_Export    @6  the host's StyleDataBlock -> CSS text (file or memory)
 *   GetFilterInfo  @7  the range of host format versions accepted
 *
 * Blocks travel as movable global memory handles (HGLOBAL on Windows). The
 * layouts of the blocks are described in <orvocss/records.h>.
 *
 * Valid C and C++. */
#ifndef ORVOCSS_FILTER_H
#define ORVOCSS_FILTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  if defined(ORVOCSS_BUILDING)
#    define ORVOCSS_API __declspec(dllexport)
#  else
#    define ORVOCSS_API __declspec(dllimport)
#  endif
#  define ORVOCSS_CALL __stdcall
#else
#  define ORVOCSS_API __attribute__((visibility("default")))
#  define ORVOCSS_CALL
#endif

/* A movable global memory handle (HGLOBAL) and a file handle (HANDLE). */
typedef void *OrvoGlobalHandle;
typedef void *OrvoFileHandle;

/* Result of Orvo_Import and Orvo_Export. */
typedef int16_t OrvoFilterError;

#define ORVO_OK                   0  /* success */
#define ORVO_ERR_BAD_INPUT        1  /* malformed block or unreadable text */
#define ORVO_ERR_OUT_OF_MEMORY    3  /* a global memory block could not be allocated, grown or locked */
#define ORVO_ERR_WRITE            5  /* file output failed, or no place to put memory output */
#define ORVO_ERR_FAILURE          9  /* bad pointer, no style rules, or any other failure */
#define ORVO_ERR_VERSION_TOO_NEW 10  /* host format version above the highest accepted */
#define ORVO_ERR_BAD_STYLE_NAME  11  /* a style name holds one of the characters # { } / @ \ */

/* Pass as outputFile to ask Orvo_Export for memory output (INVALID_HANDLE_VALUE). */
#define ORVO_MEMORY_OUTPUT ((OrvoFileHandle)(intptr_t)-1)

#define ORVO_LOWEST_VERSION  900
#define ORVO_HIGHEST_VERSION 1510

/* Filled by GetFilterInfo; at most 56 bytes, little-endian. */
typedef struct OrvoFilterInfo {
    uint32_t infoSize;        /* in: size of the caller's record; out: bytes written (at most 56) */
    uint32_t lowestVersion;   /* 900 */
    uint32_t highestVersion;  /* 1510 */
    uint32_t infoCode;        /* 1 */
    uint8_t  reserved1[6];
    uint16_t formatCode;      /* 47 */
    uint8_t  reserved2[32];
} OrvoFilterInfo;

/* Parses zero-terminated CSS text (8-bit ANSI, or UTF-16 with a byte-order
 * mark) and, on success, stores a new StyleListBlock in *styleDataOut; the
 * caller frees it with GlobalFree. The reserved arguments are not used. */
ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Import(intptr_t reserved1, intptr_t reserved2,
                                                     const void *cssText,
                                                     OrvoGlobalHandle *styleDataOut,
                                                     intptr_t reserved5, intptr_t reserved6);

/* Writes the styles of a StyleDataBlock as CSS: to outputFile at its current
 * position (the file is cut there first), or, with ORVO_MEMORY_OUTPUT, into a
 * new zero-terminated block stored in *textOut. *byteCountOut (optional)
 * receives the number of text bytes. */
ORVOCSS_API OrvoFilterError ORVOCSS_CALL Orvo_Export(OrvoGlobalHandle styleData,
                                                     OrvoFileHandle outputFile,
                                                     OrvoGlobalHandle *textOut,
                                                     void *reservedArea,
                                                     uint32_t *byteCountOut);

/* Fills up to info->infoSize bytes (at most 56) of *info. */
ORVOCSS_API void ORVOCSS_CALL GetFilterInfo(OrvoFilterInfo *info);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVOCSS_FILTER_H */
