// The installation log's open stream, ZUL.LOG in the current directory. The driver opens
// it before the action; the log writer appends to it; fatal_stop closes it.
#pragma once

#include <cstdio>

namespace installer {

// Creates or truncates "zul.log" in the current directory as a text stream. False when
// it cannot be created (the caller reports it).
bool open_log_file();

// The open log stream, or nullptr when none is open.
FILE* log_file();

// Puts what was written to the log so far into the file, so that a run stopped from
// outside (a hang-up at a question, a kill) leaves the rows of the fonts already done.
// Called at the end of each font's row and before the run waits on the console.
void flush_log_file();

// Closes the log when it is open, so that what was written reaches the disk.
void close_log_file();

}  // namespace installer
