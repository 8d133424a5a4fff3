/*
 * Builds two test inputs of adjustable size: a CSS text for the import and a block description for
 * the export. The CSS is a fixed style sheet followed by numbered rules, and it depends on nothing
 * but the argument. The block description repeats the records of realisticBlockSpec and stays a
 * spec, so buildBlock still has to turn it into bytes.
 */
#include "sample_css.h"

namespace orvo::rel {

// Rules with a missing value, property name or colon stand between sound ones, so a reader has to
// recover from each to reach the later styles. Every generated rule carries its number in both
// selectors, so no two of them share one.
std::string realisticCss(std::size_t extraRules) {
    std::string css = R"css(@charset "windows-1252";
@import url(print.css) print;
/* Base styles */
body { font-family: Georgia, "Times New Roman", serif; font-size: 12pt; color: #333; background-color: white;
       margin: 0 1in; line-height: 1.4em }
h1, h2, h3 { font-family: 'Helvetica Neue', Arial, sans-serif; font-weight: bold; color: rgb(20, 40, 80);
             page-break-after: avoid; page-break-inside: avoid }
h1 { font-size: 24pt; margin: 18pt 0 6pt 0; page-break-before: always; text-align: center }
h2 { font-size: 150%; margin-top: 12pt; border-bottom: 1px solid #999 }
h3 { font: italic bold 13pt/16pt Arial, sans-serif }
p { text-indent: 1.5em; margin-bottom: 6pt; text-align: justify; widows: 3; orphans: 2 }
p.note { border: 2pt double navy; padding: 4pt 8pt; background-color: #fffbe6; font-size: 0.9em }
p.warning { border-left: thick solid red; padding-left: 6pt; color: ReD; text-decoration: underline }
blockquote { margin-left: 2cm; margin-right: 2cm; font-style: italic; line-height: 120% }
pre, code { font-family: monospace; white-space: pre; font-size: 10pt; background: #f4f4f4 }
code { display: inline; color: maroon }
ul.disc { list-style-type: disc; list-style-position: outside }
ol.roman { list-style: upper-roman inside }
li.square { list-style-type: square; display: list-item }
ol.alpha { list-style-type: lower-alpha }
del, s { text-decoration: line-through; display: inline }
u { text-decoration: underline line-through; display: inline }
.small { font-size: 8pt; display: inline }
.caps { text-transform: uppercase; letter-spacing: 1px }
#sidebar { position: absolute; top: 1in; left: 10%; width: 2.5in; height: 50%; float: right }
#footer { position: fixed; bottom: 0; right: 0; width: 100% }
.relative { position: relative; top: -3pt; left: 2mm }
table.grid { display: table; border: 1px solid black; width: 80% }
td, th { display: table-cell; padding: 2pt 4pt; border-width: 1pt; border-style: solid; vertical-align: middle;
         background-color: #eee }
tr { display: table-row }
thead { display: table-header-group }
caption { display: table-caption; text-align: center }
.hidden { display: none; color: red }
.nowrap { white-space: nowrap }
.compact { margin: 0; padding: 0; line-height: normal; font-weight: 300 }
@media print { h1 { color: black } }
@page { margin: 1in }
x; y { color: blue }
.broken { color: ; font-size: big; : red; font-weight 700 }
h4 { font-size: 11pt; font-weight: bolder; margin: 1pc 0 0 0 }
h5 { font-size: 16px; font-weight: 600 }
h6 { font-size: 4mm; font-style: normal; text-decoration: none }
address { font-style: italic; text-align: right; margin-left: 50% }
.framed { border-top: 1pt solid; border-right: 2pt dotted; border-bottom: 3pt dashed; border-left: 4pt groove }
.unterminated { color: green )css";
    // The raw string stops inside the last rule, so without this brace the first generated rule
    // would be read as part of that block.
    css += "}\n";
    for (std::size_t i = 0; i < extraRules; ++i) {
        std::string n = std::to_string(i);
        // The sum runs from 100000 to 899999, so the colour has six decimal digits, which are also
        // valid hex. For i = 45 the rule gets #100045, margins 5pt 0 3pt 1em, size 13pt and left
        // alignment.
        css += "p.generated" + n + ", span.g" + n + " { color: #" + std::to_string(100000 + i % 800000).substr(0, 6) +
               "; margin: " + std::to_string(i % 40) + "pt 0 " + std::to_string(i % 7) + "pt 1em; font-size: " +
               std::to_string(8 + i % 20) + "pt; text-align: " + (i % 2 ? "left" : "right") + " }\n";
    }
    return css;
}

// Copy 0 keeps the names and parents of the base records. Zero copies give a spec without records
// that still has the base's sections and areas.
BlockSpec largeBlockSpec(std::size_t copies) {
    BlockSpec base = realisticBlockSpec();
    BlockSpec out = base;
    out.records.clear();
    std::size_t n = base.records.size();
    for (std::size_t c = 0; c < copies; ++c) {
        for (const RecordSpec &r : base.records) {
            RecordSpec copy = r;
            if (c > 0 && !copy.name.empty()) {
                for (char ch : " copy " + std::to_string(c)) copy.name.push_back(static_cast<char16_t>(ch));
            }
            // Each copy's parents move by whole sets of n records, so a style is based on one from
            // its own copy: with n = 30, parent 4 becomes 64 in copy 2. Indices 0 and 1 stay as
            // they are in every copy. The sum has to fit in 16 bits.
            if (copy.header.parentIndex > 1) copy.header.parentIndex = static_cast<std::uint16_t>(copy.header.parentIndex + c * n);
            out.records.push_back(std::move(copy));
        }
    }
    return out;
}

} // namespace orvo::rel
