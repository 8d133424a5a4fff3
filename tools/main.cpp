/*
 * Passes the arguments to runCommandLine and returns its exit code.
 */
#include "command_line.h"

int main(int argc, char **argv) { return orvotool::runCommandLine(argc, argv); }
