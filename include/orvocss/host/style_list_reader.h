#pragma once
// Reads the StyleListBlock an import returns into plain structures, checking
// every size against the bytes it has: a malformed block is reported with a
// std::runtime_error that says what is wrong and where. For hosts in C++
// (link orvocss::host):
//
//   HGLOBAL list = nullptr;
//   if (Orvo_Import(0, 0, css, &list, 0, 0) == ORVO_OK) {
//       for (const auto &style : orvo::host::StyleListReader::parse(list).styles) ...
//       GlobalFree(list);
//   }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <orvocss/records.h>

#include <orvocss/win32_api.h>

namespace orvo::host {

struct ListedAttribute {
    std::uint32_t offset = 0; // from the start of its record
    OrvoAttributeRecord head{};
    std::optional<std::int32_t> amount;             // 24-byte measure records
    std::optional<OrvoTableCellExtension> tableCell; // 52-byte display records
};

struct ListedStyle {
    std::uint32_t offset = 0; // from the start of the block
    OrvoStyleRecordHeader header{};
    std::u16string name;
    std::vector<ListedAttribute> attributes;
};

struct StyleList {
    OrvoStyleListHeader header{};
    std::vector<ListedStyle> styles;
    std::size_t blockSize = 0;
    bool zeroPastUsedSize = true; // every byte after usedSize is zero
};

class StyleListReader {
public:
    static StyleList parse(const std::uint8_t *bytes, std::size_t size);
    // The same checks, handing the records to visitor one at a time instead
    // of keeping them (for a large list: memory for one record); returns the
    // list header. Every record is checked before the first is handed on.
    static OrvoStyleListHeader visit(const std::uint8_t *bytes, std::size_t size,
                                     const std::function<void(const ListedStyle &)> &visitor);
    static StyleList parse(const std::vector<std::uint8_t> &bytes) { return parse(bytes.data(), bytes.size()); }
    // Locks the block, reads it and unlocks it again.
    static StyleList parse(HGLOBAL block);
};

// UTF-16 to ASCII for messages and test names ('?' for anything else).
std::string asciiName(const std::u16string &name);

} // namespace orvo::host
