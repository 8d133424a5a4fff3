// CSS -> records -> host block -> CSS -> records. The first import's records
// are wrapped in a StyleDataBlock and exported to memory; the text is
// imported again. Wherever the export wrote a declaration for a field, the
// second import must give that field the value the first import gave it.
//
// Fields the export writes lossily or only through another property are not
// compared: kinds (no "display" is written), borders (written with padding,
// which makes the second import a table-cell style), anything of a style the
// second import reads as table-like, and box attribute records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "support/export_text.h"
#include "support/filter_calls.h"
#include "support/host_blocks.h"
#include "support/style_list_check.h"

using namespace orvo::rel;

namespace {

bool isTableLike(const DecodedRecord &r) {
    return r.attributes.size() >= 4 && get32(r.attributes.data()) == ORVO_TABLE_DISPLAY_SIZE;
}

void compare(const DecodedRecord &a, const DecodedRecord &b, const std::set<std::string> &written,
             const std::string &selector) {
    const OrvoStyleRecordHeader &x = a.header, &y = b.header;
    auto has = [&](const char *p) { return written.count(p) != 0; };
#define SAME(field, cond)                                                                           \
    FUZZ_CHECK(!(cond) || x.field == y.field, "style '%s': " #field " %lld then %lld", selector.c_str(), \
               static_cast<long long>(x.field), static_cast<long long>(y.field))
    bool paragraph = x.styleKind == ORVO_KIND_PARAGRAPH;
    // An imported style without list properties keeps listType 0 (its valid
    // bit clear), which the export, reading no valid bits, writes as a disc
    // bullet; the second import then makes it a list with list indents. Only
    // a list the first import set is compared, and the indents only without
    // such a phantom list.
    bool phantomList = has("list-style-type") && x.listType == 0;
    bool plainBox = !isTableLike(b);
    if (paragraph) {
        FUZZ_CHECK(has("text-align"), "paragraph style '%s' without text-align", selector.c_str());
        FUZZ_CHECK((x.paragraphFlags & 0xC019) == (y.paragraphFlags & 0xC019),
                   "style '%s': paragraphFlags %#x then %#x", selector.c_str(), x.paragraphFlags, y.paragraphFlags);
        if (x.paragraphFlags & 0xE0)
            FUZZ_CHECK((x.paragraphFlags & 0xE0) == (y.paragraphFlags & 0xE0), "style '%s': widow bits %#x then %#x",
                       selector.c_str(), x.paragraphFlags, y.paragraphFlags);
    }
    // A margin past the 16-bit range comes back negative from the first
    // import; the export writes it so, and the second import ignores a
    // negative margin. Only margins the first import stored as 0 or more
    // make the trip.
    SAME(spaceBefore, has("margin") && plainBox && x.spaceBefore >= 0);
    SAME(rightIndent, has("margin") && plainBox && x.rightIndent >= 0);
    SAME(spaceAfter, has("margin") && plainBox && x.spaceAfter >= 0);
    SAME(leftIndent, has("margin") && plainBox && !phantomList && x.leftIndent >= 0);
    SAME(firstLineIndent, has("text-indent") && plainBox && !phantomList);
    SAME(lineSpacing, has("line-height"));
    SAME(listType, has("list-style-type") && !phantomList);
    SAME(bulletChar, has("list-style-type") && x.listType == ORVO_LIST_BULLET);
    // The export writes a face name between single quotes without escaping:
    // a name holding a quote does not come back whole. Blanks around a name
    // (a name cut at 32 bytes may end in one) are dropped by the parser.
    auto face = [](const char (&name)[32]) {
        std::string f(name, strnlen(name, sizeof name));
        std::size_t end = f.find_last_not_of(" \t\n\v\f\r");
        f.resize(end == std::string::npos ? 0 : end + 1);
        return f.substr(std::min(f.find_first_not_of(' '), f.size()));
    };
    bool quotedFace = face(x.fontName).find_first_of("'\"") != std::string::npos;
    if (has("font-family") && !quotedFace)
        FUZZ_CHECK(face(x.fontName) == face(y.fontName), "style '%s': font name '%s' then '%s'", selector.c_str(),
                   face(x.fontName).c_str(), face(y.fontName).c_str());
    SAME(fontSize, has("font-size"));
    SAME(fontWeight, has("font-weight"));
    SAME(italic, has("font-style"));
    SAME(underline, has("text-decoration") || paragraph);
    SAME(strikeout, has("text-decoration") || paragraph);
    SAME(textColor, has("color"));
    SAME(backColor, has("background-color"));
#undef SAME
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::uint8_t> css(data, data + size);
    css.push_back(0);
    if (css[0] == 0xFF || css[0] == 0xFE) return 0; // 8-bit text only
    ImportResult first = importText(css.data());
    if (first.code != 0) return 0;
    std::vector<DecodedRecord> records = decodeStyleList(first.block.data(), first.block.size());

    std::vector<std::uint8_t> block = blockFromStyleList(first.block.data(), first.block.size());
    ExportResult text = exportMemory(block.data(), block.size());
    FUZZ_CHECK(text.code == 0 || text.code == 11, "export of imported records gave %d", text.code);
    if (text.code != 0) return 0;
    if (std::getenv("ORVO_FUZZ_VERBOSE")) std::fprintf(stderr, "exported:\n%s\n", text.text.c_str());
    std::vector<ExportedRule> rules = splitExportText(text.text);
    FUZZ_CHECK(!rules.empty() || text.text.empty(), "export text that is not rules");

    // CSS whose first style name starts with the characters 0xFF 0xFE (or
    // 0xFE 0xFF) reads as UTF-16 behind a byte-order mark: a second import
    // cannot take it back as 8-bit text, as the first one refused it.
    if (text.text.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(text.text[0]), b1 = static_cast<unsigned char>(text.text[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            return 0;
    }
    std::vector<std::uint8_t> again = terminated(text.text);
    ImportResult second = importText(again.data());
    if (rules.empty()) {
        FUZZ_CHECK(second.code == 1, "import of empty text gave %d", second.code);
        return 0;
    }
    FUZZ_CHECK(second.code == 0, "import of exported text gave %d", second.code);
    std::map<std::string, const DecodedRecord *> byName;
    std::vector<DecodedRecord> reread = decodeStyleList(second.block.data(), second.block.size());
    for (const DecodedRecord &r : reread) byName.emplace(ansiName(r.name), &r);

    // A selector that two first-import names map to (a b and a_b) is merged
    // by the second import; such names are not compared.
    std::map<std::string, int> selectorUses;
    std::map<std::string, const DecodedRecord *> firstBySelector;
    bool normalSeen = false;
    for (const DecodedRecord &r : records) {
        if (r.header.styleKind != ORVO_KIND_PARAGRAPH && r.header.styleKind != ORVO_KIND_CHARACTER) continue;
        if (r.name.empty()) continue;
        std::string name = ansiName(r.name);
        std::string upper = name;
        for (char &c : upper) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (!normalSeen && upper == "[NORMAL]") {
            normalSeen = true;
            continue;
        }
        std::string selector = name;
        for (char &c : selector) if (c == ' ') c = '_';
        // The scanner drops the comment markers "<!--" and "-->" wherever they
        // stand, and the export writes them in a selector unchanged (".a-- > .b"
        // is imported as the style ".a-->.b"): such a style comes back under
        // another name, so it is not compared.
        if (selector.find("-->") != std::string::npos || selector.find("<!--") != std::string::npos) {
            selectorUses[selector] += 2;
            std::string stripped = selector; // and the name it comes back under
            for (const char *marker : {"<!--", "-->"})
                for (std::size_t at; (at = stripped.find(marker)) != std::string::npos;) stripped.erase(at, std::strlen(marker));
            selectorUses[stripped] += 2;
        }
        ++selectorUses[selector];
        firstBySelector[selector] = &r;
    }
    for (const ExportedRule &rule : rules) {
        auto first = firstBySelector.find(rule.selector);
        FUZZ_CHECK(first != firstBySelector.end(), "exported rule '%s' of no style", rule.selector.c_str());
        if (selectorUses[rule.selector] != 1) continue;
        auto match = byName.find(rule.selector);
        FUZZ_CHECK(match != byName.end(), "exported rule '%s' not imported again", rule.selector.c_str());
        compare(*first->second, *match->second, rule.properties, rule.selector);
    }
    return 0;
}
