// The setup menu's tables and words: its 19 items (placed on the screen, with their value
// fields and hit boxes), the pop-up lists of choices, the display types and the value
// texts, and the help, warning and error messages shown on the three help lines.
#pragma once

#include <array>
#include <string>

#include "setup/menu_item.h"

namespace setup {

// The setup menu's items; their order is the order of Tab.
enum MenuItemId : int {
  kItemAction = 0,
  kItemOrientation,
  kItemFontDir,
  kItemFonts,
  kItemScreenFonts,
  kItemWindowsVersion,
  kItemMinSize,
  kItemMaxSize,
  kItemDisplayType,
  kItemHoriz,
  kItemVert,
  kItemKern,
  kItemWindowsDir,
  kItemPrinter,
  kItemOk,
  kItemCancel,
  kItemConfig,
  kItemTagAll,
  kItemUntagAll,
  kMenuItemCount
};

// Characters of code page 437 the menu shows.
constexpr char kTagMark = '\xFB';          // the tag mark of the font list
extern const char* const kEnterSymbol;     // the three characters of the Enter key's arrow

// The setup menu's 19 items and the end entry, placed: label field, value field (columns
// value_left + 1 .. value_right - 1 on value_row) and hit box of each item as the screen
// shows them. The Fonts item's hit box is the whole font list box.
MenuTable setup_menu_items();

// Pop-up lists of choices, one entry per value in value order, on the rows where they
// open; their columns are placed by the pop-up.
MenuTable action_choices();        // " Install   ", " Remove    ", " Reinstall "
MenuTable kern_choices();          // " OFF    ", " Named  ", " Auto   "
MenuTable display_choices();       // the four display type names
MenuTable printer_type_choices();  // "HP LaserJet+", "HP II or III", "PostScript  "

// Display types and the resolution pairs they stand for.
constexpr int kDisplayEga = 0;    // 96 x 72
constexpr int kDisplayVga = 1;    // 96 x 96
constexpr int kDisplayCga = 2;    // 96 x 48
constexpr int kDisplayOther = 3;  // any other pair
// The display type a resolution pair gives.
int display_type_of(int h_resolution, int v_resolution);
// The pair of a display type; false (pair unchanged) for Other and unknown types.
bool display_resolution(int display_type, int& h_resolution, int& v_resolution);
// The name shown for a display type, padded to 12 ("Other       " for unknown types).
std::string display_type_name(int display_type);

// Value texts of the menu; an out-of-range value shows as the last choice's text.
std::string action_label(int action);               // the action choice's label
std::string kern_label(int kern_mode);              // the kern choice's label
std::string printer_type_label(int printer_type);   // the printer type choice's label
std::string landscape_text(int landscape);          // "Portrait" / "Portrait & Landscape"
std::string screen_fonts_text(int screen_fonts);    // "OFF" / "ON"
std::string windows_version_text(int version);      // "1" / "2 or 3"

// What the help wording depends on.
struct HelpWords {
  bool mouse_in_use = false;   // the menu drives a mouse (move, select, abort, key texts)
  bool mouse_driver = false;   // a mouse driver is present (message 201)
  bool configure_only = false; // configuration mode (message 1)
};

// The wording pieces shared by the messages.
std::string move_text(const HelpWords& words);       // "Use the mouse or cursor keys" ...
std::string select_text(const HelpWords& words);     // "Press " and the Enter symbol ...
std::string abort_text(const HelpWords& words);      // "Hit ESC to abort." ...
std::string press_key_text(const HelpWords& words);  // "Strike a key when ready." ...

// What a message is filled with. Messages that name a menu value take the value in
// `first`: 11 landscape, 13 screen_fonts, 14 windows_version, 50 action. Subjects and
// directions (201, 204, 207, 407, 408) and directories (501, 502) come in `text`; the
// numbers of 407, 408 and 500 in `first` and `second`.
struct HelpArgs {
  std::string text;
  int first = 0;
  int second = 0;
};

// The three help lines of a message (row 22, 23, 24; "" for an empty line) and whether
// the number has a message (an unknown number gives "Invalid message request: <n>" and
// the press-a-key text).
struct HelpLines {
  std::array<std::string, 3> lines;
  bool known = true;
};
HelpLines help_lines(int number, const HelpArgs& args, const HelpWords& words);

// True when showing the message waits for a key: warnings and errors (400 and above) and
// unknown numbers.
bool help_waits(int number);

// The help number of an item: its own, or in configuration mode 31 for OK, Tag All and
// UnTag All and 30 for Cancel.
int item_help_number(int item, bool configure_only);

// The item whose hot letter is `letter` (either case), or -1.
int item_of_hot_letter(int letter);

// The item Tab (forward) or Shift-Tab moves to from `current`, cyclic over the table;
// the Fonts item is skipped while the font list is empty.
int next_tab_item(int current, bool forward, bool font_list_empty);

// The item the first Tab goes to when no item is current: the first item whose label
// starts at or after the pointer (row, then column; the first item when none does);
// Shift-Tab takes the item before it in Tab order. The Fonts item is skipped while the
// font list is empty.
int first_tab_item(int row, int column, bool forward, bool font_list_empty);

}  // namespace setup
