// The font list box of the setup menu: the fonts the chosen action works on, each with
// its tag mark, driven by the pointer while it is inside the box (tag, untag, tag all,
// the font's details on the status line), and F9, which shows the font with pelvue.
#pragma once

#include <functional>
#include <string>

#include "common/font_entry.h"
#include "setup/menu_tables.h"
#include "setup/screen.h"

namespace setup {

// Where the box lies (border rows and columns), its inner rows, and the status line.
constexpr int kFontBoxTop = 6, kFontBoxLeft = 61, kFontBoxBottom = 19, kFontBoxRight = 77;
constexpr int kFontBoxRows = kFontBoxBottom - kFontBoxTop - 1;  // 12 entries shown
constexpr int kStatusRow = 21;

// What the box needs of the menu around it: its help lines and the help switch that F1
// turns (the same one as in the main menu). Unset members draw nothing and keep help on.
struct FontListHooks {
  std::function<int(int number, const HelpArgs& args)> show_help;
  std::function<bool()> help_on;
  std::function<void(bool on)> set_help_on;
};
void set_font_list_hooks(FontListHooks hooks);

// The box and a copy of the list its entries belong to (entry k of the box is entry k of
// the list), kept so that the status line and F9 never reach into a list rebuilt since.
struct FontListBox {
  TextWindow window;
  common::FontList fonts;
  int action = 0;
};
// The menu's box.
FontListBox& font_list_box();

// Fills the box for `action` (0 install, 1 remove, 2 reinstall) from `list`: the old
// entries go, one entry " <mark> <file_name>" per font, tagged for install and
// reinstall, untagged for remove, and the list is drawn in the list text colour. In
// configuration mode the box is set up empty (and not drawn).
void fill_font_list_window(int action, const common::FontList& list, bool configure_only);

// Frees the box's entries and title.
void free_font_list_window();

// True when entry k of the box carries the tag mark.
bool font_tagged(int entry);

// Every entry's tag becomes the mark for T (either case), a blank for U; the list is
// redrawn in the list text colour. Other letters change nothing.
void tag_all_fonts(int letter);

// The selected flags of the list from the tags: 1 for a tagged entry, else 0. Entries
// beyond the box's are left as they are.
void apply_font_tags(common::FontList& list);

// The status line text of a font: face name right-aligned in 41 columns, "*" for a
// screen companion, "(family) " cut to 8 columns, the style word in 11, the size and
// "point".
std::string font_status_text(const common::FontEntry& entry);

// How font_list_mode ended: the pointer position to continue from, and a key for the
// main loop (Tab, Shift-Tab or a hot letter; 0 for none).
struct FontListExit {
  int row = 0;
  int column = 0;
  int key = 0;
};

// Drives the box from the pointer position (row, column) until the user leaves it: the
// bar follows the pointer, Enter or a left click toggles the bar's tag, T and U tag or
// untag all, F1 turns help, F9 shows the font; Tab, Shift-Tab, Esc, a hot letter, a
// right click or the pointer leaving the box's columns end it. `font_dir` is the
// directory of the fonts for F9. An empty list pushes the pointer out of the box at
// once.
FontListExit font_list_mode(int row, int column, const std::string& font_dir);

// The path pelvue is given for a font: font_dir, a backslash unless it ends in one, the
// file name; the file name alone when font_dir is empty.
std::string font_path(const std::string& font_dir, const std::string& file_name);

// What starting pelvue came to.
enum class ShowFontResult { shown, not_found, bad_program, no_memory };

// Runs pelvue on the font (found like a command: current directory, then PATH) with the
// arguments path, -n, -a, -zap, and waits for it; the terminal is handed to it meanwhile
// and taken back after. When it cannot be started, message 409 (not found), 410 (no
// memory) or 411 (not a program it can run) is shown, then message 50 again. With the
// mouse in use the mouse is set up again, and pointer and cursor go back where they were.
ShowFontResult show_font(const common::FontEntry& entry, const std::string& font_dir);

}  // namespace setup
