/*
 * Draws a text-mode interface out of character cells and turns keyboard and mouse input into
 * choices and typed values. init_screen opens the screen and picks the palette that the drawing
 * code reads, and restore_screen gives the screen back; mouse_init decides whether a mouse or the
 * text cursor acts as the pointer. Window edges are part of the window, while text goes strictly
 * between its left and right edge. The pop-up list and the Yes/No box save the cells they cover,
 * loop on next_event and put the cells back. The typed fields work in place instead, echoing keys
 * at the text cursor. Pointer state is kept in file-level variables, so a dialogue that changes it
 * has to put it back before it returns.
 */
#include "setup/screen.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <new>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/screen.h"

// Attribute bytes hold the background in the high four bits and the foreground in the low four:
// 0x71 is blue (1) on light grey (7). The values are matched to Palette's fields by position, so
// both must keep the same order.
const Palette kColourPalette = {
    0x07,  // label
    0x0E,  // hot letter
    0x71,  // bar
    0x71,  // changed value
    0x47,  // help
    0x03,  // frame line
    0x03,  // border
    0x07,  // list text
    0x17,  // title
    0x0B,  // message box
    0x0E,  // message text
};
// Bar and changed value differ here by the intensity bit alone (0x70 and 0x78), while the colour
// palette uses 0x71 for both.
const Palette kMonochromePalette = {
    0x07,  // label
    0x0F,  // hot letter
    0x70,  // bar
    0x78,  // changed value
    0x70,  // help
    0x07,  // frame line
    0x07,  // border
    0x07,  // list text
    0x70,  // title
    0x07,  // message box
    0x0F,  // message text
};

namespace {

// The screen state kept from init_screen to the program's end.
const Palette* current_palette = &kColourPalette;
// Cursor position found by init_screen; restore_screen works out the final cursor row from it.
int start_row = 0, start_column = 0;
// Only kept here for pointer_start_line: init_screen sets 5 or 9, and set_pointer_start_line may
// replace it.
int item_start_line = 5;
// Result of the last mouse_init. While it is false, the text cursor plays the pointer's part.
bool mouse_used = false;
// The state last asked of show_pointer, which compares against it to skip repeated requests.
bool pointer_visible = false;
// Remembers the pointer's shape so that a pop-up list can put back the one it was opened with.
bool pointer_item_shape = false;

constexpr uint8_t kPlain = 0x07;
// put_field shows these two marks in place of a character when text is cut off on the left or on
// the right.
constexpr uint8_t kLeftMark = 174;   // «
constexpr uint8_t kRightMark = 175;  // »

// Junction characters by line styles (vertical, horizontal): vertical, horizontal,
// └ ┐ ┌ ┘ ├ ┬ ┴ ┼ ┤.
enum Junction { kVertical, kHorizontal, kUpRight, kDownLeft, kDownRight, kUpLeft,
                kTeeRight, kTeeDown, kTeeUp, kCross, kTeeLeft };
// The row comes from the pair of line styles and the column from Junction, so neither order can
// change alone. Row 2 (double vertical, single horizontal) at kCross gives 215, the cross ╫.
const uint8_t kJunctions[4][11] = {
    {179, 196, 192, 191, 218, 217, 195, 194, 193, 197, 180},  // single / single
    {186, 205, 200, 187, 201, 188, 204, 203, 202, 206, 185},  // double / double
    {186, 196, 211, 183, 214, 189, 199, 210, 208, 215, 182},  // double / single
    {179, 205, 212, 184, 213, 190, 198, 209, 207, 216, 181},  // single / double
};

// Any style other than 0 counts as double.
const uint8_t* junction_set(int vertical_style, int horizontal_style) {
  bool v = vertical_style != 0, h = horizontal_style != 0;
  if (v && h) return kJunctions[1];
  if (v) return kJunctions[2];
  if (h) return kJunctions[3];
  return kJunctions[0];
}

// Box characters: top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
const uint8_t kBoxes[3][6] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {218, 191, 192, 217, 196, 179},
    {201, 187, 200, 188, 205, 186},
};

// Scan codes of Alt with the letters A to Z.
const int kAltScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                          0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                          0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void put_cell(int row, int column, uint8_t ch, uint8_t attr) {
  dos::screen_put(row, column, dos::ScreenCell{ch, attr});
}

// Width and height include both edges: rectangle(0, 0, 5, 40) is 41 columns wide and 6 rows high.
TextWindow rectangle(int top, int left, int bottom, int right) {
  TextWindow w;
  w.top = top;
  w.left = left;
  w.bottom = bottom;
  w.right = right;
  w.width = right - left + 1;
  w.height = bottom - top + 1;
  return w;
}

// Accepts line feed as well as carriage return.
bool is_enter(int key) { return key == 10 || key == 13; }

// A key with a character code (not an extended key).
bool has_char(int key) { return key > 0 && key < 256; }

}  // namespace

// Gives the colour palette until init_screen has made its choice.
const Palette& palette() { return *current_palette; }

// --- Screen set-up and restore ---

