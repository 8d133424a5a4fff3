#pragma once
// Files and the standard streams, always in binary so that the filter's CR LF
// line ends and the raw blocks pass unchanged on every platform.
#include <string>
#include <string_view>

namespace orvotool {

// The whole file, or standard input for "-". Throws ToolError naming the file.
std::string readInput(const std::string &path);

// Replaces the file, or writes to standard output for "-" or an empty path.
void writeOutput(const std::string &path, std::string_view bytes);

// How a path is named in messages: "standard input" for "-".
std::string displayName(const std::string &path);

} // namespace orvotool
