// The installer's command line: the two passes over its options, which fill Settings
// and delete every option they consume from the argument vector, and the usage text.
// The vector holds the program name first; after both passes only font names follow it.
#pragma once

#include <string>
#include <vector>

#include "installer/settings.h"

namespace installer {

// Removes the argument at `position` (0 = the program name), moving the later ones down.
// Does nothing when there is no such argument.
void drop_argument(std::vector<std::string>& args, std::size_t position);

// First pass: /* (configuration mode and font directory), /n (mouse off), /w after /*
// (Windows directory; a missing win.ini is only reported), /xs (keep intermediate files).
// A /w of a directory with a win.ini outside configuration mode sets the Windows
// directory too but stays for the second pass. Returns the new argument count; never
// fails.
int preparse_options(std::vector<std::string>& args, Settings& settings);

// Second pass: every remaining option. Returns the new argument count, or -1 after
// printing the message of the first faulty option (values stored before it stay).
int parse_options(std::vector<std::string>& args, Settings& settings);

// The directories that the /w and /f options among the arguments name, in order.
std::vector<std::string> directory_options(const std::vector<std::string>& args);

// Prints the usage text on the console.
void show_usage();

}  // namespace installer
