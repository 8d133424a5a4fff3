#pragma once
// Files and the standard streams, always in binary so that the filter's CR LF
// line ends and the raw blocks pass unchanged on every platform.
#include <cstdio>
#include <string>
#include <string_view>

namespace orvotool {

// The whole file, or standard input for "-". Throws ToolError naming the file.
std::string readInput(const std::string &path);

// Replaces the file, or writes to standard output for "-" or an empty path.
void writeOutput(const std::string &path, std::string_view bytes);

// The same, in pieces: for output too large to hold at once.
class OutputFile {
public:
    explicit OutputFile(const std::string &path); // throws ToolError naming the file
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    void write(std::string_view bytes);
    // Flushes and closes; a failure here or in write throws ToolError.
    void close();

private:
    std::string name_;
    std::FILE *file_ = nullptr;
    bool ownsFile_ = false;
};

// How a path is named in messages: "standard input" for "-".
std::string displayName(const std::string &path);

} // namespace orvotool
