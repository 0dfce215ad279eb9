// ZUL as a function of its arguments: the whole program from the banner to the exit
// status, so that the program's entry is one call and a test can run the program in a
// process of its own.
#pragma once

#include <string>
#include <vector>

namespace installer {

// Runs ZUL with `args` (args[0] the program's name) and ends the process through
// fatal_stop with the exit status: 0 when everything asked was done (or the user chose
// to stop), 1 when the run stopped before installing, a selected font was not installed
// or win.ini could not be updated; the length of the message for the few stops that say so.
[[noreturn]] void run_zul(std::vector<std::string> args);

}  // namespace installer
