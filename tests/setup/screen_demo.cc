// A small program on the text-screen toolkit for the terminal test: a framed box with a
// caption, then a Yes/No question; the answer is printed after the screen is given back.
#include <cstdio>

#include "dos/console.h"
#include "setup/screen.h"

int main() {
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
  int answer = message_box("Install the fonts now?", 10, 20, true);
  window_free(box);
  restore_screen();
  show_pointer(false);
  show_cursor(0);
  dos::con_printf("answer: %d\n", answer);
  return 0;
}
