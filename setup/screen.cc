#include "setup/screen.h"

const Palette kColourPalette = {0x07, 0x0E, 0x71, 0x71, 0x47, 0x03,
                                0x03, 0x07, 0x17, 0x0B, 0x0E};
const Palette kMonochromePalette = {0x07, 0x0F, 0x70, 0x78, 0x70, 0x07,
                                    0x07, 0x07, 0x70, 0x07, 0x0F};

const Palette& palette() { return kColourPalette; }

int init_screen() { return 3; }
void restore_screen() {}
void clear_screen() {}
void hide_cursor() {}
void show_cursor(int) {}
void read_cursor(int& row, int& column) { row = column = 0; }
void place_cursor(int, int) {}
void put_cells(int, int, uint8_t, uint8_t, int) {}
void set_attributes(int, int, uint8_t, int) {}
void put_chars(int, int, uint8_t, int) {}
void put_field(const std::string&, int, int, int, uint8_t, int) {}
void put_centred(const std::string&, int, int, int, uint8_t, int) {}
void show_number(int, int, long, uint8_t) {}
void draw_frame(const TextWindow&, int, uint8_t) {}
void fill_window(const TextWindow&, uint8_t, uint8_t) {}
RegionBuffer save_region(const TextWindow&) { return {}; }
void restore_region(const TextWindow&, RegionBuffer& buffer) { buffer.clear(); }
void draw_lines(const std::vector<LineSegment>&, uint8_t) {}
bool mouse_present() { return false; }
bool mouse_init() { return false; }
bool mouse_in_use() { return false; }
void show_pointer(bool) {}
bool pointer_shown() { return false; }
void move_pointer(int, int) {}
void pointer_over_item(bool) {}
void set_pointer_start_line(int) {}
int pointer_start_line() { return 5; }
int wait_buttons_released(int buttons) { return buttons; }
int next_event(InputEvent& event, int, bool) { return event.key = kKeyEsc; }
int alt_letter(int) { return -1; }
int window_init(TextWindow& window, int top, int left, int bottom, int right, const char*) {
  window = TextWindow{};
  window.top = top;
  window.left = left;
  window.bottom = bottom;
  window.right = right;
  return 0;
}
int list_add(TextWindow&, const std::string&) { return 0; }
void list_clear(TextWindow&) {}
void window_free(TextWindow&) {}
void list_draw(const TextWindow&, int, uint8_t) {}
void scroll_thumb(const TextWindow&, int, int, uint8_t) {}
void draw_menu_items(const MenuTable&) {}
int choose_from_menu(MenuTable&, int, int) { return -1; }
int message_box(const std::string&, int, int, bool) { return kKeyEsc; }
void fatal_box(int) {}
int number_field(int&, int, int, int) { return kKeyEsc; }
int path_field(int, int, int, std::string& buffer, int, int) {
  buffer.clear();
  return -1;
}
