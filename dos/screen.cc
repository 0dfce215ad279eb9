#include "dos/screen.h"

namespace dos {

namespace {
ScreenCell cells[kScreenRows][kScreenColumns];
CursorShape cursor_shape = CursorShape::underline;
int cursor_row = 0, cursor_column = 0;
bool inside(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}
}  // namespace

bool screen_open() { return false; }
void screen_close() {}
bool screen_on_terminal() { return false; }
bool screen_has_colour() { return true; }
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
void screen_refresh() {}
void screen_set_cursor_shape(CursorShape shape) { cursor_shape = shape; }
CursorShape screen_cursor_shape() { return cursor_shape; }
void screen_move_cursor(int row, int column) {
  cursor_row = row;
  cursor_column = column;
}
int screen_cursor_row() { return cursor_row; }
int screen_cursor_column() { return cursor_column; }
void screen_tty_output(uint8_t) {}
bool screen_key_waiting() { return true; }
int screen_get_key() { return 27; }
bool screen_mouse_available() { return false; }
bool screen_mouse_reset() { return false; }
void screen_mouse_show(bool) {}
void screen_mouse_move(int, int) {}
MouseState screen_mouse_state() { return MouseState{}; }
void screen_mouse_over_item(bool) {}
void set_screen_script(const std::vector<ScriptStep>*, bool) {}

}  // namespace dos
