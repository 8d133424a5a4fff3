#include "export/css_writer.h"

namespace orvo {
namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

} // namespace

std::string_view declarationValue(std::string_view text) {
    if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
        return text.size() == 1 ? text.substr(1) : text.substr(1, text.size() - 2); // never a null view
    return text;
}

void RuleWriter::open() {
    out_.append(selector_);
    out_.append(" {");
    opened_ = true;
}

void RuleWriter::writeDeclaration(PropertyId property, std::string_view value) {
    if (!opened_)
        open();
    const char *name = propertyNameOf(property);
    out_.append("\r\n\t");
    out_.append(name ? name : "");
    if (property == PropertyId::FontFamily) {
        out_.append(": '");
        out_.append(value);
        out_.append("';");
    } else {
        out_.append(": ");
        out_.append(value);
        out_.append(";");
    }
}

void RuleWriter::close() {
    if (!opened_)
        return;
    out_.append("\r\n}\r\n");
    out_.ruleDone();
    opened_ = false;
}

} // namespace orvo
