// A small program on the text-screen toolkit for the terminal test. Without arguments: a
// framed box with a caption, then a Yes/No question; the answer is printed after the
// screen is given back. With "suspend": the terminal is handed back for one key between
// drawing the box and asking, as for an outside program. With "menu": a pop-up list of
// three choices; the index chosen is printed. With "keys": the PC code of every key until
// Esc, printed after.
#include <cstdio>
#include <cstring>
#include <string>

#include "dos/console.h"
#include "dos/screen.h"
#include "setup/screen.h"

namespace {

int show_box_and_question(bool suspend) {
  init_screen();
  hide_cursor();
  clear_screen();
  const Palette& p = palette();
  TextWindow box;
  window_init(box, 2, 5, 8, 40, "Screen demo");
  fill_window(box, ' ', p.label);
  draw_frame(box, 2, p.border);
  put_centred(box.title, box.right, box.left, box.top, p.title, 0);
  put_centred("Soft fonts for Windows", box.right, box.left, 4, p.hot_letter, 1);
  std::vector<LineSegment> divider = {{5, 6, 40, 6, 0}, {5, 3, 5, 7, 1}, {40, 3, 40, 7, 1},
                                      {-1, 0, 0, 0, 0}};
  draw_lines(divider, p.border);
  if (mouse_present()) mouse_init();
  show_pointer(true);
  if (suspend) {
    dos::screen_close();
    dos::con_printf("outside the screen\n");
    dos::get_key(false);
    dos::screen_open();
  }
  int answer = message_box("Install the fonts now?", 10, 20, true);
  window_free(box);
  restore_screen();
  show_pointer(false);
  show_cursor(0);
  dos::con_printf("answer: %d\n", answer);
  return 0;
}

int show_menu() {
  init_screen();
  hide_cursor();
  clear_screen();
  MenuTable table;
  const char* labels[] = {"Install  ", "Remove   ", "Reinstall"};
  const char hot[] = {'I', 'R', 'E'};
  const int16_t hot_index[] = {0, 0, 2};
  for (int i = 0; i < 3; ++i) {
    MenuItem m;
    m.label = labels[i];
    m.row = static_cast<int16_t>(5 + i);
    m.hot_letter = hot[i];
    m.hot_index = hot_index[i];
    table.push_back(m);
  }
  table.push_back(menu_end_entry());
  if (mouse_present()) mouse_init();
  show_pointer(true);
  int choice = choose_from_menu(table, 0, 30);
  restore_screen();
  show_pointer(false);
  dos::con_printf("choice: %d\n", choice);
  return 0;
}

int show_keys() {
  init_screen();
  clear_screen();
  put_centred("Press keys, Esc to end", 79, 0, 0, palette().label, 0);
  std::string codes;
  int count = 0;
  InputEvent event;
  for (int key; (key = next_event(event, 10, false)) != 27;) {
    if (key == 0) continue;
    char buf[16];
    std::snprintf(buf, sizeof buf, " %X", static_cast<unsigned>(key));
    codes += buf;
    put_field("keys read: " + std::to_string(++count), 79, -1, 2, palette().label, 0);
  }
  restore_screen();
  dos::con_printf("keys:%s\n", codes.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "keys") == 0) return show_keys();
  if (argc > 1 && std::strcmp(argv[1], "menu") == 0) return show_menu();
  return show_box_and_question(argc > 1 && std::strcmp(argv[1], "suspend") == 0);
}