int init_screen() {
  dos::screen_open();
  // 3 and 7 are the BIOS numbers of the 80-column colour and monochrome text modes. The caller
  // gets the number back.
  int mode = dos::screen_has_colour() ? 3 : 7;
  current_palette = mode == 3 ? &kColourPalette : &kMonochromePalette;
  item_start_line = mode == 7 ? 9 : 5;
  // Read before anything is drawn, while the cursor is still where it stood when the screen was
  // opened.
  start_row = dos::screen_cursor_row();
  start_column = dos::screen_cursor_column();
  return mode;
}

void restore_screen() {
  dos::screen_clear();
  dos::screen_set_cursor_shape(dos::CursorShape::underline);
  // Goes to the row above the one stored, held at 0 for a start in the top row. The refresh has to
  // come before the close for the cleared cells to be shown.
  dos::screen_move_cursor(start_row > 0 ? start_row - 1 : 0, start_column);
  dos::screen_refresh();
  dos::screen_close();
}

void clear_screen() {
  dos::screen_clear();
  // With the screen in use, a refresh shows the cleared cells. Before that, escape sequences home
  // the cursor and erase the display, but only if the console is a terminal, so they do not end up
  // in redirected output.
  if (dos::screen_on_terminal()) {
    dos::screen_refresh();
  } else if (dos::console_is_terminal()) {
    // The console itself, before the screen is taken.
    dos::con_printf("\033[H\033[2J");
  }
}

void hide_cursor() { dos::screen_set_cursor_shape(dos::CursorShape::hidden); }

void show_cursor(int block) {
  dos::screen_set_cursor_shape(block == 1 ? dos::CursorShape::block : dos::CursorShape::underline);
}

void read_cursor(int& row, int& column) {
  row = dos::screen_cursor_row();
  column = dos::screen_cursor_column();
}

void place_cursor(int row, int column) { dos::screen_move_cursor(row, column); }

// --- Output ---

void put_cells(int row, int column, uint8_t ch, uint8_t attr, int count) {
  // A count of zero or less draws nothing. draw_frame and put_centred rely on this when there is
  // no room between the edges or no blank to fill.
  for (int i = 0; i < count; ++i) put_cell(row, column + i, ch, attr);
}

// Reads the cell back first so that its character survives; this is how the bar is laid over a
// menu label.
void set_attributes(int row, int column, uint8_t attr, int count) {
  for (int i = 0; i < count; ++i) {
    dos::ScreenCell c = dos::screen_cell(row, column + i);
    c.attr = attr;
    dos::screen_put(row, column + i, c);
  }
}

// The counterpart of set_attributes: the character changes and the colour stays, so junctions keep
// the colour of the lines below them.
void put_chars(int row, int column, uint8_t ch, int count) {
  for (int i = 0; i < count; ++i) {
    dos::ScreenCell c = dos::screen_cell(row, column + i);
    c.ch = ch;
    dos::screen_put(row, column + i, c);
  }
}

// Fills columns left + 1 to right - 1, with blanks after the text. For "ABCDEFGH" in five cells,
// shift 0 shows "ABCD»", shift 2 shows "«DEF»" and shift 3 shows "«EFGH". The left mark also hides
// the character at position `shift`.
void put_field(const std::string& text, int right, int left, int row, uint8_t attr, int shift) {
  int width = right - left - 1;
  if (width <= 0) return;
  int length = static_cast<int>(text.size());
  int next = shift > 0 ? shift : 0;  // next character of the text to show
  int column = left + 1;
  if (shift > 0) {
    // The mark takes the place of the first character shown.
    put_cell(row, column++, kLeftMark, attr);
    ++next;
  }
  for (; column < right; ++column) {
    int rest = length - next;
    uint8_t ch = ' ';
    if (rest > 0) {
      // The last cell gets the mark only if two or more characters remain; a single remaining one
      // fits and is shown itself.
      ch = (column == right - 1 && rest > 1) ? kRightMark
                                              : static_cast<uint8_t>(text[static_cast<size_t>(next)]);
      ++next;
    }
    put_cell(row, column, ch, attr);
  }
}

// Text too long for the space is cut without a mark. An odd spare cell falls to the right: 4
// characters in 9 cells leave 2 blanks before and 3 after. Only pad 1 overwrites the cells beside
// the text; otherwise they keep what they had.
void put_centred(const std::string& text, int right, int left, int row, uint8_t attr, int pad) {
  int width = right - left - 1;
  if (width <= 0) return;
  int length = std::min(static_cast<int>(text.size()), width);
  int start = left + 1 + (width - length) / 2;
  if (pad == 1) {
    put_cells(row, left + 1, ' ', attr, start - (left + 1));
    put_cells(row, start + length, ' ', attr, right - (start + length));
  }
  for (int i = 0; i < length; ++i)
    put_cell(row, start + i, static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr);
}

// Writes from the left without padding, so a longer number shown there before has to be blanked
// first, as number_field does.
void show_number(int row, int column, long value, uint8_t attr) {
  std::string digits = std::to_string(value);
  for (size_t i = 0; i < digits.size(); ++i)
    put_cell(row, column + static_cast<int>(i), static_cast<uint8_t>(digits[i]), attr);
}

