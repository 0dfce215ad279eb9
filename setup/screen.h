// The setup screens' toolkit: screen set-up and restore, cell and text output, boxes and
// line drawing, saving and restoring regions, one pointer moved by the mouse or the cursor
// keys, and the dialogues built on them (windows with item lists, pop-up choice lists over
// menu tables, Yes/No boxes, number and path fields, the out-of-memory box).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/menu_item.h"

// Attributes of the screen's roles; init_screen picks the colour or the monochrome set.
struct Palette {
  uint8_t label;          // menu labels and captions, pop-up list labels
  uint8_t hot_letter;     // hot letters, menu values, path field underlines
  uint8_t bar;            // item under the pointer, list bar, chosen button, number field
  uint8_t changed_value;  // value of the menu item just changed
  uint8_t help;           // the three help lines
  uint8_t frame_line;     // divider and separators of the main screen
  uint8_t border;         // window borders, main frame, scroll mark
  uint8_t list_text;      // entries of the font list
  uint8_t title;          // the title box
  uint8_t message_box;    // message boxes, wait box frame, button boxes
  uint8_t message_text;   // the button not chosen, wait box text, status line
};
extern const Palette kColourPalette;
extern const Palette kMonochromePalette;
// The palette in force (the colour one until init_screen chooses).
const Palette& palette();

// A screen rectangle (border rows and columns inclusive) with an optional list of items.
struct TextWindow {
  int top = 0, left = 0, bottom = 0, right = 0;
  int width = 0, height = 0;  // right - left + 1, bottom - top + 1
  int first_shown = 0;        // item shown on the first inner row
  int item_count = 0;         // items held
  int capacity = 0;           // slots allocated (grows 100 at a time)
  int shift = 0;              // characters skipped at the start of every item when drawn
  int longest = 0;            // length of the longest item added
  std::vector<std::string> items;
  bool has_title = false;
  std::string title;
};

// What one poll yields. The pointer position and buttons carry over from poll to poll:
// keep one event and pass it to every next_event call.
struct InputEvent {
  int key = 0;      // character code, or scan code * 256; 0 = no key
  int row = 0;      // pointer row and column
  int column = 0;
  int buttons = 0;  // bit 0 left, bit 1 right
};

// One line of a draw_lines list: x is the column, y the row; style 0 single, 1 double.
// A list ends with x1 = -1.
struct LineSegment {
  int16_t x1, y1, x2, y2, style;
};

// Cells of a saved region, width * height * 2 bytes (character, attribute); empty when
// none could be made.
using RegionBuffer = std::vector<uint8_t>;

// Key codes the dialogues act on.
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyTab = 9;
constexpr int kKeyBackspace = 8;
constexpr int kKeyShiftTab = 0x0F00;
constexpr int kKeyUp = 0x4800, kKeyDown = 0x5000, kKeyLeft = 0x4B00, kKeyRight = 0x4D00;
constexpr int kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyPgUp = 0x4900, kKeyPgDn = 0x5100;
constexpr int kKeyIns = 0x5200, kKeyDel = 0x5300;
constexpr int kKeyCtrlLeft = 0x7300, kKeyCtrlRight = 0x7400;
constexpr int kKeyF1 = 0x3B00, kKeyF9 = 0x4300, kKeyF10 = 0x4400;

// --- Screen set-up and restore ---

// Takes the screen for the toolkit and picks the palette: colour when the terminal shows
// colours (video mode 3), monochrome otherwise (mode 7); remembers the cursor position.
// Returns the video mode (3 or 7).
int init_screen();
// Clears the screen, shows the underline cursor one row above where init_screen found it
// (row 0 stays row 0) and gives the terminal back.
void restore_screen();
// Clears the screen (blanks in 07h).
void clear_screen();
void hide_cursor();
// Shows the underline cursor, or the block cursor when block is 1.
void show_cursor(int block);
// The cursor position, and placing it (dialogues put it back where they found it).
void read_cursor(int& row, int& column);
void place_cursor(int row, int column);

// --- Output (rows 0-24, columns 0-79; cells outside are not written) ---

