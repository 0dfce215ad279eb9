#include "dos/screen.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <ncurses.h>

#include "dos/codepage.h"
#include "dos/console.h"

namespace dos {

namespace {

ScreenCell cells[kScreenRows][kScreenColumns];
CursorShape cursor_shape = CursorShape::underline;
int cursor_row = 0, cursor_column = 0;

// The terminal, made once; active while it is ours.
SCREEN* terminal = nullptr;
bool active = false;
bool colour = true;
// Why the last screen_open did not draw on the keyboard's terminal, and the size it found.
TerminalRefusal terminal_refusal = TerminalRefusal::none;
int terminal_rows = 0, terminal_columns = 0;
// The cursor visibility last sent to the terminal; -1 when it must be sent again.
int cursor_sent = -1;
// The terminal can report the mouse; reporting is switched on only while the program
// uses the mouse (after a mouse reset), so that otherwise text on the terminal can still
// be selected with it.
bool terminal_reports_mouse = false;
bool mouse_reporting = false;
bool mouse_wanted = false;
int ctrl_left_code = -1, ctrl_right_code = -1;
std::deque<int> keys;  // keys read while looking for mouse events

// The mouse driver's state.
MouseState mouse;
int click_latch = 0;   // buttons pressed and released between two state reads
int unseen_press = 0;  // buttons that went down since the last state read
bool mouse_shown = false;
bool mouse_item_shape = false;

// The scripted input of the test seam.
const std::vector<ScriptStep>* script = nullptr;
size_t script_next = 0;
bool script_mouse = false;

// Set once a key was asked for and the input had ended (script run out, end of standard
// input, or the terminal hung up).
bool input_ended = false;

constexpr int kIdleWaitMs = 20;  // a poll that finds nothing waits this long

bool inside(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The PC's pictures of the control codes, as its screen shows them.
const char32_t kControlGlyphs[32] = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

wchar_t glyph_of(uint8_t ch) {
  if (ch < 32) return static_cast<wchar_t>(kControlGlyphs[ch]);
  if (ch == 127) return static_cast<wchar_t>(U'\u2302');
  return static_cast<wchar_t>(cp437_to_unicode(ch));
}

// PC colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5, brown 6) as curses colours.
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colour pair of a foreground and background 0-7; pair 0 is the terminal's own grey on
// black, so that pair number and black on black trade places.
short pair_of(int fg, int bg) {
  int n = bg * 8 + fg;
  if (n == 7) return 0;
  if (n == 0) return 7;
  return static_cast<short>(n);
}

void init_pairs() {
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) {
      short p = pair_of(fg, bg);
      if (p != 0 && p < COLOR_PAIRS) init_pair(p, kCursesColour[fg], kCursesColour[bg]);
    }
}

// Curses attributes of a PC attribute byte; `blank` is set when monochrome shows nothing.
attr_t curses_attr(uint8_t a, short& pair, bool& blank) {
  int fg = a & 7, bg = (a >> 4) & 7;
  bool bright = (a & 8) != 0;
  blank = false;
  if (colour) {
    pair = pair_of(fg, bg);
    if (pair >= COLOR_PAIRS) pair = 0;
    return bright ? A_BOLD : A_NORMAL;
  }
  pair = 0;
  attr_t at = A_NORMAL;
  if (bg != 0 && fg == 0) at |= A_REVERSE;
  else if (bg == 0 && fg == 0) blank = true;
  else if (bg == 0 && fg == 1) at |= A_UNDERLINE;
  if (bright) at |= A_BOLD;
  return at;
}

void draw_cell(int row, int column, ScreenCell c, bool pointer) {
  if (row >= LINES || column >= COLS) return;
  uint8_t a = c.attr;
  attr_t extra = A_NORMAL;
  if (pointer) {
    if (mouse_item_shape) extra = A_UNDERLINE | A_BOLD;
    else a = static_cast<uint8_t>((a & 0x77) ^ 0x77);
  }
  short pair = 0;
  bool blank = false;
  attr_t at = curses_attr(a, pair, blank) | extra;
  wchar_t text[2] = {blank ? L' ' : glyph_of(c.ch), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, at, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &cc);
}

void release_ending_signals();

// Puts the terminal back, then lets the signal do what it did before the screen opened.
void restore_terminal_and_reraise(int sig) {
  screen_close();
  raise(sig);
}

// The signals that end the program while the screen is open, and what they did before.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction before_screen[4];

void catch_ending_signals() {
  struct sigaction sa {};
  sa.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndingSignals) sigaction(sig, &sa, nullptr);
}

// What the signals did before curses came (it puts handlers of its own in).
void remember_ending_signals() {
  for (int i = 0; i < 4; ++i) sigaction(kEndingSignals[i], nullptr, &before_screen[i]);
}

// The signals get back their earlier handling, so that the console's own restoring of
// the terminal works again after the screen is closed.
void release_ending_signals() {
  for (int i = 0; i < 4; ++i) sigaction(kEndingSignals[i], &before_screen[i], nullptr);
}

bool utf8_locale() {
  const char* set = nl_langinfo(CODESET);
  return set && (strcmp(set, "UTF-8") == 0 || strcmp(set, "utf8") == 0);
}

// Curses key code of a terminfo capability naming a key, or -1.
int key_code_of(const char* capability) {
  char* s = tigetstr(const_cast<char*>(capability));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return -1;
  int code = key_defined(s);
  return code > 0 ? code : -1;
}

int scan(int code) { return code * 256; }

// Scan codes of Alt with the letters A to Z.
const int kAltScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Mouse reports are read here, not by curses: its reader of the X10 form reads the
// terminal itself, past its own input, and loops for ever when the terminal hangs up
// between the report's first bytes and the rest.
constexpr int kReportWaitMs = 50;  // the rest of a report comes within this time

// One mouse report into the driver's state: the terminal's button code (low bits the
// button, 3 none; 32 a movement; 64 the wheel), its cell (1-based) and, in the SGR form,
// whether a button came up. X10's "none" after a press releases every button.
void take_mouse_report(int code, int column, int row, bool released) {
  mouse.x = clamp(column - 1, 0, kScreenColumns - 1) * 8;
  mouse.y = clamp(row - 1, 0, kScreenRows - 1) * 8;
  if (code & (32 | 64)) return;  // a movement or the wheel: no button goes down or up
  const int button = code & 3;
  const int bit = button == 0 ? 1 : button == 2 ? 2 : 0;
  // A button that comes up before a state read saw it down still counts as a click:
  // press and release often arrive in one read of the terminal.
  const int up = button == 3 ? mouse.buttons : released ? bit : 0;
  if (up != 0) {
    click_latch |= up & (unseen_press | ~mouse.buttons);
    unseen_press &= ~up;
    mouse.buttons &= ~up;
  } else if (!released) {
    mouse.buttons |= bit;
    unseen_press |= bit;
  }
}

// The three bytes after ESC [ M: button code, column and row, each plus 32. A report cut
// short is dropped.
void read_x10_report() {
  int b[3];
  wtimeout(stdscr, kReportWaitMs);
  for (int& v : b) {
    v = wgetch(stdscr);
    if (v < 32 || v > 255) return;
  }
  take_mouse_report(b[0] - 32, b[1] - 32, b[2] - 32, false);
}

// The SGR form's parameters after ESC [ ("<code;column;row") and its final letter: M a
// press or a movement, m a button that came up.
void take_sgr_report(const std::string& params, int final) {
  int code = 0, column = 0, row = 0;
  char end = 0;
  if (std::sscanf(params.c_str(), "<%d;%d;%d%c", &code, &column, &row, &end) != 3) return;
  take_mouse_report(code, column, row, final == 'm');
}

// The PC key of an escape sequence after ESC [ or ESC O that curses did not know (such
// as Ctrl and an arrow where the terminal description lacks it); 0 when the PC has no
// such key, so that it is dropped instead of reading as Esc.
int unnamed_sequence_key(int introducer) {
  std::string params;
  int final = -1;
  for (;;) {
    wint_t c;
    if (wget_wch(stdscr, &c) != OK) break;
    if (c >= 0x40 && c <= 0x7E) {
      final = static_cast<int>(c);
      break;
    }
    if (params.size() > 16) break;
    params += static_cast<char>(c);
  }
  if (final < 0) return 0;
  if (introducer == '[' && final == 'M' && params.empty()) {
    read_x10_report();
    return 0;
  }
  if (introducer == '[' && !params.empty() && params[0] == '<') {
    if (final == 'M' || final == 'm') take_sgr_report(params, final);
    return 0;
  }
  bool ctrl = params.size() >= 2 && params.compare(params.size() - 2, 2, ";5") == 0;
  switch (final) {
    case 'A': return scan(0x48);
    case 'B': return scan(0x50);
    case 'C': return scan(ctrl ? 0x74 : 0x4D);
    case 'D': return scan(ctrl ? 0x73 : 0x4B);
    case 'H': return scan(0x47);
    case 'F': return scan(0x4F);
    case 'Z': return scan(0x0F);  // Shift-Tab
    case 'P': case 'Q': case 'R': case 'S':
      return introducer == 'O' || params == "1" ? scan(0x3B + final - 'P') : 0;
    case '~': break;
    default: return 0;
  }
  switch (std::atoi(params.c_str())) {
    case 1: case 7: return scan(0x47);
    case 2: return scan(0x52);
    case 3: return scan(0x53);
    case 4: case 8: return scan(0x4F);
    case 5: return scan(0x49);
    case 6: return scan(0x51);
    case 11: case 12: case 13: case 14: case 15: return scan(0x3B + std::atoi(params.c_str()) - 11);
    case 17: case 18: case 19: case 20: case 21: return scan(0x40 + std::atoi(params.c_str()) - 17);
  }
  return 0;
}

// One curses input as a PC key; 0 for input that is no key (mouse, resize, unknown).
int pc_key(int status, wint_t ch) {
  if (status == KEY_CODE_YES) {
    switch (ch) {
      case KEY_RESIZE: clearok(stdscr, TRUE); return 0;
      case KEY_UP: return scan(0x48);
      case KEY_DOWN: return scan(0x50);
      case KEY_LEFT: return scan(0x4B);
      case KEY_RIGHT: return scan(0x4D);
      case KEY_HOME: case KEY_FIND: case KEY_A1: return scan(0x47);
      case KEY_END: case KEY_SELECT: case KEY_C1: return scan(0x4F);
      case KEY_PPAGE: case KEY_A3: return scan(0x49);
      case KEY_NPAGE: case KEY_C3: return scan(0x51);
      case KEY_IC: return scan(0x52);
      case KEY_DC: return scan(0x53);
      case KEY_BTAB: return scan(0x0F);
      case KEY_ENTER: return 13;
      case KEY_BACKSPACE: return 8;
    }
    int code = static_cast<int>(ch);
    if (code >= KEY_F(1) && code <= KEY_F(10)) return scan(0x3B + code - KEY_F(1));
    if (code == ctrl_left_code) return scan(0x73);
    if (code == ctrl_right_code) return scan(0x74);
    return 0;
  }
  if (ch == 0x7F) return 8;
  if (ch == '\n') return 13;
  if (ch == 27) {
    // Alt and a letter arrive as ESC and the letter together; a key sequence that the
    // terminal description does not name arrives as ESC and its bytes.
    wint_t next;
    wtimeout(stdscr, 0);
    int st = wget_wch(stdscr, &next);
    if (st == OK && (next == '[' || next == 'O')) {
      wint_t more;
      if (wget_wch(stdscr, &more) == OK) {
        unget_wch(more);
        return unnamed_sequence_key(static_cast<int>(next));
      }
      if (next == '[') return 0;  // Alt-[ is no PC key
    }
    if (st == OK && next < 128 && isalpha(static_cast<int>(next)))
      return scan(kAltScan[toupper(static_cast<int>(next)) - 'A']);
    if (st == OK) unget_wch(next);
    else if (st == KEY_CODE_YES) ungetch(static_cast<int>(next));
    return 27;
  }
  if (ch < 0x80) return static_cast<int>(ch);
  int b = unicode_to_cp437(static_cast<char32_t>(ch));
  return b > 0 ? b : '?';
}

// Reads what the terminal has (waiting up to timeout_ms for the first input; -1 without
// limit) into the key queue and the mouse state; returns when a key is queued, or when
// the wait ran out with nothing more to read. True when anything was read.
bool pump_terminal(int timeout_ms) {
  bool read_any = false;
  for (;;) {
    wtimeout(stdscr, timeout_ms);
    wint_t ch;
    int st = wget_wch(stdscr, &ch);
    if (st == ERR) return read_any;
    read_any = true;
    int key = pc_key(st, ch);
    if (key != 0) {
      keys.push_back(key);
      return true;
    }
    if (timeout_ms != 0 && timeout_ms != -1) timeout_ms = 0;
    if (timeout_ms == -1 && !keys.empty()) return true;
  }
}

// True when standard input can give nothing more: a read found nothing and the terminal
// has hung up (or the descriptor is gone), so waiting again would spin.
bool terminal_hung_up() {
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Every read of the terminal: what it has, and the end of the input once it has hung up,
// whatever keys are still queued (they are answered first).
void take_terminal_input(int timeout_ms) {
  if (!pump_terminal(timeout_ms) && terminal_hung_up()) input_ended = true;
}

// Sends the cursor's visibility when it changed. The block shape ("very visible") is
// asked for after the normal one: on tmux, screen and others it only changes the cursor's
// style, so without the normal one first a cursor hidden before stays hidden; where the
// terminal has no such shape (vt220) the normal cursor stays.
void show_cursor_shape() {
  const int wanted = cursor_shape == CursorShape::hidden ? 0 : cursor_shape == CursorShape::block ? 2 : 1;
  if (wanted == cursor_sent) return;
  cursor_sent = wanted;
  if (wanted != 2) {
    curs_set(wanted);
    return;
  }
  curs_set(1);
  if (curs_set(2) == ERR) curs_set(1);
}

bool script_has_key() {
  return script_next >= script->size() || (*script)[script_next].key != 0;
}

// Whether the terminal can report the mouse: its description names a mouse report, or
// it is an xterm (which reports in the X10 form without naming it).
bool terminal_has_mouse() {
  char* report = tigetstr(const_cast<char*>("kmous"));
  if (report != nullptr && report != reinterpret_cast<char*>(-1) && *report != '\0') return true;
  const char* names = termname();
  return names != nullptr && std::strstr(names, "xterm") != nullptr;
}

// Switches the terminal's mouse reporting on (every movement, not only drags, so that
// the pointer follows the mouse; the SGR form where the terminal has it) or off. What
// curses holds is sent out first (doupdate flushes it), so the modes follow the screen.
void set_mouse_reporting(bool on) {
  if (on == mouse_reporting) return;
  doupdate();
  fputs(on ? "\033[?1000h\033[?1003h\033[?1006h" : "\033[?1006l\033[?1003l\033[?1000l", stdout);
  fflush(stdout);
  mouse_reporting = on;
}

// A key read ends the program on Ctrl-C, as DOS's break check does.
int checked(int key) {
  if (key == 3) raise(SIGINT);
  return key;
}

}  // namespace

bool screen_open() {
  if (active) return true;
  if (!terminal) {
    terminal_refusal = TerminalRefusal::none;
    terminal_rows = terminal_columns = 0;
    if (!isatty(STDIN_FILENO)) return false;
    if (!isatty(STDOUT_FILENO)) {
      // Keys from the keyboard with the screen drawn nowhere would act blind.
      if (!script) terminal_refusal = TerminalRefusal::output_not_terminal;
      return false;
    }
    setlocale(LC_CTYPE, "");
    if (!utf8_locale()) setlocale(LC_CTYPE, "C.UTF-8");
    con_flush();
    remember_ending_signals();
    terminal = newterm(nullptr, stdout, stdin);
    if (!terminal) {
      terminal_refusal = TerminalRefusal::no_description;
      return false;
    }
    set_term(terminal);
    terminal_rows = LINES;
    terminal_columns = COLS;
    if (!script && (LINES < kScreenRows || COLS < kScreenColumns)) {
      // Part of the 80 x 25 screen would never show; give the terminal back untouched.
      endwin();
      delscreen(terminal);
      terminal = nullptr;
      release_ending_signals();
      fflush(stdout);
      terminal_refusal = TerminalRefusal::too_small;
      return false;
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    colour = has_colors();
    if (colour) {
      start_color();
      init_pairs();
    }
    ctrl_left_code = key_code_of("kLFT5");
    ctrl_right_code = key_code_of("kRIT5");
    // Mouse reports reach pc_key as the bytes they are (see read_x10_report).
    keyok(KEY_MOUSE, FALSE);
    terminal_reports_mouse = terminal_has_mouse();
    atexit(screen_close);
  } else {
    con_flush();
    reset_prog_mode();
  }
  active = true;
  con_screen_shown(true);
  cursor_sent = -1;
  if (mouse_wanted && terminal_reports_mouse) set_mouse_reporting(true);
  catch_ending_signals();
  clearok(stdscr, TRUE);
  screen_refresh();
  return true;
}

void screen_close() {
  if (!active) return;
  active = false;
  release_ending_signals();
  set_mouse_reporting(false);
  curs_set(1);
  cursor_sent = -1;
  endwin();
  fflush(stdout);
  keys.clear();
  // What was held back from the console while the screen was shown comes out now.
  con_screen_shown(false);
  con_release_held();
}

bool screen_on_terminal() { return active; }
TerminalRefusal screen_terminal_refusal() { return terminal_refusal; }
bool screen_terminal_refused() { return terminal_refusal != TerminalRefusal::none; }
int screen_terminal_rows() { return terminal_rows; }
int screen_terminal_columns() { return terminal_columns; }

std::string screen_terminal_type() {
  const char* term = std::getenv("TERM");
  return term ? term : "";
}
bool screen_has_colour() { return active ? colour : true; }
bool console_is_terminal() { return isatty(STDOUT_FILENO) != 0; }

ScreenCell screen_cell(int row, int column) {
  return inside(row, column) ? cells[row][column] : ScreenCell{};
}

void screen_put(int row, int column, ScreenCell cell) {
  if (inside(row, column)) cells[row][column] = cell;
}

void screen_clear() {
  for (auto& r : cells)
    for (auto& c : r) c = ScreenCell{};
  cursor_row = cursor_column = 0;
}

void screen_refresh() {
  if (!active) return;
  int prow = -1, pcol = -1;
  if (mouse_shown && (mouse_reporting || script_mouse)) {
    prow = mouse.y / 8;
    pcol = mouse.x / 8;
  }
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) draw_cell(r, c, cells[r][c], r == prow && c == pcol);
  show_cursor_shape();
  if (cursor_row < LINES && cursor_column < COLS) wmove(stdscr, cursor_row, cursor_column);
  wrefresh(stdscr);
}

void screen_set_cursor_shape(CursorShape shape) { cursor_shape = shape; }
CursorShape screen_cursor_shape() { return cursor_shape; }

void screen_move_cursor(int row, int column) {
  cursor_row = clamp(row, 0, kScreenRows - 1);
  cursor_column = clamp(column, 0, kScreenColumns - 1);
}

int screen_cursor_row() { return cursor_row; }
int screen_cursor_column() { return cursor_column; }

void screen_tty_output(uint8_t ch) {
  switch (ch) {
    case 7:
      if (active) beep();
      else con_bell();
      return;
    case 8:
      if (cursor_column > 0) --cursor_column;
      return;
    case 13:
      cursor_column = 0;
      return;
    case 10:
      if (cursor_row < kScreenRows - 1) ++cursor_row;
      return;
  }
  cells[cursor_row][cursor_column].ch = ch;
  if (++cursor_column == kScreenColumns) {
    cursor_column = 0;
    if (cursor_row < kScreenRows - 1) ++cursor_row;
  }
}

bool screen_key_waiting() {
  if (script) return script_has_key();
  if (active) {
    if (!keys.empty() || input_ended) return true;
    screen_refresh();
    take_terminal_input(kIdleWaitMs);
    return !keys.empty() || input_ended;
  }
  if (key_pressed()) return true;
  struct pollfd p {STDIN_FILENO, POLLIN, 0};
  poll(&p, 1, kIdleWaitMs);
  return key_pressed();
}

void screen_wait_input() {
  if (script || !active || input_ended) return;
  take_terminal_input(kIdleWaitMs);
}

int screen_get_key() {
  if (script) {
    while (script_next < script->size()) {
      const ScriptStep& step = (*script)[script_next++];
      if (step.before) step.before();
      if (step.key != 0) return checked(step.key);
      mouse = step.mouse;
    }
    input_ended = true;
    return 27;
  }
  if (active) {
    screen_refresh();
    while (keys.empty() && active && !input_ended) take_terminal_input(-1);
    if (!keys.empty()) {
      int key = keys.front();
      keys.pop_front();
      return checked(key);
    }
    if (input_ended) return 27;
    // A signal closed the screen during the wait: standard input is read as it is.
  }
  int key = get_key(false);
  if (key == kEndOfInput) input_ended = true;
  return checked(key == kEndOfInput ? 27 : key);
}

bool screen_input_ended() { return input_ended; }

bool screen_mouse_available() { return script ? script_mouse : terminal_reports_mouse; }

bool screen_mouse_reset() {
  mouse_shown = false;
  mouse_item_shape = false;
  mouse = MouseState{};
  mouse.x = kScreenColumns / 2 * 8;
  mouse.y = kScreenRows / 2 * 8;
  click_latch = 0;
  unseen_press = 0;
  if (!screen_mouse_available()) return false;
  mouse_wanted = true;
  if (active && !script) set_mouse_reporting(true);
  return true;
}

void screen_mouse_show(bool on) { mouse_shown = on; }

void screen_mouse_move(int x, int y) {
  mouse.x = clamp(x, 0, kScreenColumns * 8 - 1);
  mouse.y = clamp(y, 0, kScreenRows * 8 - 1);
}

MouseState screen_mouse_state() {
  if (script) {
    if (script_next < script->size() && (*script)[script_next].key == 0) {
      const ScriptStep& step = (*script)[script_next++];
      if (step.before) step.before();
      mouse = step.mouse;
    }
    else if (script_next >= script->size())
      mouse.buttons = 0;  // a script that has ended holds no button down
    return mouse;
  }
  if (active) {
    screen_refresh();
    take_terminal_input(0);
  }
  if (input_ended || !active) {
    // A terminal that is gone reports no release, and none reports the mouse while the
    // screen is not on it: no button is down any more.
    mouse.buttons = 0;
    click_latch = 0;
    unseen_press = 0;
  }
  MouseState now = mouse;
  now.buttons |= click_latch;
  click_latch = 0;
  unseen_press = 0;
  return now;
}

void screen_mouse_over_item(bool on) { mouse_item_shape = on; }

void set_screen_script(const std::vector<ScriptStep>* steps, bool with_mouse) {
  script = steps;
  script_next = 0;
  input_ended = false;
  script_mouse = steps != nullptr && with_mouse;
  mouse = MouseState{};
  click_latch = 0;
  unseen_press = 0;
}

}  // namespace dos