// Style 0 draws a border of blanks, 1 single lines and 2 double lines; other values are clamped to
// that range. The inside of the window is left untouched.
void draw_frame(const TextWindow& window, int style, uint8_t attr) {
  const uint8_t* box = kBoxes[clamp(style, 0, 2)];
  int inner = window.right - window.left - 1;
  put_cells(window.top, window.left + 1, box[4], attr, inner);
  put_cells(window.bottom, window.left + 1, box[4], attr, inner);
  for (int row = window.top + 1; row < window.bottom; ++row) {
    put_cell(row, window.left, box[5], attr);
    put_cell(row, window.right, box[5], attr);
  }
  put_cell(window.top, window.left, box[0], attr);
  put_cell(window.top, window.right, box[1], attr);
  put_cell(window.bottom, window.left, box[2], attr);
  put_cell(window.bottom, window.right, box[3], attr);
}

// Covers the border cells too, so a frame has to be drawn after the fill.
void fill_window(const TextWindow& window, uint8_t ch, uint8_t attr) {
  for (int row = window.top; row <= window.bottom; ++row)
    put_cells(row, window.left, ch, attr, window.right - window.left + 1);
}

// Stores two bytes a cell, character then attribute, row by row: a box of 12 by 4 cells takes 96
// bytes. An empty result means that nothing was saved, either because the window has no area or
// because memory ran out, and restore_region then does nothing.
RegionBuffer save_region(const TextWindow& window) {
  int width = window.right - window.left + 1, height = window.bottom - window.top + 1;
  RegionBuffer buffer;
  if (width <= 0 || height <= 0) return buffer;
  try {
    buffer.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
  } catch (const std::bad_alloc&) {
    fatal_box(252);
    return RegionBuffer();
  }
  size_t at = 0;
  for (int row = window.top; row <= window.bottom; ++row)
    for (int column = window.left; column <= window.right; ++column) {
      dos::ScreenCell c = dos::screen_cell(row, column);
      buffer[at++] = c.ch;
      buffer[at++] = c.attr;
    }
  return buffer;
}

// The window must have the same bounds as when it was saved, because the buffer holds no size of
// its own and cells are matched purely by order.
void restore_region(const TextWindow& window, RegionBuffer& buffer) {
  if (buffer.empty()) return;
  size_t at = 0;
  for (int row = window.top; row <= window.bottom; ++row)
    for (int column = window.left; column <= window.right && at + 1 < buffer.size(); ++column) {
      put_cell(row, column, buffer[at], buffer[at + 1]);
      at += 2;
    }
  // Swapping with an empty buffer frees the memory and turns a second restore into a no-op.
  RegionBuffer().swap(buffer);
}

void draw_lines(const std::vector<LineSegment>& segments, uint8_t attr) {
  // The list ends at the first segment whose x1 is -1, or at the end of the vector if there is no
  // such entry.
  size_t count = 0;
  while (count < segments.size() && segments[count].x1 != -1) ++count;
  for (size_t i = 0; i < count; ++i) {
    const LineSegment& s = segments[i];
    // Plain line characters are the same in the mixed rows, so the two rows with equal styles are
    // enough for this pass.
    const uint8_t* set = kJunctions[s.style != 0 ? 1 : 0];
    // Equal x values make a segment vertical, which includes a segment of a single cell. Other
    // segments are drawn on row y1, and their y2 is not looked at.
    if (s.x1 == s.x2) {
      for (int row = std::min(s.y1, s.y2); row <= std::max(s.y1, s.y2); ++row)
        put_cell(row, s.x1, set[kVertical], attr);
    } else {
      for (int column = std::min(s.x1, s.x2); column <= std::max(s.x1, s.x2); ++column)
        put_cell(s.y1, column, set[kHorizontal], attr);
    }
  }
  // Second pass: with the lines in place, horizontal and vertical segments are compared in pairs,
  // and the cell where two meet gets its junction character. It must follow the first pass, which
  // would overwrite the junctions.
  for (size_t h = 0; h < count; ++h) {
    const LineSegment& hs = segments[h];
    if (hs.x1 == hs.x2) continue;
    int h_left = std::min(hs.x1, hs.x2), h_right = std::max(hs.x1, hs.x2), h_row = hs.y1;
    for (size_t v = 0; v < count; ++v) {
      const LineSegment& vs = segments[v];
      if (vs.x1 != vs.x2) continue;
      int v_column = vs.x1, v_top = std::min(vs.y1, vs.y2), v_bottom = std::max(vs.y1, vs.y2);
      // Touching at an end counts as meeting, so corners and tees are found as well as crossings.
      if (v_column < h_left || v_column > h_right || h_row < v_top || h_row > v_bottom) continue;
      // Where on each line they meet: the horizontal line's end or inside, the
      // vertical line's bottom end, top end or between.
      int vertical_place = h_row == v_bottom ? 0 : h_row == v_top ? 1 : 2;
      // The tables are indexed by vertical_place: 0 bottom end, 1 top end, 2 between. A horizontal
      // line over columns 0 to 10 on row 5 and a vertical one in column 10 over rows 5 to 8 meet
      // at the right end and the top end, so kRightEnd[1] gives kDownLeft, the corner ┐.
      static const Junction kRightEnd[3] = {kUpLeft, kDownLeft, kTeeLeft};
      static const Junction kLeftEnd[3] = {kUpRight, kDownRight, kTeeRight};
      static const Junction kInside[3] = {kTeeUp, kTeeDown, kCross};
      Junction shape = v_column == h_right  ? kRightEnd[vertical_place]
                       : v_column == h_left ? kLeftEnd[vertical_place]
                                            : kInside[vertical_place];
      put_chars(h_row, v_column, junction_set(vs.style, hs.style)[shape], 1);
    }
  }
}

