#pragma once
// Writes rules as CSS text into the export's TextBuffer, piece by piece: the
// selector and " {", then for each declaration a line introduced by CR LF and
// a tab ("name: value;", a font family between apostrophes, or quotation
// marks when it holds an apostrophe), then CR LF, "}"
// and CR LF. After each rule the buffer is flushed when enough text waits.
#include <string_view>

#include "export/export_mapping.h"
#include "filter/io/text_buffer.h"
#include "model/keywords.h"
#include "model/model_factory.h"

namespace orvo {

// One rule at a time. The rule is opened (its selector written) explicitly or
// by its first declaration, so a style without declarations writes nothing.
class RuleWriter final : public DeclarationSink {
public:
    RuleWriter(TextBuffer &out, std::string_view selector) : out_(out), selector_(selector) {}

    void open();
    // A declaration from the mapping: its value as a declaration made of it keeps it.
    void declare(PropertyId property, std::string_view value) override {
        writeDeclaration(property, declarationValue(value));
    }
    // A declaration whose value is written as it is.
    void writeDeclaration(PropertyId property, std::string_view value);
    // Closes an opened rule and flushes the buffer when enough text waits.
    void close();

private:
    TextBuffer &out_;
    std::string_view selector_;
    bool opened_ = false;
};

} // namespace orvo
