// The PC text screen on the host: an 80 x 25 buffer of character and attribute cells
// (code page 437, attribute = background << 4 | foreground), drawn on the terminal with
// ncursesw, the PC's key codes, the mouse driver's model of the terminal's mouse, and the
// cursor shapes. When standard input is not a terminal nothing is drawn and keys are the
// input's bytes, as dos::get_key reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dos {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// One cell of screen memory.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
};

// Starts drawing on the terminal (once; later calls do nothing). True when the screen is
// drawn on a terminal; false when standard input or output is not one, or the terminal is
// refused (see screen_terminal_refusal; the buffer then still works, drawn nowhere). The terminal is put back by screen_close, at exit and on
// SIGINT, SIGTERM, SIGQUIT and SIGHUP.
bool screen_open();
// Puts the terminal back as it was before screen_open (nothing when it was not opened).
void screen_close();
// True while the screen is drawn on a terminal.
bool screen_on_terminal();
// Why the last screen_open could not draw on the keyboard's terminal.
enum class TerminalRefusal {
  none,                 // drawn on the terminal, or input is not a terminal (a script)
  no_description,       // curses has no usable description of the terminal (TERM)
  output_not_terminal,  // standard input is a terminal but standard output is not
  too_small,            // the terminal has fewer than 25 rows or 80 columns
};
// The reason the last screen_open refused the terminal (none when it did not). A test
// script set with set_screen_script is never refused.
TerminalRefusal screen_terminal_refusal();
// True when the last screen_open refused the terminal for any reason.
bool screen_terminal_refused();
// The terminal's size (rows, columns) as the last screen_open found it; 0 x 0 when it did
// not look.
int screen_terminal_rows();
int screen_terminal_columns();
// The terminal type the host names (TERM), "" when none is named.
std::string screen_terminal_type();
// True when the terminal shows colours (else attributes are drawn in monochrome).
bool screen_has_colour();
// True when standard output is a terminal (whether or not the screen is open on it).
bool console_is_terminal();

// The cell at (row, column); a blank in 07h outside the screen.
ScreenCell screen_cell(int row, int column);
// Writes one cell; nothing outside the screen.
void screen_put(int row, int column, ScreenCell cell);
// Every cell a blank in attribute 07h, cursor to (0, 0).
void screen_clear();
// Draws the changed cells, the cursor and the mouse pointer now (also done before every
// key wait).
void screen_refresh();

// Cursor shapes the BIOS offers in text mode.
enum class CursorShape { hidden, underline, block };
void screen_set_cursor_shape(CursorShape shape);
CursorShape screen_cursor_shape();
// Moves the text cursor (clamped to the screen).
void screen_move_cursor(int row, int column);
int screen_cursor_row();
int screen_cursor_column();
// Writes a character at the cursor as the BIOS teletype does: a printable character keeps
// the cell's attribute and the cursor advances (to the next row after column 79, not past
// the last row); 8 moves the cursor one column left (not past column 0); 7 rings the bell;
// 13 goes to column 0; 10 to the next row.
void screen_tty_output(uint8_t ch);

// True when a key is waiting (or input has ended, so the next key answers at once).
// Draws the screen first; waits a few milliseconds when nothing is there, so a polling
// loop does not spin the processor.
bool screen_key_waiting();
// Waits a few milliseconds for the terminal to report anything (a key, a mouse event),
// whatever keys are queued already, and takes it in; a terminal that has hung up ends the
// input. Returns at once with a script, without the screen, or once the input has ended.
void screen_wait_input();
// The next key as a PC key code: the character code, or scan code * 256 for keys without
// one (arrows 0x48/0x50/0x4B/0x4D, Home 0x47, End 0x4F, PgUp 0x49, PgDn 0x51, Ins 0x52,
// Del 0x53, F1-F10 0x3B-0x44, Ctrl-Left 0x73, Ctrl-Right 0x74, Shift-Tab 0x0F, Alt and a
// letter its scan code). Enter 13, Esc 27, Tab 9, Backspace 8. Waits for a key; end of
// input gives Esc (27).
int screen_get_key();
// True once the input has ended (a script run out, standard input at its end, a terminal
// hung up): screen_get_key then answers Esc at once, every time (after the keys still
// queued), and no mouse button is down. A key read past the end sets it, and so does any
// read of a terminal that has hung up; setting a new script starts over.
bool screen_input_ended();

// The mouse in the mouse driver's model: buttons (bit 0 left, bit 1 right) and the
// pointer position in pixels of the 640 x 200 text screen (column * 8, row * 8).
struct MouseState {
  int buttons = 0;
  int x = 0;
  int y = 0;
};
// True when a mouse can be used: the terminal can report mouse events (or a script with
// a mouse is set).
bool screen_mouse_available();
// Resets the mouse driver: pointer hidden, at the screen's centre, no buttons. True when
// a mouse is there. The terminal reports the mouse only from the first reset on (and
// only while the screen is open), so that without one its text can be selected as usual.
bool screen_mouse_reset();
// Shows or hides the mouse pointer.
void screen_mouse_show(bool on);
// Moves the pointer to a pixel position (clamped to the screen).
void screen_mouse_move(int x, int y);
// Buttons down and the pointer position now (no button while the screen is not on the
// terminal, or once the input has ended).
MouseState screen_mouse_state();
// The pointer's look: free (the cell's colours inverted) or over an item (drawn
// underlined, so the two stay apart).
void screen_mouse_over_item(bool on);

// Test seam: input from a script instead of the terminal or standard input. Each step is
// a key (key != 0) or a mouse state (key == 0); a key is waiting when the next step is a
// key; a mouse state is taken by screen_mouse_state when it is the next step (after that
// the last state holds). When the script has run out keys are Esc and no button is down.
// `with_mouse` makes a mouse available. A step's `before` runs as the step is taken (a
// test looks at the screen there). nullptr ends the script.
struct ScriptStep {
  int key = 0;
  MouseState mouse;
  std::function<void()> before;
};
void set_screen_script(const std::vector<ScriptStep>* steps, bool with_mouse);

}  // namespace dos
