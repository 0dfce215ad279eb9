// The DOS console: output in code page 437 shown as UTF-8, keys with or without echo,
// keyboard status and line input. When standard input is not a terminal, keys are the
// next bytes of the input, so answers can be scripted; end of input is reported, never
// waited on.
#pragma once

#include <cstdio>
#include <string>

namespace dos {

// The console output stream (standard output, code page 437 written as UTF-8). The
// printf family works on it; "\n" stays "\n".
FILE* con();
// The error stream (standard error, same translation).
FILE* con_err();
int con_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void con_flush();
// Rings the terminal bell by writing BEL straight to the console.
void con_bell();

// While one lives, what is printed on either console stream is kept instead of written
// (the full screen shows it in its own way); the text is code page 437. Holds nest: the
// innermost keeps. What a hold still keeps when it ends goes on to the hold around it, or
// is written out; so is what any hold keeps when the screen gives the terminal back or the
// program ends (con_release_held).
class ConsoleHold {
 public:
  ConsoleHold();
  ~ConsoleHold();
  ConsoleHold(const ConsoleHold&) = delete;
  ConsoleHold& operator=(const ConsoleHold&) = delete;
  // Everything kept so far; the hold is empty afterwards.
  std::string take();

 private:
  size_t depth_;  // its place among the holds alive, the outermost 0
};
// Writes out what every hold keeps (the outermost's first) and empties them.
void con_release_held();
// Told by the screen while it has the terminal: held text is then not written out at the
// program's end before the screen has given the terminal back.
void con_screen_shown(bool shown);

constexpr int kEndOfInput = -1;
// One key: its character code, or scan code * 256 for an extended key; kEndOfInput
// when the input has ended. With echo the character is shown. Enter is 13. From a
// terminal, escape sequences become scan codes and UTF-8 characters code page 437
// bytes; scripted input gives its next byte (a line end is 13; a 0 byte and the next
// byte are an extended key).
int get_key(bool echo);
// True when a key is waiting, or when input has ended (get_key then answers at once).
bool key_pressed();
// For loops that a key may interrupt: true when a key is waiting. The keyboard itself is
// looked at no more than every few milliseconds; keys that standard input already holds
// are seen at once, and an ended input holds none.
bool interrupt_key_waiting();
// One line without its line end, at most max_len characters kept (the rest of a longer
// line is dropped). False at end of input with nothing read; once a terminal's input
// has ended, every later call is false at once. A terminal echoes the line as it is
// typed; scripted input is echoed with a line end, so output reads the same.
bool read_line(std::string& line, size_t max_len);

// Test seams: console output goes to `sink` (nullptr: standard output again); keys and
// lines are read from `source` (nullptr: standard input again).
void set_console_sink(FILE* sink);
void set_console_source(FILE* source);
// The error stream's output goes to `sink` (nullptr: standard error again).
void set_console_error_sink(FILE* sink);

}  // namespace dos
