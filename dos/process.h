// Programs: runs a command line without any shell, looking the program up as the DOS
// command interpreter does. Children inherit DOSDRIVES and the working directory.
#pragma once

#include <string>
#include <vector>

namespace dos {

// Splits a command line on blanks and tabs; double quotes group (and are removed).
std::vector<std::string> split_command_line(const std::string& line);

// Finds a program: the name as given, then with .COM, .EXE and .BAT, in the current
// directory (or the given directory when the name has one), then along PATH. On the host
// a name also matches an executable without the extension. Returns the host path, or "".
std::string find_program(const std::string& name);

// Runs a command line: the first word is the program, the rest its arguments. Console
// output is flushed first. Returns the exit status, or -1 when the program is not found
// or cannot be started. On Linux the program gets SIGTERM should this one die while it runs.
int run_command(const std::string& line);

}  // namespace dos
