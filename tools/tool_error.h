#pragma once
// Everything the tool reports to its user travels as a ToolError: one line of
// text for standard error and the exit status that goes with it.
#include <stdexcept>
#include <string>

namespace orvotool {

enum ExitStatus : int {
    ExitOk = 0,
    ExitFilterError = 1, // the filter returned a FilterError
    ExitInputError = 2,  // a file could not be read or written, or its content is unusable
    ExitBrowserError = 3, // fidelity: Chromium is missing, failed or gave no result
};

class ToolError : public std::runtime_error {
public:
    ToolError(std::string message, int status = ExitInputError)
        : std::runtime_error(std::move(message)), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

} // namespace orvotool