// --- Pointer, mouse and keyboard ---

bool mouse_present() { return dos::screen_mouse_available(); }

bool mouse_init() {
  mouse_used = dos::screen_mouse_reset();
  // Brings the remembered state in line with the reset mouse: hidden and with the normal shape.
  if (mouse_used) {
    pointer_visible = false;
    pointer_item_shape = false;
    dos::screen_mouse_over_item(false);
  }
  return mouse_used;
}

bool mouse_in_use() { return mouse_used; }

void show_pointer(bool on) {
  // Requests do not nest: one show undoes any number of hides. Code that hides the pointer for a
  // while and does not know its earlier state should ask pointer_shown first, as message_box does.
  if (on == pointer_visible) return;
  pointer_visible = on;
  if (mouse_used) {
    dos::screen_mouse_show(on);
  } else if (on) {
    show_cursor(1);
  } else {
    hide_cursor();
  }
}

bool pointer_shown() { return pointer_visible; }

void move_pointer(int row, int column) {
  row = clamp(row, 0, dos::kScreenRows - 1);
  column = clamp(column, 0, dos::kScreenColumns - 1);
  // Mouse positions count 8 units to a cell, and the 4 aims at the middle. Column 10 becomes x =
  // 84, which next_event divides by 8 to get 10 again.
  if (mouse_used) dos::screen_mouse_move(column * 8 + 4, row * 8 + 4);
  else dos::screen_move_cursor(row, column);
}

void pointer_over_item(bool on) {
  // Without a mouse there is no shape to change, so the remembered one stays as it was.
  if (!mouse_used) return;
  pointer_item_shape = on;
  dos::screen_mouse_over_item(on);
}

bool pointer_is_over_item() { return pointer_item_shape; }

void set_pointer_start_line(int line) { item_start_line = line; }
int pointer_start_line() { return item_start_line; }

// Collects the buttons seen until none is down: left (1) joined later by right (2) gives 3, even
// if they are let go one after the other. Callers take 3 as abort. Without a mouse the bits passed
// in come straight back, as Ins and Del only toggle them.
int wait_buttons_released(int buttons) {
  if (!mouse_used) return buttons;
  for (;;) {
    int down = dos::screen_mouse_state().buttons;
    buttons |= down;
    if (down == 0) return buttons;
    // Waits on the terminal itself: keys queued meanwhile stay for later, and a terminal
    // that is gone ends the wait (no button is down then).
    dos::screen_wait_input();
  }
}

// Returns a key for the caller to handle, or 0 when there is none or the key only moved the
// pointer or toggled a button. The position in `event` carries over from call to call, so a loop
// must keep using the same event and set its starting position first.
int next_event(InputEvent& event, int step, bool cursor_mode) {
  event.key = 0;
  if (dos::screen_key_waiting()) {
    int key = dos::screen_get_key();
    // Ctrl-C arrives as character 3 and is turned into the usual signal. If the handler returns,
    // the key is passed on like other characters.
    if (key == 3) raise(SIGINT);
    if (has_char(key) || !cursor_mode) return event.key = key;
    int row = event.row, column = event.column;
    // With cursor_mode on, the keypad steers the pointer, and `step` is the number of rows for
    // PgUp and PgDn.
    switch (key) {
      case kKeyHome: row = 0; column = 0; break;
      case kKeyEnd: row = 24; column = 79; break;
      case kKeyUp: --row; break;
      case kKeyDown: ++row; break;
      case kKeyLeft: --column; break;
      case kKeyRight: ++column; break;
      case kKeyPgUp: row -= step; break;
      case kKeyPgDn: row += step; break;
      case kKeyCtrlLeft: column -= 8; break;
      case kKeyCtrlRight: column += 8; break;
      // Ins and Del toggle the left and right button bits. Without a mouse nothing else clears
      // them here, which is why the dialogues set buttons to 0 once they have handled a click.
      case kKeyIns: event.buttons ^= 1; break;
      case kKeyDel: event.buttons ^= 2; break;
      default: return event.key = key;
    }
    // Limited before it is stored, so pushing against an edge does not build up a distance that
    // has to be undone later.
    event.row = clamp(row, 0, dos::kScreenRows - 1);
    event.column = clamp(column, 0, dos::kScreenColumns - 1);
    move_pointer(event.row, event.column);
    return 0;
  }
  // Reached only when no key was waiting; the mouse's state then replaces the position and buttons
  // held in the event.
  if (mouse_used) {
    dos::MouseState m = dos::screen_mouse_state();
    event.buttons = m.buttons;
    event.row = clamp(m.y / 8, 0, dos::kScreenRows - 1);
    event.column = clamp(m.x / 8, 0, dos::kScreenColumns - 1);
  }
  return 0;
}

