/*
 * Assembles one HTML page as a string from two style sheets and a list of style names. Each name
 * is asked of sampleFor, and the answer lands either among the samples, as a chain of elements, or
 * among the unshowable styles with a reason. These lists, both sheets and the compared properties
 * travel as one JSON block inside the page, and the page's own script parses that block, builds
 * the samples and does the comparing. So the JSON member names and the element ids written here
 * are a contract with previewScript, and a change to one side needs the same change to the other.
 */
#include "preview_page.h"

#include <nlohmann/json.hpp>

#include "style_samples.h"

namespace orvotool {

namespace {

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b&c
// becomes a&lt;b&amp;c. Bytes of a multi-byte UTF-8 character match none of the cases and pass
// through unchanged.
std::string escapeHtml(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// JSON that may stand inside a <script> element: no "<" can open "</script>"
// or "<!--" there. Outside strings JSON holds no "<", so every one is in a
// string, where \u003c means the same.
std::string scriptSafeJson(const nlohmann::json &value) {
    // The replace handler turns invalid UTF-8 into U+FFFD. With the library's default handler dump
    // would throw on such a byte, and one bad byte in a sheet or a name would cost the whole page.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

// Gives the chain from the outermost element to the innermost. The script nests the elements in
// this order and reads the computed values from the last one; it takes an empty tag for a div and
// sets no id when the id is empty.
nlohmann::json chainJson(const SampleChain &chain) {
    nlohmann::json elements = nlohmann::json::array();
    for (const auto &e : chain) elements.push_back({{"tag", e.tag}, {"classes", e.classes}, {"id", e.id}});
    return elements;
}

} // namespace

// The names must be spelled as getPropertyValue expects them, because the script passes them on
// unchanged. Their order is the order in which a style's differences are listed, while the table
// of most lost properties is sorted by losses and then by name. The script recognises colours by
// the ending "color" and the sides of a border by the form border-side-style or border-side-color,
// so a new entry is compared by the rule its name matches.
const std::vector<std::string> &comparedProperties() {
    static const std::vector<std::string> properties = {
        "font-family", "font-size", "font-weight", "font-style",
        "color", "background-color",
        "text-decoration-line", "text-transform", "text-align", "text-indent", "line-height",
        "margin-top", "margin-right", "margin-bottom", "margin-left",
        "padding-top", "padding-right", "padding-bottom", "padding-left",
        "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
        "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
        "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
        "vertical-align", "white-space",
        "list-style-type", "list-style-position",
        "page-break-before", "page-break-after", "page-break-inside",
    };
    return properties;
}

std::string previewPage(const PreviewSheets &sheets) {
    nlohmann::json samples = nlohmann::json::array();
    nlohmann::json unshowable = nlohmann::json::array();
    for (const auto &name : sheets.styleNames) {
        // Kept in a local variable because get_if returns a pointer into it, which must stay valid
        // while the chain is turned into JSON.
        auto sample = sampleFor(name);
        if (const auto *chain = std::get_if<SampleChain>(&sample))
            samples.push_back({{"name", name}, {"chain", chainJson(*chain)}});
        else
            unshowable.push_back({{"name", name}, {"reason", std::get<Unshowable>(sample).reason}});
    }
    // The script reads these members by exactly these names. The result id is sent along too, so
    // that the script gives its output element the same id that the C++ side knows as
    // previewResultId.
    const nlohmann::json data = {
        {"title", sheets.title},
        {"original", sheets.originalCss},
        {"roundTrip", sheets.roundTripCss},
        {"properties", comparedProperties()},
        {"samples", samples},
        {"unshowable", unshowable},
        {"resultId", previewResultId},
    };

    std::string page;
    // Room for both sheets plus the fixed markup, style and script. It only saves reallocations;
    // the page may grow past it, for instance through JSON escapes.
    page.reserve(sheets.originalCss.size() + sheets.roundTripCss.size() + 16384);
    // The charset stands first because browsers look for it only within the first 1024 bytes. The
    // policy that follows governs only what comes after it in the document, so it has to stay
    // ahead of the style and script elements.
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The sheets may name images and fonts anywhere; the page loads nothing
    // but itself.
    page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:; font-src data:\">\n";
    page += "<title>orvocss preview: " + escapeHtml(sheets.title) + "</title>\n";
    page += "<style>\n";
    page += previewPageStyle;
    page += "</style>\n</head>\n<body>\n";
    page += "<header>\n<h1>" + escapeHtml(sheets.title) + ": the original sheet and its round trip</h1>\n";
    // The script replaces this sentence with the fidelity figure, so it stays visible only where
    // the script does not run to that point. The div beside it stays empty when no property is
    // lost.
    page += "<p id=\"figure\">The comparison needs JavaScript.</p>\n<div id=\"most-lost\"></div>\n";
    page += "<p class=\"note\">A pair is a sample element and a property that the original sheet sets "
            "visibly (its computed value differs from the element without any sheet); it is kept when the "
            "round trip gives the same computed value (lengths within 0.5px, colours as RGB). A font family "
            "is judged by the face it renders, not by its list of names: two families are the same when a "
            "canvas measures the same widths for a few test strings in both (at one size, in the original's "
            "weight and style), so the result depends on the fonts installed where the page is opened; the "
            "differences show the computed lists.</p>\n</header>\n";
    page += "<main id=\"pairs\"></main>\n<section id=\"unshowable\"></section>\n";
    // The data block and the containers above must precede the script, which runs as soon as it is
    // parsed and looks them up by id straight away. The type application/json keeps the browser
    // from executing the block.
    page += "<script type=\"application/json\" id=\"orvocss-data\">" + scriptSafeJson(data) + "</script>\n";
    page += "<script>\n";
    page += previewScript;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

} // namespace orvotool
