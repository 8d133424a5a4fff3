// TEMPORARY: stand-ins for subsystems that are built on other branches, so
// that the filter's frame links and runs before they are merged. The build
// compiles each part only while the real source file is absent (see
// CMakeLists.txt); delete this file once all of them have landed.
//
// With these stand-ins the parser adds no rule (a valid text ends with 9, as
// for a style sheet without rules) and the export writes no text.
#include <string_view>

#include "export/export_driver.h"
#include "import/import_driver.h"
#include "model/stylesheet.h"
#include "parser/parser.h"

namespace orvo {

#ifdef ORVOCSS_PENDING_MODEL
Stylesheet::Stylesheet() = default;
Stylesheet::~Stylesheet() = default;
Rule::~Rule() = default;
#endif

#ifdef ORVOCSS_PENDING_PARSER
int parseStyleSheet(std::string_view text, Stylesheet &, ParseObserver *) { return text.empty() ? -1 : 0; }
#endif

#ifdef ORVOCSS_PENDING_IMPORT
std::uint32_t importStyles(Stylesheet &, RecordStagingBuffer &) { return 0; }
#endif

#ifdef ORVOCSS_PENDING_EXPORT
void writeStyleSheet(const BlockView &block, const OrvoStyleDataHeader &header, Stylesheet &, TextBuffer &, int) {
    // Walk the table as the export will, so a malformed block still fails.
    recordOffsets(block, findStyleTable(block, header));
}
#endif

} // namespace orvo
