/*
 * Puts one rule at a time into the TextBuffer as text: the first declaration opens the rule if
 * open() has not run, and close() ends only an opened rule, so one without declarations leaves no
 * text.
 */
#include "export/css_writer.h"

namespace orvo {

void RuleWriter::open() {
    constexpr std::string_view opening = " {";
    if (!out_.appendTogether(selector_, opening)) {
        out_.append(selector_);
        out_.append(opening);
    }
    opened_ = true;
}

void RuleWriter::writeDeclaration(PropertyId property, std::string_view value) {
    if (!opened_)
        open();
    constexpr std::string_view lineStart = "\r\n\t";
    const char *const known = propertyNameOf(property);
    const std::string_view name = known ? known : "";
    // A font family stands between apostrophes, or between quotation marks
    // when it holds an apostrophe, so that it reads back whole.
    const bool quoted = property == PropertyId::FontFamily;
    const bool apostrophe = quoted && value.find('\'') != std::string_view::npos;
    const std::string_view separator = !quoted ? ": " : apostrophe ? ": \"" : ": '";
    const std::string_view end = !quoted ? ";" : apostrophe ? "\";" : "';";
    // The joined call either takes the whole line or returns false; the appends below then write
    // the same pieces in the same order, which relies on a refused call having added nothing.
    if (out_.appendTogether(lineStart, name, separator, value, end))
        return;
    out_.append(lineStart);
    out_.append(name);
    out_.append(separator);
    out_.append(value);
    out_.append(end);
}

void RuleWriter::close() {
    if (!opened_)
        return;
    out_.append("\r\n}\r\n");
    out_.ruleDone();
    opened_ = false;
}

} // namespace orvo