// Extended keys carry the scan code in the second byte and 0 in the low byte. 0x3000 gives code
// 0x30, entry 1 of the table, and so 'B'. Scan codes follow the keyboard layout rather than the
// alphabet, hence the search.
int alt_letter(int key) {
  if (key <= 0 || (key & 0xFF) != 0) return -1;
  int code = key >> 8;
  for (int i = 0; i < 26; ++i)
    if (kAltScan[i] == code) return 'A' + i;
  return -1;
}

// --- Windows and lists ---

int window_init(TextWindow& window, int top, int left, int bottom, int right, const char* title) {
  // Replaces the whole window, so list entries and scroll position from an earlier use are gone,
  // even when no title is given.
  window = rectangle(top, left, bottom, right);
  if (title == nullptr) return 0;
  try {
    window.title = title;
    window.has_title = true;
  } catch (const std::bad_alloc&) {
    fatal_box(55);
    return -1;
  }
  return 0;
}

int list_add(TextWindow& window, const std::string& text) {
  // Room is reserved 100 entries at a time. `capacity` is raised only after the reserve has
  // succeeded, so a failed call leaves the window's counts unchanged.
  if (window.item_count == window.capacity) {
    try {
      window.items.reserve(static_cast<size_t>(window.capacity) + 100);
    } catch (const std::bad_alloc&) {
      fatal_box(726);
      return 0;
    }
    window.capacity += 100;
  }
  try {
    window.items.push_back(text);
  } catch (const std::bad_alloc&) {
    fatal_box(741);
    return 0;
  }
  ++window.item_count;
  window.longest = std::max(window.longest, static_cast<int>(text.size()));
  return 1;
}

// Keeps `capacity` and the reserved storage, so the list can be filled again without a new
// reserve. The title and the bounds stay as well.
void list_clear(TextWindow& window) {
  window.items.clear();
  window.item_count = 0;
  window.first_shown = 0;
  window.shift = 0;
  window.longest = 0;
}

void window_free(TextWindow& window) {
  if (window.item_count > 0) list_clear(window);
  // clear() would keep the storage; the swap releases it. `capacity` must drop to 0 along with it,
  // so that the next list_add reserves again.
  std::vector<std::string>().swap(window.items);
  window.capacity = 0;
  window.title.clear();
  window.has_title = false;
}

// Writes the inner rows down to the bottom border, with blanks past the end of the list, so that a
// shorter list leaves no old text behind. With `show` 0 the inside is blanked entirely.
void list_draw(const TextWindow& window, int show, uint8_t attr) {
  for (int k = 0; window.top + 1 + k < window.bottom; ++k) {
    int index = window.first_shown + k;
    int row = window.top + 1 + k;
    if (show != 0 && index >= 0 && index < window.item_count)
      put_field(window.items[static_cast<size_t>(index)], window.right, window.left, row, attr,
                window.shift);
    else
      put_field("", window.right, window.left, row, attr, 0);
  }
}

// Draws nothing when the whole list fits. With height 12 there are 10 inner rows, so entry 25 of
// 50 lands on 25 * 10 / 50 = 5, the sixth inner row.
void scroll_thumb(const TextWindow& window, int index, int on, uint8_t attr) {
  int inner = window.height - 2;
  if (inner >= window.item_count || window.item_count <= 0) return;
  int row = window.top + 1 + std::min(index * inner / window.item_count, window.height - 3);
  uint8_t ch = 179;
  // Anything but 1 puts the plain border line back, so a moving thumb is erased with its old index
  // before it is drawn with the new one. The first and last entries get a different mark from
  // those between.
  if (on == 1) ch = (index == 0 || index == window.item_count - 1) ? 195 : 198;
  put_cell(row, window.right, ch, attr);
}

// --- Dialogues ---

namespace {

void draw_menu_item(const MenuItem& item, uint8_t label_attr) {
  put_field(item.label, item.value_right, item.column, item.row, label_attr, 0);
  // The label starts one cell right of item.column, hence the + 1. A negative hot_index means no
  // letter is highlighted.
  if (item.hot_index >= 0)
    set_attributes(item.row, item.column + item.hot_index + 1, palette().hot_letter, 1);
}

// Index of the first entry under (row, column), or -1.
int entry_under(const MenuTable& table, int count, int row, int column) {
  for (int i = 0; i < count; ++i)
    if (hit_test(table[static_cast<size_t>(i)], row, column)) return i;
  return -1;
}

}  // namespace

void draw_menu_items(const MenuTable& table) {
  int count = menu_table_length(table);
  for (int i = 0; i < count; ++i) draw_menu_item(table[static_cast<size_t>(i)], palette().label);
}

