/*
 * Turns the FilterError code of a failed import or export into one finished message: the file
 * name, the cause and the code in brackets. The two message builders handle the codes whose
 * meaning depends on their own operation and pass the rest to commonMessage. The import side picks
 * its wording from facts the caller has gathered. The export side looks into the block itself,
 * reading the version from its first bytes and, for a bad style name, reading its records to name
 * the style and character.
 */
#include "error_messages.h"

#include <cstring>

#include <orvocss/filter.h>

#include "host_block.h"
#include "text_encoding.h"

namespace orvotool {

namespace {

std::string withCode(std::string text, int code) { return text + " (FilterError " + std::to_string(code) + ")"; }

std::string prefixed(std::string_view fileName) { return std::string(fileName) + ": "; }

bool isDefaultStyleName(const std::u16string &name) {
    constexpr std::u16string_view marker = u"[NORMAL]";
    if (name.size() != marker.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t u = name[i];
        // Only a to z are folded, so "[Normal]" matches too and the result does not depend on a
        // locale.
        if (u >= u'a' && u <= u'z') u = static_cast<char16_t>(u - u'a' + u'A');
        if (u != marker[i]) return false;
    }
    return true;
}

// Wording for codes that mean the same in both directions. A code without a case ends in the
// default, where the number added by withCode still tells it apart.
std::string commonMessage(int code) {
    switch (code) {
    case ORVO_ERR_OUT_OF_MEMORY: return "out of memory: the filter could not allocate, grow or lock a global memory block";
    case ORVO_ERR_WRITE: return "the filter could not write the CSS text";
    default: return "the filter failed with an unknown code";
    }
}

} // namespace

// Scans in table order and stops at the first hit. The position counts skipped entries too: with
// one nameless entry ahead of the offender it is 2, and styles[position - 1] is the offender.
BadName findBadStyleName(const std::vector<StyleEntry> &styles) {
    bool defaultFound = false;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const StyleEntry &s = styles[i];
        if (s.name.empty() || (s.header.styleKind != ORVO_KIND_PARAGRAPH && s.header.styleKind != ORVO_KIND_CHARACTER))
            continue;
        if (!defaultFound && isDefaultStyleName(s.name)) {
            defaultFound = true;
            continue;
        }
        // In a\#b the backslash takes the # with it, so the name passes; in a\\#b the first
        // backslash takes the second and the # is reported. A backslash at the very end has
        // nothing to escape and is accepted.
        for (std::size_t at = 0; at < s.name.size(); ++at) {
            if (s.name[at] == u'\\' && at + 1 < s.name.size() && s.name[at + 1] != u'{' && s.name[at + 1] != u'}')
                ++at; // escapes the character after it; braces fail even escaped
            else if (forbiddenNameCharacters.find(s.name[at]) != std::u16string_view::npos)
                return {i + 1, s.name[at]};
        }
    }
    return {};
}

// Empty text also yields true, since no character speaks against it.
bool holdsOnlyComments(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.substr(i, 2) == "/*") {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return true; // the comment runs to the end
            i = end + 2;
        } else if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n' || text[i] == '\f') {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

std::string importErrorMessage(int code, std::string_view fileName, ImportFacts facts) {
    switch (code) {
    case ORVO_ERR_BAD_INPUT:
        if (facts.empty) return withCode(prefixed(fileName) + "the style sheet is empty", code);
        return withCode(prefixed(fileName) + "the filter could not read the text (it could not be converted to the ANSI code page)", code);
    case ORVO_ERR_FAILURE:
        // Tested before explained, so a text of comments alone gets this reason whether or not a
        // report was printed.
        if (facts.onlyComments)
            return withCode(prefixed(fileName) + "the style sheet holds nothing but comments and blanks, so no rule", code);
        if (facts.explained)
            return withCode(prefixed(fileName) + "no style rule that the filter can use (what was dropped is listed above)", code);
        return withCode(prefixed(fileName) + "no style rule that the filter can use (run `orvocss import --explain " +
                            std::string(fileName) + "` to see what was dropped)",
                        code);
    default:
        return withCode(prefixed(fileName) + commonMessage(code), code);
    }
}

std::string exportErrorMessage(int code, std::string_view fileName, const std::vector<std::uint8_t> &block) {
    // Stays 0 when the block cannot hold two bytes. The copy takes the bytes in the host's order
    // and needs no alignment.
    std::uint16_t version = 0;
    if (block.size() >= 2) std::memcpy(&version, block.data(), 2);
    switch (code) {
    case ORVO_ERR_BAD_INPUT:
        // The version is blamed only from 15 bytes up; a shorter block gets the malformed wording,
        // whatever its first two bytes say.
        if (block.size() > 14 && version < ORVO_LOWEST_VERSION)
            return withCode(prefixed(fileName) + "the style data has format version " + std::to_string(version) +
                                ", older than the oldest this filter reads (" + std::to_string(ORVO_LOWEST_VERSION) + ")",
                            code);
        return withCode(prefixed(fileName) + "the style data block is malformed (too short, no sections, a section that is "
                                             "not a style table, or sizes that reach past its end)",
                        code);
    case ORVO_ERR_VERSION_TOO_NEW:
        return withCode(prefixed(fileName) + "the style data has format version " + std::to_string(version) +
                            ", newer than the newest this filter reads (" + std::to_string(ORVO_HIGHEST_VERSION) + ")",
                        code);
    case ORVO_ERR_BAD_STYLE_NAME: {
        std::vector<StyleEntry> styles;
        try {
            // If reading throws, styles stays empty, the search below returns position 0 and the
            // general wording is used, so the user still hears of the export's failure and not of
            // this second one.
            styles = readHostBlock(block);
        } catch (const std::exception &) {
        }
        BadName bad = findBadStyleName(styles);
        if (bad.position == 0)
            return withCode(prefixed(fileName) + "a style name holds one of the characters # { } / @ without a \\ before it, which cannot stand in a CSS selector", code);
        // The forbidden characters are all ASCII, so one UTF-16 unit is a whole character and
        // converts by itself.
        return withCode(prefixed(fileName) + "style \"" + utf16ToUtf8(styles[bad.position - 1].name) + "\" (style " +
                            std::to_string(bad.position) + " of the table) holds the character \"" +
                            utf16ToUtf8(std::u16string(1, bad.character)) +
                            "\", which cannot stand in a CSS selector; rename the style (none of # / @ may appear unless a \\ escapes it, nor { })",
                        code);
    }
    case ORVO_ERR_FAILURE:
        return withCode(prefixed(fileName) + "the filter failed (an internal failure such as exhausted memory)", code);
    default:
        return withCode(prefixed(fileName) + commonMessage(code), code);
    }
}

} // namespace orvotool
