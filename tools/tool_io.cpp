/*
 * Reads a whole input into one string and writes output through a C stream, with the standard
 * streams switched to binary first. An OutputFile is opened by its constructor, takes writes in
 * order and should end with close(), which reports buffered data that could not be written.
 * writeOutput runs that sequence for a single block.
 */
#include "tool_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <fstream>

#include "tool_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace orvotool {

namespace {

// In text mode Windows would turn LF into CR LF on output and CR LF into LF on input.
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
        // fread returns 0 at the end of input and on an error alike; only ferror tells them apart.
        if (std::ferror(stdin)) throw ToolError("cannot read standard input");
        return text;
    }
    // With an error_code a failed lookup does not throw: the path counts as no directory and goes
    // on to the open below.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw ToolError(path + " is a directory: name a file (or - for standard input)");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
    // Read in one piece where the size is known, so that a large file is
    // held once, not also in a growing buffer.
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        // Cuts the zero fill left over when fewer bytes arrived than the size promised.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    char buffer[65536]; // a file that grew, or one whose size is not known
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw ToolError("cannot read " + path);
    return text;
}

OutputFile::OutputFile(const std::string &path) {
    // Standard output is borrowed: ownsFile_ stays false, so close() only flushes it and the
    // destructor leaves it open.
    if (path.empty() || path == "-") {
        binaryMode(stdout);
        file_ = stdout;
        name_ = "standard output";
        return;
    }
    name_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
    ownsFile_ = true;
}

// Finds the file still open when close() was not reached, as after a write that threw; the result
// of fclose is dropped here.
OutputFile::~OutputFile() {
    if (ownsFile_ && file_) std::fclose(file_);
}

void OutputFile::write(std::string_view bytes) {
    if (!file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw ToolError("cannot write to " + name_);
}

void OutputFile::close() {
    if (!file_) return;
    const bool failed = ownsFile_ ? std::fclose(file_) != 0 : std::fflush(file_) != 0;
    // Cleared before the throw, so that the destructor does not close the stream twice and a
    // second close() does nothing.
    file_ = nullptr;
    if (failed) throw ToolError("cannot write to " + name_);
}

void writeOutput(const std::string &path, std::string_view bytes) {
    OutputFile out(path);
    out.write(bytes);
    out.close();
}

} // namespace orvotool
