// Imports one rule through the installed library, as a host would: the CSS
// in, a StyleListBlock out, read with the layouts of <orvocss/records.h>.
#include <cstdio>
#include <cstring>

#include <orvocss/filter.h>
#include <orvocss/records.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <orvocss/win32_api.h>
#endif

int main() {
    OrvoFilterInfo info{};
    info.infoSize = sizeof info;
    GetFilterInfo(&info);

    HGLOBAL block = nullptr;
    OrvoFilterError code = Orvo_Import(0, 0, "p { color: red }", &block, 0, 0);
    if (code != ORVO_OK) {
        std::printf("Orvo_Import failed with %d\n", code);
        return 1;
    }
    OrvoStyleListHeader list;
    OrvoStyleRecordHeader record;
    const void *bytes = GlobalLock(block);
    std::memcpy(&list, bytes, sizeof list);
    std::memcpy(&record, static_cast<const char *>(bytes) + ORVO_LIST_HEADER_SIZE, sizeof record);
    GlobalUnlock(block);
    GlobalFree(block);
    std::printf("versions %u to %u; %u record, textColor 0x%06X\n", static_cast<unsigned>(info.lowestVersion),
                static_cast<unsigned>(info.highestVersion), static_cast<unsigned>(list.recordCount),
                static_cast<unsigned>(record.textColor));
    return 0;
}
