// The installer's one way to end the process from inside a run: the log is closed first
// so that what was written to it reaches the disk.
#pragma once

#include <string>

namespace installer {

// Deletes the working files marked for deletion on a signal, closes the log when it is
// open, flushes the console and ends the process with `status`. Does not return.
[[noreturn]] void fatal_stop(int status);

// Ends the run with status 1 (fatal_stop) when the directory lies on a disk image that
// cannot be used: the refusal, printed by the drive, says why, and no answer to a
// question could mend the image. Returns otherwise.
void stop_on_refused_drive(const std::string& dos_dir);

}  // namespace installer
