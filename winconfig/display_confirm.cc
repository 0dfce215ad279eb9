/*
 * Compares a setting the user is about to change with the stored detection result and puts a Yes
 * or No question on the screen when the two conflict. The confirm functions return 1 at once when
 * there is nothing to ask; otherwise they build two lines of text and pass them through ask to
 * warning_box. That box runs its own event loop over keys and pointer moves and hands back a
 * character, which ask turns into 1 or -1. Detection has to run beforehand, because values of -1
 * there suppress the questions.
 */
#include "winconfig/display_confirm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dos/screen.h"
#include "setup/menu_tables.h"
#include "setup/screen.h"
#include "winconfig/display_detect.h"

namespace winconfig {

namespace {

constexpr int kBoxRow = 5;

std::string format_number(const char* format, int value) {
  char text[120];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The format must contain "%s": only its first occurrence is replaced, and without one the replace
// call throws. The value is inserted as plain text, so a percent sign in it has no effect.
std::string format_text(const char* format, const std::string& value) {
  std::string text = format;
  const size_t at = text.find("%s");
  return text.replace(at, 2, value);
}

// Esc counts as a refusal, the same as No.
int ask(const std::string& first_line, const std::string& question) {
  return warning_box(first_line, question, kBoxRow) == 'y' ? 1 : -1;
}

// Paints the buttons with `yes` chosen or not.
void draw_buttons(int row, int left, int right, bool yes) {
  // Both labels are centred in overlapping spans: Yes in one that ends 5 columns early, No in one
  // that starts 6 columns late. This puts them side by side around the middle of the box.
  const Palette& p = palette();
  put_centred(" Yes ", right - 5, left, row, yes ? p.bar : p.message_text, 0);
  put_centred(" No ", right, left + 6, row, yes ? p.message_text : p.bar, 0);
}

}  // namespace

int confirm_display_type(int new_value, int kind) {
  const DetectedDisplay& found = detected_display();
  if (found.h_resolution == -1 || found.v_resolution == -1) return 1;
  switch (kind) {
    case kDisplayTypeKind: {
      int h = 0, v = 0;
      // A type without a fixed resolution cannot contradict the detected one, so it passes
      // unasked.
      if (!setup::display_resolution(new_value, h, v)) return 1;  // Other
      if (h == found.h_resolution && v == found.v_resolution) return 1;
      const int detected_type = setup::display_type_of(found.h_resolution, found.v_resolution);
      // The names as the menu's table has them, padding included.
      return ask(format_text("Your display type is %s.", setup::display_type_name(detected_type)),
                 format_text("Are you sure you want to switch to %s?",
                             setup::display_type_name(new_value)));
    }
    case kHorizontalKind:
      if (new_value == found.h_resolution) return 1;
      return ask(format_number("the horizontal display resolution should be set to %d.", found.h_resolution),
                 format_number("Are you sure you want to change the resolution to %d?", new_value));
    case kVerticalKind:
      if (new_value == found.v_resolution) return 1;
      return ask(format_number("the vertical display resolution should be set to %d.", found.v_resolution),
                 format_number("Are you sure you want to change the resolution to %d?", new_value));
    default:
      return -1;
  }
}

// Example: detected 1 and current 1 asks about Version 1 fonts, while detected 1 and current 0
// returns 1 without a box.
int confirm_windows_version(int current_version) {
  const int detected = detected_display().windows_version;
  if (detected == -1 || current_version != detected) return 1;
  // The question names the format the fonts would get: Windows 1 fonts when switching
  // away from 2 or 3, version 2 fonts when switching away from 1.
  const int new_format = current_version == 1 ? 1 : 2;
  return ask(format_text("Your Windows version is %s.", current_version == 0 ? "1" : "2 or 3"),
             format_number("Are you sure you want to make Version %d screen fonts?", new_format));
}

int warning_box(const std::string& first_line, const std::string& question, int row) {
  const bool pointer_was_shown = pointer_shown();
  int cursor_row = 0, cursor_column = 0;
  read_cursor(cursor_row, cursor_column);
  show_pointer(false);

  const int width = std::max({static_cast<int>(first_line.size()), static_cast<int>(question.size()), 10});
  // With a longest line of 45 characters, left is 17 and right is 63, which leaves exactly 45
  // columns between the two frame columns.
  const int left = std::max(0, (79 - width) / 2);
  const int right = left + width + 1;
  TextWindow box;
  window_init(box, row, left, row + 9, right, nullptr);
  // The screen under the box must be saved before the fill below overwrites it.
  RegionBuffer saved = save_region(box);
  const Palette& p = palette();
  fill_window(box, ' ', p.message_box);
  draw_frame(box, 1, p.message_box);
  put_centred("Warning!", right, left, row + 1, p.title, 0);
  put_centred("According to your Windows files,", right, left, row + 3, p.message_box, 0);
  put_centred(first_line, right, left, row + 4, p.message_box, 0);
  put_centred(question, right, left, row + 6, p.message_box, 0);
  int answer = 'n';
  draw_buttons(row + 8, left, right, false);

  // The pointer's moves count from where it is now: the mouse's place, or the cursor.
  InputEvent event;
  event.row = cursor_row;
  event.column = cursor_column;
  if (mouse_in_use()) {
    const dos::MouseState now = dos::screen_mouse_state();
    // Mouse positions are divided by 8 to get character cells, so y 100 becomes row 12.
    event.row = now.y / 8;
    event.column = now.x / 8;
  }
  int key = 0;
  for (;;) {
    // next_event updates the event in place, so the old column has to be kept to tell the
    // direction of a move. Only that direction picks the button, not whether the pointer is over
    // it.
    const int last_column = event.column;
    key = next_event(event, 10, true);
    if (key == 0) {
      // A move seen with a click counts first, so the click takes the button moved to.
      if (event.column > last_column && answer != 'n') {
        answer = 'n';
        draw_buttons(row + 8, left, right, false);
      } else if (event.column < last_column && answer != 'y') {
        answer = 'y';
        draw_buttons(row + 8, left, right, true);
      }
      // A move without a click only changes the highlighted button; the loop then waits for the
      // next event.
      if (event.buttons == 0) continue;
      const int buttons = wait_buttons_released(event.buttons);
      event.buttons = 0;
      if (buttons == 3) answer = 'y';
      // A click continues as if Enter had been pressed, so both take the current answer in the
      // line below.
      key = kKeyEnter;
    }
    if (key == 10 || key == kKeyEnter) key = answer;
    // The limit of 256 keeps larger key codes away from isalpha, which is defined only for
    // character values and EOF.
    if (key < 256 && std::isalpha(key)) key = std::tolower(key);
    if (key == 'y' || key == 'n' || key == kKeyEsc) break;
  }

  restore_region(box, saved);
  window_free(box);
  place_cursor(cursor_row, cursor_column);
  show_pointer(pointer_was_shown);
  return key;
}

}  // namespace winconfig
