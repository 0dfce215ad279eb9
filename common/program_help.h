// The help forms every program answers before it does anything else: /?, -?, -h and
// --help ask for the usage text, --version for the version line. A program that sees one
// prints, asks nothing, touches no file and ends with status 0.
#pragma once

#include <string>
#include <vector>

namespace common {

// The product's version, shown by every program's --version.
constexpr const char* kProductVersion = "3.00";

enum class HelpForm { none, usage, version };

// The help form among the arguments (the program name not included): the first argument
// that is exactly one of /? -? -h -H --help (usage) or --version (version); none when no
// argument is.
HelpForm help_form(const std::vector<std::string>& args);
HelpForm help_form(int argc, char** argv);

// Prints "<program> (ZUL) <version>\n" on the console: the version line of a helper.
void show_version(const char* program);

// Answers a help form of a helper program: its usage text (`show_usage`) or its version
// line. True when the arguments held one; the program then ends with status 0.
bool answer_help_form(int argc, char** argv, const char* program, void (*show_usage)());

}  // namespace common