// Returns the index of the chosen entry, or -1 for Esc, both buttons or an empty table. The table
// is modified: columns and hit boxes are written into it from `column`.
int choose_from_menu(MenuTable& table, int current, int column) {
  int count = menu_table_length(table);
  if (count == 0) return -1;
  for (int i = 0; i < count; ++i) {
    MenuItem& m = table[static_cast<size_t>(i)];
    m.column = static_cast<int16_t>(column);
    m.hit_left = static_cast<int16_t>(column);
    // For " Install   " (11 characters) at column 20, the label fills cells 21 to 31, hit_right is
    // 31 and value_right 32 becomes the box's right border.
    m.hit_right = static_cast<int16_t>(column + static_cast<int>(m.label.size()));
    m.value_right = static_cast<int16_t>(m.hit_right + 1);
    if (m.hit_bottom < m.row) m.hit_bottom = m.row;  // one row per entry unless the table says more
  }
  const bool opened_over_item = pointer_is_over_item();
  const MenuItem& first = table[0];
  // The bottom border is computed from the number of entries, so they must lie on consecutive
  // rows: 3 entries from row 8 give a box over rows 7 to 11.
  TextWindow box = rectangle(first.row - 1, column, count + first.row, first.value_right);
  RegionBuffer saved = save_region(box);
  fill_window(box, ' ', kPlain);
  draw_frame(box, 1, palette().border);
  draw_menu_items(table);

  current = clamp(current, 0, count - 1);
  // Starting on the current entry lets the ordinary highlighting below mark it on the first pass.
  InputEvent event;
  event.row = table[static_cast<size_t>(current)].row;
  event.column = column + 1;
  move_pointer(event.row, event.column);

  int highlighted = -1;
  int result = -1;
  for (;;) {
    next_event(event, 10, true);
    // Keeps the pointer inside the borders: a position outside is pulled to the nearest inner
    // cell, and the pointer itself is moved there too.
    int row = clamp(event.row, box.top + 1, box.bottom - 1);
    int col = clamp(event.column, box.left + 1, box.right - 1);
    if (row != event.row || col != event.column) {
      event.row = row;
      event.column = col;
      move_pointer(row, col);
    }
    int key = event.key;
    if (key == kKeyEsc) break;
    // has_char must come first, because isalpha is undefined for the large codes of extended keys.
    if (has_char(key) && std::isalpha(key)) {
      int letter = std::toupper(key);
      int chosen = -1;
      // The first match wins. The typed letter is in upper case, so hot_letter must be stored that
      // way to be found.
      for (int i = 0; i < count && chosen < 0; ++i)
        if (table[static_cast<size_t>(i)].hot_letter == letter) chosen = i;
      if (chosen >= 0) {
        move_pointer(table[static_cast<size_t>(chosen)].row, column + 1);
        result = chosen;
        break;
      }
      continue;
    }
    int under = entry_under(table, count, event.row, event.column);
    if (highlighted >= 0 && highlighted != under) {
      // Redraws the whole label because the bar had also covered the hot letter's colour.
      draw_menu_item(table[static_cast<size_t>(highlighted)], palette().label);
      pointer_over_item(false);
      highlighted = -1;
    }
    if (under >= 0 && highlighted != under) {
      const MenuItem& m = table[static_cast<size_t>(under)];
      set_attributes(m.row, m.column + 1, palette().bar, m.value_right - m.column - 1);
      pointer_over_item(true);
      highlighted = under;
    }
    bool left_click = (event.buttons & 1) != 0;
    if (is_enter(key) || left_click) {
      if (left_click) {
        // Waiting for the release gives the second button time to join in and keeps the same press
        // from reaching whatever comes next.
        const int seen = wait_buttons_released(event.buttons);
        event.buttons = 0;
        if (seen == 3) break;  // both buttons abort, as Esc does
      }
      // Enter or a click with no entry highlighted is ignored and the list stays open.
      if (highlighted >= 0) {
        result = highlighted;
        break;
      }
    }
  }
  // The item the list was opened from is under the pointer again.
  pointer_over_item(opened_over_item);
  restore_region(box, saved);
  return result;
}

