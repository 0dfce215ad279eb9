// The installer's one way to end the process from inside a run: the log is closed first
// so that what was written to it reaches the disk.
#pragma once

namespace installer {

// Deletes the working files marked for deletion on a signal, closes the log when it is
// open, flushes the console and ends the process with `status`. Does not return.
[[noreturn]] void fatal_stop(int status);

}  // namespace installer
