/* Prints what GetFilterInfo reports; with --check, exits non-zero unless the
 * record is the expected one and an import reads back through the Win32
 * names. Written in C against the public headers, all of which C includes. */
#include <orvocss/error_text.h>
#include <orvocss/filter.h>
#include <orvocss/records.h>
#include <orvocss/version.h>
#include <orvocss/win32_api.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    OrvoFilterInfo info;
    memset(&info, 0xEE, sizeof info);
    info.infoSize = sizeof info;
    GetFilterInfo(&info);
    printf("orvocss filter: host format versions %u to %u (info %u bytes, code %u, format %u)\n",
           (unsigned)info.lowestVersion, (unsigned)info.highestVersion, (unsigned)info.infoSize,
           (unsigned)info.infoCode, (unsigned)info.formatCode);
    if (argc > 1 && strcmp(argv[1], "--check") == 0) {
        int ok = info.infoSize == 56 && info.lowestVersion == ORVO_LOWEST_VERSION &&
                 info.highestVersion == ORVO_HIGHEST_VERSION && info.infoCode == 1 && info.formatCode == 47;
        size_t i;
        for (i = 0; i < sizeof info.reserved1; ++i)
            ok = ok && info.reserved1[i] == 0;
        for (i = 0; i < sizeof info.reserved2; ++i)
            ok = ok && info.reserved2[i] == 0;
        /* Entry points reject missing arguments without touching anything. */
        ok = ok && Orvo_Import(0, 0, "p { color: red }", NULL, 0, 0) == ORVO_ERR_FAILURE;
        ok = ok && Orvo_Export(NULL, ORVO_MEMORY_OUTPUT, NULL, NULL, NULL) == ORVO_ERR_BAD_INPUT;
        ok = ok && sizeof(OrvoStyleRecordHeader) == ORVO_RECORD_HEADER_SIZE;
        ok = ok && strcmp(orvoErrorText(ORVO_OK), "success") == 0 && ORVOCSS_VERSION >= ORVOCSS_MAKE_VERSION(0, 1, 0);
        {
            HGLOBAL list = NULL;
            ok = ok && Orvo_Import(0, 0, "p { color: red }", &list, 0, 0) == ORVO_OK;
            if (list) {
                OrvoStyleListHeader header;
                const void *bytes = GlobalLock(list);
                ok = ok && bytes != NULL;
                if (bytes) {
                    memcpy(&header, bytes, sizeof header);
                    ok = ok && header.recordCount == 1;
                    GlobalUnlock(list);
                }
                GlobalFree(list);
            }
        }
        if (!ok) {
            fprintf(stderr, "unexpected answers from the filter\n");
            return 1;
        }
    }
    return 0;
}
