# `orvocss lower` and --lower, run whole (included from CMakeLists.txt).
orvo_tool_case(NAME lower_example ARGS lower ${examples}/today.css EXPECT ${expected}/today.lower.css)
orvo_tool_case(NAME lower_report ARGS lower --report ${examples}/today.css EXPECT ${expected}/today.lower.css
  STDERR_REGEX "^examples/today.css:38: lowering dropped \"@media \\(max-width: 600px\\)\": the media query does not match screen at 1280x800\nexamples/today.css:46: lowering dropped \"@font-face\"")
orvo_tool_case(NAME lower_narrow_print ARGS lower --media print --viewport 500x700 --root-font-size 20 ${examples}/today.css
  STDOUT_REGEX "font-size: 45px.*font-size: 33.75px")
orvo_tool_case(NAME lower_bad_viewport ARGS lower --viewport 12 ${examples}/today.css STATUS 2
  STDERR_REGEX "the viewport \"12\" is not WIDTHxHEIGHT")
orvo_tool_case(NAME lower_bad_medium ARGS lower --media tv ${examples}/today.css STATUS 2
  STDERR_REGEX "unknown medium \"tv\"")
orvo_tool_case(NAME lower_import_summary ARGS import --lower --summary ${examples}/today.css
  STDOUT_REGEX "^examples/today.css: [0-9]+ records, [0-9]+ bytes of records, [0-9]+ bytes of CSS read; Orvo_Import [0-9.]+ ms[^;]*; lowering [0-9.]+ ms")
orvo_tool_case(NAME lower_explain ARGS import --lower --explain ${examples}/today.css
  STDOUT_REGEX "^examples/today.css: the lowering dropped 2 items. 13 of the 13 declarations of the rules it kept reach the lowered text\n")
orvo_tool_case(NAME lower_roundtrip ARGS roundtrip --lower ${examples}/today.css STDOUT_REGEX "color: #2966A3|color: #2966a3")
orvo_tool_case(NAME help_lower ARGS lower --help STDOUT_REGEX "Usage: [^\n]*lower")
# The same sheet in UTF-8 (with and without its mark), UTF-16 and the ANSI
# code page lowers to the same UTF-8 text.
foreach(input accents.utf8.css accents.utf8bom.css accents.utf16le.css accents.utf16be.css accents.cp1252.css)
  orvo_tool_case(NAME lower_encoding_${input} ARGS lower ${inputs}/${input} EXPECT ${expected}/accents.lower.css)
endforeach()