int message_box(const std::string& text, int row, int column, bool yes_is_default) {
  // Ten inner columns are the least that hold both buttons: 5 for " Yes ", a gap of 1 and 4 for "
  // No ".
  int width = std::max(static_cast<int>(text.size()), 10);
  TextWindow box = rectangle(row, column, row + 3, column + width + 1);
  bool was_shown = pointer_shown();
  int cursor_r, cursor_c;
  read_cursor(cursor_r, cursor_c);
  // The pointer is hidden before the cells are saved and drawn over, and its earlier state comes
  // back after the restore.
  show_pointer(false);
  RegionBuffer saved = save_region(box);
  fill_window(box, ' ', palette().message_box);
  draw_frame(box, 1, palette().message_box);
  put_centred(text, box.right, box.left, row + 1, palette().message_box, 0);

  bool yes = yes_is_default;
  auto draw_buttons = [&]() {
    // Both buttons are centred in ranges shifted by the same amount, which keeps one cell between
    // them at any width. In wide boxes the ranges overlap, so pad must stay 0 or one button would
    // wipe out the other.
    put_centred(" Yes ", box.right - 5, box.left, row + 2,
                yes ? palette().bar : palette().message_text, 0);
    put_centred(" No ", box.right, box.left + 6, row + 2,
                yes ? palette().message_text : palette().bar, 0);
  };
  draw_buttons();

  InputEvent event;
  // Starts from where the pointer really is, so that the first poll is not mistaken for a movement
  // that changes the selection.
  if (mouse_used) {
    dos::MouseState m = dos::screen_mouse_state();
    event.row = m.y / 8;
    event.column = m.x / 8;
  } else {
    event.row = dos::screen_cursor_row();
    event.column = dos::screen_cursor_column();
  }
  int last_column = event.column;
  int answer = 0;
  while (answer == 0) {
    int key = next_event(event, 10, true);
    if (event.column != last_column) {
      // Only the direction counts, not the cell pointed at: from column 40, a move to 39 selects
      // Yes and one to 41 selects No.
      yes = event.column < last_column;
      last_column = event.column;
      draw_buttons();
    }
    if (key == 0 && event.buttons != 0) {
      int buttons = wait_buttons_released(event.buttons);
      event.buttons = 0;
      // Both buttons together give the opposite of the default answer, whichever button is
      // highlighted.
      if (buttons == 3) answer = yes_is_default ? 'n' : 'y';
      else answer = yes ? 'y' : 'n';
    } else if (is_enter(key)) {
      answer = yes ? 'y' : 'n';
    } else if (key == 'y' || key == 'Y') {
      answer = 'y';
    } else if (key == 'n' || key == 'N') {
      answer = 'n';
    } else if (key == kKeyEsc) {
      answer = kKeyEsc;
    }
  }
  restore_region(box, saved);
  place_cursor(cursor_r, cursor_c);
  show_pointer(was_shown);
  return answer;
}

// Reports and returns after a key; it does not end the program, so callers go on to their own
// failure result. The covered cells are not saved, and the box stays on the screen.
void fatal_box(int number) {
  TextWindow box = rectangle(0, 0, 5, 40);
  fill_window(box, ' ', kPlain);
  draw_frame(box, 0, kPlain);
  // Character 7 is the bell.
  for (int i = 0; i < 3; ++i) dos::screen_tty_output(7);
  put_centred("FATAL ERROR, Out of memory", box.right, box.left, 1, kPlain, 0);
  put_centred(std::to_string(number), box.right, box.left, 2, kPlain, 0);
  put_centred("Strike any key to continue.", box.right, box.left, 3, kPlain, 0);
  dos::screen_get_key();
}

namespace {

// The next key of a typed field: a click counts as Enter, both buttons together as Esc.
int next_field_key(InputEvent& event) {
  for (;;) {
    // cursor_mode is off, so arrow keys come back as codes for the field to drop instead of moving
    // the pointer.
    const int key = next_event(event, 10, false);
    if (key != 0) return key;
    if (event.buttons == 0) continue;
    const int buttons = wait_buttons_released(event.buttons);
    event.buttons = 0;
    return buttons == 3 ? kKeyEsc : kKeyEnter;
  }
}

// Takes back the last typed character of a field: the cell shows the field's underscore.
void erase_typed_cell() {
  // Backspace moves onto the character, the underscore replaces it and moves on, and the second
  // backspace returns, so the next key typed lands in the same cell.
  dos::screen_tty_output(8);
  dos::screen_tty_output('_');
  dos::screen_tty_output(8);
}

}  // namespace

// Returns 0 once a number is stored, the Enter key's code if nothing was typed, or kKeyEsc.
// `value` is unchanged in the last two cases.
int number_field(int& value, int maximum, int row, int column) {
  put_cells(row, column, '_', palette().bar, 3);
  show_pointer(false);
  show_cursor(0);
  place_cursor(row, column);
  // The field has three cells; a longer maximum widens it.
  int max_digits = std::max(3, static_cast<int>(std::to_string(std::max(maximum, 0)).size()));
  int digits = 0;
  long number = 0;
  int result = 0;
  InputEvent event;
  for (;;) {
    const int key = next_field_key(event);
    if (key >= '0' && key <= '9') {
      long next = number * 10 + (key - '0');
      // Tested before the digit is taken: with maximum 300, a 5 after "30" would make 305, so it
      // beeps and 30 stays. The digit count also limits leading zeros, which do not raise the
      // number.
      if (next <= maximum && digits < max_digits) {
        number = next;
        ++digits;
        dos::screen_tty_output(static_cast<uint8_t>(key));
      } else {
        common::error_beep();
      }
    } else if (key == kKeyBackspace) {
      if (digits > 0) {
        --digits;
        number /= 10;
        erase_typed_cell();
      }
    } else if (key == ' ' || !has_char(key)) {
      // blanks and extended keys are dropped
    } else if (is_enter(key)) {
      if (digits == 0) {
        result = key;
      } else {
        value = static_cast<int>(number);
        result = 0;
      }
      break;
    } else if (key == kKeyEsc) {
      result = kKeyEsc;
      break;
    } else {
      common::error_beep();
    }
  }
  // Clears the underscores and shows the value now in force, which is the old one after Esc or an
  // empty Enter.
  put_cells(row, column, ' ', palette().hot_letter, 3);
  show_number(row, column, value, palette().hot_letter);
  // The order matters without a mouse: show_pointer(true) turns the cursor into the block pointer,
  // and a later hide_cursor would remove it again.
  hide_cursor();
  show_pointer(true);
  return result;
}

