/*
 * Runs a scrolling list of fonts in a fixed box, where a font's tag is one character inside its
 * entry's text until apply_font_tags copies it into the selected flags. fill_font_list_window
 * comes first: it stores window entries and fonts at matching indexes in `box`, which drawing,
 * tagging and the status line then read. font_list_mode loops over input events, moves the bar by
 * way of pointer positions, and hands back a position and perhaps a key. Messages and the help
 * switch go out through `hooks`.
 */
#include "setup/font_tagging.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "dos/process.h"
#include "dos/screen.h"
#include "common/run_choices.h"

namespace setup {

namespace {

FontListHooks hooks;
FontListBox box;

constexpr int kFirstRow = kFontBoxTop + 1;  // row of the first visible entry
// The step is 19 - 6 + 1 - 3 = 11, one less than the 12 inner rows, so a page keeps one row of the
// former view in sight.
constexpr int kStep = kFontBoxBottom - kFontBoxTop + 1 - 3;  // PgUp / PgDn rows
constexpr int kTagColumn = 1;               // the mark's place in an entry's text
constexpr char kUntagged = ' ';
constexpr int kHelpFontList = 50;
constexpr int kHelpOff = 100;

// box.action travels as args.first, from which message 50 picks installed, removed or reinstalled.
void show_message(int number) {
  if (!hooks.show_help) return;
  HelpArgs args;
  args.first = box.action;
  hooks.show_help(number, args);
}

bool help_is_on() { return hooks.help_on ? hooks.help_on() : true; }

// With 5 entries this is min(12, 5) = 5; with 20 entries and first_shown 8 it is 12.
int visible_count() {
  return std::min(kFontBoxRows, box.window.item_count - box.window.first_shown);
}

void draw_entry(int entry, uint8_t attr) {
  const int row = kFirstRow + entry - box.window.first_shown;
  // An entry out of view is skipped, not drawn over the border: with first_shown 11, entry 5 would
  // fall on row 1, above kFirstRow 7. hide_bar relies on this when the bar's old entry has just
  // scrolled away.
  if (entry < 0 || entry >= box.window.item_count || row < kFirstRow ||
      row >= kFirstRow + kFontBoxRows)
    return;
  put_field(box.window.items[static_cast<size_t>(entry)], kFontBoxRight, kFontBoxLeft, row, attr,
            box.window.shift);
}

void clear_status_line() { put_cells(kStatusRow, 1, ' ', 0x07, 78); }

void show_status_line(int entry) {
  if (!help_is_on() || entry < 0 || entry >= static_cast<int>(box.fonts.size())) return;
  put_field(font_status_text(box.fonts[static_cast<size_t>(entry)]), 79, 0, kStatusRow,
            palette().message_text, 0);
}

// Bar, scroll mark and status line on `entry`.
void show_bar(int entry) {
  draw_entry(entry, palette().bar);
  scroll_thumb(box.window, entry, 1, palette().border);
  show_status_line(entry);
}

// The status line keeps its text here; show_bar writes over it next, or font_list_mode clears it
// on leaving.
void hide_bar(int entry) {
  draw_entry(entry, palette().list_text);
  scroll_thumb(box.window, entry, 0, palette().border);
}

// The nearest place just outside the box for a pointer at (row, column).
void push_outside(int& row, int& column) {
  const int to_left = std::abs(column - kFontBoxLeft);
  const int to_right = std::abs(kFontBoxRight - column);
  const int to_top = std::abs(row - kFontBoxTop);
  const int to_bottom = std::abs(kFontBoxBottom - row);
  // Ties go to the first side tested. (8, 70) has the distances 9, 7, 2 and 11, so it moves to row
  // 5; (7, 62) is 1 from both left and top, so it moves to column 60.
  const int nearest = std::min({to_left, to_right, to_top, to_bottom});
  if (nearest == to_left) {
    column = kFontBoxLeft - 1;
  } else if (nearest == to_right) {
    column = kFontBoxRight + 1;
  } else if (nearest == to_top) {
    row = kFontBoxTop - 1;
  } else {
    row = kFontBoxBottom + 1;
  }
}

std::string style_word(int style_letter) {
  switch (std::toupper(style_letter)) {
    case 'B': return "Bold";
    case 'I': return "Italic";
    case 'L': return "Light";
    case 'R': return "Regular";
    case 'X': return "Bold Italic";
    default: return "";
  }
}

}  // namespace

void set_font_list_hooks(FontListHooks h) { hooks = std::move(h); }

FontListBox& font_list_box() { return box; }

void fill_font_list_window(int action, const common::FontList& list, bool configure_only) {
  // This clears box.fonts before `list` is copied, so `list` must not be box.fonts itself.
  free_font_list_window();
  window_init(box.window, kFontBoxTop, kFontBoxLeft, kFontBoxBottom, kFontBoxRight, "");
  box.action = action;
  if (configure_only) return;
  box.fonts = list;
  const char mark = action == common::kActionRemove ? kUntagged : kTagMark;
  for (const common::FontEntry& font : list) {
    // The mark replaces the middle one of the three blanks, which leaves a blank on either side of
    // it.
    std::string text = "   " + font.file_name;
    text[kTagColumn] = mark;
    // Stopping at the first failure, instead of skipping one font, keeps entry k matched to font
    // k. The window may then hold fewer entries than box.fonts.
    if (!list_add(box.window, text)) break;
  }
  list_draw(box.window, 1, palette().list_text);
}

void free_font_list_window() {
  window_free(box.window);
  box.window = TextWindow{};
  box.fonts.clear();
}

bool font_tagged(int entry) {
  if (entry < 0 || entry >= box.window.item_count) return false;
  const std::string& text = box.window.items[static_cast<size_t>(entry)];
  return text.size() > kTagColumn && text[kTagColumn] == kTagMark;
}

void tag_all_fonts(int letter) {
  char mark;
  if (letter == 'T' || letter == 't') {
    mark = kTagMark;
  } else if (letter == 'U' || letter == 'u') {
    mark = kUntagged;
  } else {
    return;
  }
  for (int k = 0; k < box.window.item_count; ++k) {
    std::string& text = box.window.items[static_cast<size_t>(k)];
    if (text.size() > kTagColumn) text[kTagColumn] = mark;
  }
  list_draw(box.window, 1, palette().list_text);
}

void apply_font_tags(common::FontList& list) {
  // Matching is by index alone, so `list` must be in the order the box was filled from. The
  // smaller count keeps both indexes in range when the two lengths differ.
  const size_t n = std::min(list.size(), static_cast<size_t>(box.window.item_count));
  for (size_t k = 0; k < n; ++k) list[k].selected = font_tagged(static_cast<int>(k)) ? 1 : 0;
}

std::string font_status_text(const common::FontEntry& entry) {
  // The cut to 8 columns comes after the parentheses are added, so a long name loses the closing
  // one: Helvetica gives "(Helveti".
  const std::string family = "(" + entry.family_name + ") ";
  char line[160];
  std::snprintf(line, sizeof line, "%41.41s%c %-8.8s %-11s %3d point", entry.face_name.c_str(),
                entry.has_screen_font ? '*' : ' ', family.c_str(),
                style_word(entry.style_letter).c_str(), entry.point_size);
  return line;
}

FontListExit font_list_mode(int row, int column, const std::string& font_dir) {
  FontListExit exit;
  TextWindow& w = box.window;
  // This must come before the clamp below: without entries its upper bound would be -1, less than
  // the lower one, which std::clamp does not allow.
  if (w.item_count == 0) {
    push_outside(row, column);
    move_pointer(row, column);
    exit.row = row;
    exit.column = column;
    return exit;
  }

  // The bar starts on the entry under the pointer, kept among the visible ones.
  int bar = w.first_shown + std::clamp(row - kFirstRow, 0, visible_count() - 1);
  show_bar(bar);
  InputEvent event;
  event.row = kFirstRow + bar - w.first_shown;
  event.column = column;
  int box_column = std::clamp(column, kFontBoxLeft, kFontBoxRight);
  move_pointer(event.row, event.column);

  bool done = false;
  while (!done) {
    const int last_row = event.row, last_column = event.column;
    int key = next_event(event, kStep, true);
    // Buttons count only when no key came. Waiting for the release keeps one long press from
    // toggling the tag again on the next pass.
    if (key == 0 && event.buttons != 0) {
      const int buttons = wait_buttons_released(event.buttons);
      event.buttons = 0;
      if (buttons & 2) break;  // a right click, or both buttons, leaves
      key = kKeyEnter;         // a left click is Enter
    }
    if (key == 0) {
      if (event.row == last_row && event.column == last_column) continue;
      int target = bar;
      // The two screen corners stand for the first and the last entry. They lie outside the box's
      // columns, so they must be tested before the column check, which would end the loop.
      if (event.row == 0 && event.column == 0) {
        w.first_shown = 0;
        target = 0;
      } else if (event.row == dos::kScreenRows - 1 && event.column == dos::kScreenColumns - 1) {
        w.first_shown = std::max(0, w.item_count - kFontBoxRows);
        target = w.item_count - 1;
      } else if (event.column < kFontBoxLeft || event.column > kFontBoxRight) {
        break;
      } else if (event.row < kFirstRow) {
        w.first_shown = std::max(0, w.first_shown - (kFirstRow - event.row));
        target = w.first_shown;
      } else if (event.row >= kFirstRow + visible_count()) {
        // The list scrolls by the overshoot. With 30 entries, first_shown 0 and row 29, below is
        // 29 - 18 = 11, first_shown becomes min(18, 11) = 11 and the bar lands on entry 22.
        const int below = event.row - (kFirstRow + visible_count() - 1);
        w.first_shown = std::min(std::max(0, w.item_count - kFontBoxRows), w.first_shown + below);
        target = w.first_shown + visible_count() - 1;
      } else {
        target = w.first_shown + event.row - kFirstRow;
      }
      // first_shown may have changed already, so the whole list is redrawn, and the bar has to be
      // drawn after that or it would be painted over.
      hide_bar(bar);
      list_draw(w, 1, palette().list_text);
      bar = target;
      show_bar(bar);
      // The pointer stays on the bar's row, inside the box (Home and End come back to
      // the column it had there).
      event.row = kFirstRow + bar - w.first_shown;
      if (event.column < kFontBoxLeft || event.column > kFontBoxRight) event.column = box_column;
      box_column = event.column;
      move_pointer(event.row, event.column);
      continue;
    }
    if (key == 10 || key == kKeyEnter) {
      std::string& text = w.items[static_cast<size_t>(bar)];
      if (text.size() > kTagColumn) text[kTagColumn] = text[kTagColumn] == kTagMark ? kUntagged : kTagMark;
      draw_entry(bar, palette().bar);
    } else if (key == 'T' || key == 't' || key == 'U' || key == 'u') {
      tag_all_fonts(key);
      // tag_all_fonts has redrawn the list in its plain colour, which wiped the bar.
      draw_entry(bar, palette().bar);
    } else if (key == kKeyTab || key == kKeyShiftTab) {
      exit.key = key;
      event.row = kFontBoxTop;
      event.column = key == kKeyTab ? kFontBoxRight + 1 : kFontBoxLeft - 1;
      done = true;
    } else if (key == kKeyEsc) {
      // A pointer within the box's columns is put at column 60, so the position handed back lies
      // outside the box.
      if (event.column >= kFontBoxLeft && event.column <= kFontBoxRight) event.column = kFontBoxLeft - 1;
      done = true;
    } else if (key == kKeyF1) {
      const bool on = !help_is_on();
      // The switch is set before anything is shown because show_status_line asks help_is_on and
      // draws nothing while help is off.
      if (hooks.set_help_on) hooks.set_help_on(on);
      if (on) {
        show_message(kHelpFontList);
        show_status_line(bar);
      } else {
        clear_status_line();
        show_message(kHelpOff);
      }
    } else if (key == kKeyF9) {
      if (bar < static_cast<int>(box.fonts.size())) show_font(box.fonts[static_cast<size_t>(bar)], font_dir);
    } else {
      // Plain T and U were taken above as tag commands, so as hot letters they can come only
      // through alt_letter.
      int letter = key < 256 && std::isalpha(key) ? std::toupper(key) : alt_letter(key);
      if (letter > 0 && item_of_hot_letter(letter) >= 0) {
        exit.key = letter;
        done = true;
      }
    }
  }

  hide_bar(bar);
  clear_status_line();
  move_pointer(event.row, event.column);
  exit.row = event.row;
  exit.column = event.column;
  return exit;
}

std::string font_path(const std::string& font_dir, const std::string& file_name) {
  if (font_dir.empty()) return file_name;
  if (font_dir.back() == '\\') return font_dir + file_name;
  return font_dir + "\\" + file_name;
}

ShowFontResult show_font(const common::FontEntry& entry, const std::string& font_dir) {
  const std::string path = font_path(font_dir, entry.file_name);
  ShowFontResult result = ShowFontResult::shown;
  // The path goes to pelvue as one argument; a double quote could not be kept inside it.
  if (dos::find_program("pelvue").empty() || path.find('"') != std::string::npos) {
    result = ShowFontResult::not_found;
  } else {
    // Where pointer and cursor are, to put them back when pelvue has had the terminal.
    const bool pointer_was_shown = pointer_shown();
    const bool over_item = pointer_is_over_item();
    const bool mouse = mouse_in_use();
    const dos::MouseState before = dos::screen_mouse_state();
    int cursor_row = 0, cursor_column = 0;
    read_cursor(cursor_row, cursor_column);
    const bool on_terminal = dos::screen_on_terminal();
    if (on_terminal) dos::screen_close();
    const int status = dos::run_command("pelvue \"" + path + "\" -n -a -zap");
    if (on_terminal) {
      dos::screen_open();
      dos::screen_refresh();
    }
    // Only a negative status counts as a failed start; any other value leaves the result as shown.
    if (status < 0) result = ShowFontResult::bad_program;
    if (mouse) {
      mouse_init();
      show_pointer(false);
      if (pointer_was_shown) show_pointer(true);
      // Mouse coordinates count 8 units to a character cell, so x = 160 is column 20.
      move_pointer(before.y / 8, before.x / 8);
      pointer_over_item(over_item);  // the reset made it free; the list is still current
    }
    place_cursor(cursor_row, cursor_column);
  }
  // Success returns without a message. After a failure, message 50 follows the warning, so the
  // list's own help text comes back.
  switch (result) {
    case ShowFontResult::shown: return result;
    case ShowFontResult::bad_program: show_message(411); break;
    case ShowFontResult::no_memory: show_message(410); break;
    case ShowFontResult::not_found: show_message(409); break;
  }
  show_message(kHelpFontList);
  return result;
}

}  // namespace setup
