#pragma once
// The orvocss command line: subcommands, their options and their help.
namespace orvotool {

// Parses the arguments, runs the command and returns the exit status;
// messages for the user go to standard error.
int runCommandLine(int argc, char **argv);

} // namespace orvotool