namespace {

bool is_name_char(int ch) {
  // The set contains ? and *, so names with wildcards are accepted.
  return std::isalnum(ch) || std::strchr("$&#@!%`()-{}_?+*", ch) != nullptr;
}

// Where a DOS path being typed stands: the current name part or extension and its count.
struct PathState {
  int part = 0;            // characters in the current name part or extension
  bool extension = false;  // the part is an extension
  int before = 0;          // previous character, 0 at the start
  size_t length = 0;       // characters so far
  int first = 0;           // the first character
};

// Takes `c` when a DOS path may go on with it: name parts of at most 8 characters,
// extensions of at most 3, the drive's colon only as second character after a letter.
bool path_step(PathState& s, int c) {
  // A refused character leaves the state as it was, so the caller can simply try another. After
  // "ABCDEFGH" a ninth name character is refused, but a dot is taken and starts an extension with
  // its own limit of 3.
  if (is_name_char(c)) {
    if (s.part >= (s.extension ? 3 : 8)) return false;
    ++s.part;
  } else if (c == '.') {
    // An extension needs something before it: a dot is refused at the very start, after the colon
    // and after a backslash, and so is a second dot within the same name.
    if (s.before == 0 || s.before == ':' || s.before == '\\' || s.extension) return false;
    s.extension = true;
    s.part = 0;
  } else if (c == '\\') {
    if (s.before == '\\' || s.extension) return false;
    s.part = 0;
  } else if (c == ':') {
    if (s.length != 1 || !std::isalpha(s.first)) return false;
    s.part = 0;
  } else if (c == '/') {
    s.extension = false;
    s.part = 0;
  } else {
    return false;
  }
  if (s.length == 0) s.first = c;
  s.before = c;
  ++s.length;
  return true;
}

// Whether the path `text` may go on with `ch`; replaying the text gives the counts of
// the part it ends in, so a removed separator brings back the part before it.
bool path_accepts(const std::string& text, int ch) {
  PathState s;
  // After "FONTS.S" is cut back to "FONTS", the replay gives 5 characters and no extension, so 3
  // more fit. The cast keeps characters above 127 from reaching isalnum as negative values.
  for (char c : text) path_step(s, static_cast<unsigned char>(c));
  return path_step(s, ch);
}

}  // namespace

// Returns 0 with the text stored, the Enter key's code with `buffer` emptied if nothing was typed,
// or -1 after Esc with `buffer` unchanged. The old content of `buffer` is not offered for editing.
int path_field(int row, int column, int width, std::string& buffer, int max_length, int dos_path) {
  show_pointer(false);
  // The cell after the field is blanked because the cursor rests there once the field is full.
  put_cells(row, column + width, ' ', palette().hot_letter, 1);
  put_cells(row, column + 1, '_', palette().hot_letter, width - 1);
  show_cursor(0);
  place_cursor(row, column + 1);
  const int field = width - 1;  // cells between the field's ends
  std::string text;
  int result = 0;
  InputEvent event;
  auto redraw_scrolled = [&]() {
    // With width 20 the field has 19 cells; a text of 20 characters gives shift 1, shown as the
    // left mark and the last 18 characters. At exactly 19 the shift is 0 and the text appears
    // whole.
    int shift = static_cast<int>(text.size()) - field;
    put_field(text, column + width, column, row, palette().hot_letter, shift);
    place_cursor(row, column + width);
  };
  for (;;) {
    const int key = next_field_key(event);
    if (is_enter(key)) {
      result = text.empty() ? key : 0;
      buffer = text;
      break;
    }
    if (key == kKeyEsc) {
      result = -1;
      break;
    }
    if (key == kKeyBackspace) {
      if (text.empty()) {
        common::error_beep();
        continue;
      }
      text.pop_back();
      // At this length the text was scrolled before the character was removed, so the whole field
      // has to move. Shorter texts lose just their last cell.
      if (static_cast<int>(text.size()) >= field) {
        redraw_scrolled();
      } else {
        erase_typed_cell();
      }
      continue;
    }
    if (!has_char(key) || key < ' ' || key == 127) continue;  // extended and control keys
    // max_length may exceed the visible field, since the text scrolls. The path rules apply only
    // when dos_path is 1.
    if (static_cast<int>(text.size()) >= max_length || (dos_path == 1 && !path_accepts(text, key))) {
      common::error_beep();
      continue;
    }
    text += static_cast<char>(key);
    if (static_cast<int>(text.size()) > field) redraw_scrolled();
    else dos::screen_tty_output(static_cast<uint8_t>(key));
  }
  hide_cursor();
  show_pointer(true);
  return result;
}
