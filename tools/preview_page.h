#pragma once
// The preview page: one self-contained HTML file that shows every style that
// a sample element can show twice, styled by the original sheet and by the
// sheet that comes back from the round trip, and compares their computed
// values in the page's own script. The page needs no network and no other
// file; the script writes its findings as JSON into the element with the id
// `previewResultId`, which `orvocss fidelity` reads back from the browser.
#include <string>
#include <vector>

namespace orvotool {

inline constexpr const char *previewResultId = "orvocss-result";

struct PreviewSheets {
    std::string title;                   // the style sheet's file name
    std::string originalCss;             // UTF-8
    std::string roundTripCss;            // UTF-8
    std::vector<std::string> styleNames; // the imported styles' names, UTF-8, in record order
};

std::string previewPage(const PreviewSheets &sheets);

// The computed properties the page compares: those a style record can carry.
const std::vector<std::string> &comparedProperties();

// The page's script and style sheet (preview_script.cpp).
extern const char *const previewScript;
extern const char *const previewPageStyle;

} // namespace orvotool