// Character and attribute into count cells from (row, column) rightwards.
void put_cells(int row, int column, uint8_t ch, uint8_t attr, int count);
// New attribute in count cells, characters kept.
void set_attributes(int row, int column, uint8_t attr, int count);
// New character in count cells, attributes kept.
void put_chars(int row, int column, uint8_t ch, int count);
// Text into columns left + 1 .. right - 1, skipping its first `shift` characters; « in the
// first column when shift > 0, » in the last when the rest does not fit; blanks after it.
void put_field(const std::string& text, int right, int left, int row, uint8_t attr, int shift);
// Text centred between columns left and right (exclusive), (width - length) / 2 columns in;
// blanks around it only when pad is 1; cut to the width.
void put_centred(const std::string& text, int right, int left, int row, uint8_t attr, int pad);
// The decimal digits of value from (row, column) on.
void show_number(int row, int column, long value, uint8_t attr);
// The window's border: style 0 blanks, 1 single line, 2 double line.
void draw_frame(const TextWindow& window, int style, uint8_t attr);
// Every cell of the window's rectangle, border included.
void fill_window(const TextWindow& window, uint8_t ch, uint8_t attr);
// The rectangle's cells; on allocation failure fatal_box(252) and an empty buffer.
RegionBuffer save_region(const TextWindow& window);
// Writes the cells back and empties the buffer; nothing for an empty buffer.
void restore_region(const TextWindow& window, RegionBuffer& buffer);
// Draws the segments up to the one with x1 = -1 (or the end), then the junction
// characters where a horizontal and a vertical segment meet (attributes kept there).
void draw_lines(const std::vector<LineSegment>& segments, uint8_t attr);

// --- Pointer, mouse and keyboard ---

// True when a mouse can be used on this screen.
bool mouse_present();
// Resets the mouse and gives it the free pointer shape; true when a mouse is in use.
bool mouse_init();
// True after mouse_init found a mouse.
bool mouse_in_use();
// Shows or hides the pointer (repeated calls do nothing); without a mouse the pointer is
// the block cursor.
void show_pointer(bool on);
// True while the pointer is shown.
bool pointer_shown();
// Puts the pointer at (row, column), clamped to 24 and 79.
void move_pointer(int row, int column);
// The pointer's shape: over an item (on) or free (off); mouse_init makes it free.
void pointer_over_item(bool on);
// True while the pointer has its over-item shape.
bool pointer_is_over_item();
// The first scan line of the over-item shape (5; 9 on a monochrome screen).
void set_pointer_start_line(int line);
int pointer_start_line();
// Waits until no mouse button is down (none is once the input has ended, a terminal gone);
// returns `buttons` ORed with every button seen down. Keys typed meanwhile stay queued.
int wait_buttons_released(int buttons);
// One poll: a key (returned and put in event.key), or 0 with the pointer and buttons
// updated. In cursor mode the cursor keys move the pointer (PgUp/PgDn by `step` rows) and
// Ins and Del toggle the left and right button. Ctrl-C raises SIGINT.
int next_event(InputEvent& event, int step, bool cursor_mode);
// The upper-case letter of an Alt-letter key, else -1.
int alt_letter(int key);

// --- Windows and lists ---

// Sets the rectangle, clears the list, copies the title (none when null). 0, or -1 after
// fatal_box(55) when the copy cannot be made.
int window_init(TextWindow& window, int top, int left, int bottom, int right, const char* title);
// Appends a copy of text (the table grows by 100 slots when full). 1, or 0 after
// fatal_box(726) (table) or fatal_box(741) (copy) with the item not added.
int list_add(TextWindow& window, const std::string& text);
// Drops every item; item_count, first_shown, shift and longest become 0.
void list_clear(TextWindow& window);
// Drops the items, the title and the table.
void window_free(TextWindow& window);
// Items first_shown.. on the inner rows with the window's shift; rows without an item,
// or all rows when show is 0, are cleared.
void list_draw(const TextWindow& window, int show, uint8_t attr);
// The scroll mark on the right border for item `index` (only when the list has more
// items than inner rows): ├ at the first and last item, ╞ between; │ when on is 0.
void scroll_thumb(const TextWindow& window, int index, int on, uint8_t attr);

// --- Dialogues ---

// Each entry's label field in the label colour and its hot letter in the hot-letter colour.
void draw_menu_items(const MenuTable& table);
// A pop-up list of the table's entries at `column` (entries are placed there; an entry
// whose hit_bottom lies above its row covers its own row), opened on entry `current`.
// The chosen entry's index (Enter, a left click, a hot letter), or -1 for Esc or both mouse
// buttons (also for an empty table). The screen under it comes back, and the pointer's
// shape as it was when the list opened.
int choose_from_menu(MenuTable& table, int current, int column);
// A Yes/No box at (row, column). 121 ("y"), 110 ("n") or 27 (Esc).
int message_box(const std::string& text, int row, int column, bool yes_is_default);
// The out-of-memory box with its number; waits for a key.
void fatal_box(int number);
// Entry of a whole number up to maximum in a three-cell field (no more digits than the
// field holds, unless maximum has more). 0 with value stored, the Enter key code (10 or
// 13) when no digit was typed (value unchanged), 27 for Esc.
int number_field(int& value, int maximum, int row, int column);
// Entry of a text of up to max_length characters in the cells column + 1 .. column +
// width - 1 (DOS-path checks when dos_path is 1). 0 when something was typed (buffer holds
// it), the Enter key code when nothing was (buffer empty), -1 for Esc (buffer untouched).
int path_field(int row, int column, int width, std::string& buffer, int max_length, int dos_path);
