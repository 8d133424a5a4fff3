/* A host in C on the installed package's C interface: it imports one rule
 * and reads the record through the Win32 names of <orvocss/win32_api.h>. */
#include <stdio.h>
#include <string.h>

#include <orvocss/error_text.h>
#include <orvocss/filter.h>
#include <orvocss/records.h>
#include <orvocss/win32_api.h>

int main(void) {
    HGLOBAL list = NULL;
    OrvoFilterError code = Orvo_Import(0, 0, "p { color: red }", &list, 0, 0);
    OrvoStyleListHeader header;
    OrvoStyleRecordHeader record;
    const unsigned char *bytes;
    if (code != ORVO_OK) {
        printf("Orvo_Import failed: %s\n", orvoErrorText(code));
        return 1;
    }
    bytes = (const unsigned char *)GlobalLock(list);
    memcpy(&header, bytes, sizeof header);
    memcpy(&record, bytes + ORVO_LIST_HEADER_SIZE, sizeof record);
    GlobalUnlock(list);
    GlobalFree(list);
    printf("C: %u record, textColor 0x%06X; %s\n", (unsigned)header.recordCount, (unsigned)record.textColor,
           orvoErrorText(ORVO_ERR_BAD_STYLE_NAME));
    return 0;
}
