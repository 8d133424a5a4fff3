// Imports one rule through the installed library, as a host would: the CSS
// of today lowered first (<orvocss/lower.h>), then the filter's CSS in, a
// StyleListBlock out, read with the layouts of <orvocss/records.h>.
#include <cstdio>
#include <cstring>

#include <orvocss/filter.h>
#include <orvocss/lower.h>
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

    const char today[] = "p { & { color: rgb(255 0 0 / 100%) } }";
    OrvoLowerResult *lowered = nullptr;
    if (Orvo_Lower(today, sizeof today - 1, nullptr, &lowered) != ORVO_LOWER_OK) {
        std::printf("Orvo_Lower failed\n");
        return 1;
    }
    HGLOBAL block = nullptr;
    OrvoFilterError code = Orvo_Import(0, 0, Orvo_LowerText(lowered, nullptr), &block, 0, 0);
    Orvo_LowerFree(lowered);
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
