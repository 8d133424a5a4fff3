#include "tool_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tool_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace orvotool {

namespace {

void binaryMode(std::FILE *stream) {
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

} // namespace

std::string displayName(const std::string &path) { return path == "-" ? "standard input" : path; }

std::string readInput(const std::string &path) {
    if (path == "-") {
        binaryMode(stdin);
        std::string text;
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
        if (std::ferror(stdin)) throw ToolError("cannot read standard input");
        return text;
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw ToolError(path + " is a directory: name a file (or - for standard input)");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ToolError("cannot read " + path);
    return std::move(text).str();
}

void writeOutput(const std::string &path, std::string_view bytes) {
    if (path.empty() || path == "-") {
        binaryMode(stdout);
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            throw ToolError("cannot write to standard output");
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw ToolError("cannot write " + path);
}

} // namespace orvotool
