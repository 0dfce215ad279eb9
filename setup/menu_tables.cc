/*
 * Holds the fixed layout and wording of the setup menu and turns them into menu tables, value
 * texts and help messages. kItems is the root: setup_menu_items derives fields and hit boxes from
 * it, while the hot letter, help number and Tab functions look items up in it by index. The choice
 * tables and the label functions share their text arrays, with the stored value as the index.
 * help_lines asks three message functions in turn and builds an error text when none knows the
 * number.
 */
#include "setup/menu_tables.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace setup {

const char* const kEnterSymbol = "\x11\xC4\xD9";

namespace {

// The attribute lets the compiler check arguments against a literal format. It stands on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string printf_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printf_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The first vsnprintf call uses up `args`, so the second pass needs its own copy, taken before
  // that call.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  // An empty result or a formatting error (negative length) gives an empty string. The buffer has
  // one byte more than the length for the terminator, which assign leaves out.
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

int16_t i16(int value) { return static_cast<int16_t>(value); }

// The position of the hot letter in a label: its first occurrence, case ignored.
int16_t hot_position(const std::string& label, char letter) {
  // The cast matters because toupper is undefined for negative values and some labels hold bytes
  // above 0x7F. `letter` must be upper case already: 'X' in "Max" gives 2, while 'x' would give
  // -1.
  for (size_t i = 0; i < label.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(label[i])) == letter) return i16(static_cast<int>(i));
  return -1;
}

// One item of the setup menu. `screen_column` is the first column of the label;
// `value_column` the first column of the value (0: two blank columns behind the label)
// and `value_width` its width (0: no value).
struct ItemPlace {
  // Null makes setup_menu_items use kFontsLabel.
  const char* label;
  int row;
  int screen_column;
  // Upper case and different for each item, since item_of_hot_letter compares with an upper-case
  // letter and returns the first match.
  char hot_letter;
  int help;
  // Given outright where the value does not follow its label by two blanks, as for Min, whose
  // value starts at column 27.
  int value_column;
  int value_width;
};

const std::string kFontsLabel =
    "\xC4\xC4\xC4\xC4\xC4"
    "Fonts"
    "\xC4\xC4\xC4\xC4\xC4";

// The row order is the item numbering: the kItem constants index this array and the table made
// from it, and Tab steps through it in this order. A row moved here needs its constant moved too.
const ItemPlace kItems[kMenuItemCount] = {
    {"Action:", 4, 2, 'A', 12, 0, 11},
    {"Orientation:", 6, 2, 'O', 11, 0, 20},
    {"Font Directory:", 4, 61, 'D', 27, 61, 17},
    {nullptr, 6, 62, 'F', -1, 0, 0},
    {"Screen Fonts:", 8, 2, 'S', 13, 0, 3},
    {"Windows Version:", 10, 4, 'V', 14, 0, 6},
    {"Min", 11, 23, 'M', 15, 27, 6},
    {"Max", 11, 34, 'X', 16, 38, 6},
    {"Display Type:", 12, 4, 'I', 20, 0, 12},
    {"Horiz", 13, 17, 'H', 17, 23, 7},
    {"Vert", 13, 32, 'R', 18, 37, 7},
    {"Kern Tables:", 15, 2, 'N', 24, 0, 8},
    {"Windows Directory:", 17, 2, 'W', 26, 0, 22},
    {"Printer:", 19, 2, 'P', 10, 0, 32},
    {"   OK   ", 7, 49, 'K', 21, 0, 0},
    {" Cancel ", 10, 49, 'C', 22, 0, 0},
    {" Config ", 13, 49, 'G', 23, 0, 0},
    {"  Tag All", 16, 49, 'T', 28, 0, 0},
    {" UnTag All", 18, 49, 'U', 29, 0, 0},
};

// The rows and the screen column of the captions that the Min and Horiz hit boxes cover.
constexpr int kCaptionColumn = 4;

// Columns stay at -1, so only the rows are fixed here. Help number 0 means no text in help_lines.
// The position of a choice in the table is also the value that the label functions turn back into
// text.
MenuTable choice_table(const std::vector<std::pair<const char*, char>>& choices, int first_row) {
  MenuTable table;
  int row = first_row;
  for (const auto& choice : choices) {
    MenuItem item;
    item.label = choice.first;
    item.row = item.value_row = item.hit_bottom = i16(row++);
    item.help_message = 0;
    item.hot_letter = choice.second;
    item.hot_index = hot_position(item.label, choice.second);
    table.push_back(item);
  }
  table.push_back(menu_end_entry());
  return table;
}

// In each array the texts are padded to one length, so a shorter one covers a longer one drawn
// before it. For actions, kerning and display types that length is the value_width in kItems: 11,
// 8 and 12.
const char* const kActionLabels[] = {" Install   ", " Remove    ", " Reinstall "};
const char* const kKernLabels[] = {" OFF    ", " Named  ", " Auto   "};
const char* const kDisplayNames[] = {"EGA/Hercules", "VGA         ", "CGA         ",
                                     "Other       "};
const char* const kPrinterTypeLabels[] = {"HP LaserJet+", "HP II or III", "PostScript  "};

// A value out of range gives the last text, so display type 7 or -1 reads "Other".
template <size_t N>
std::string pick(const char* const (&texts)[N], int value) {
  if (value < 0 || value >= static_cast<int>(N)) value = static_cast<int>(N) - 1;
  return texts[value];
}

}  // namespace

// Left edges are stored one column before the first usable one, to suit hit_test, which wants a
// column above hit_left and not above hit_right. The general rule is applied to every item first;
// the items that differ are then corrected by index.
MenuTable setup_menu_items() {
  MenuTable table;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const ItemPlace& p = kItems[i];
    MenuItem item;
    item.label = p.label ? p.label : kFontsLabel;
    const int length = static_cast<int>(item.label.size());
    item.row = i16(p.row);
    item.column = i16(p.screen_column - 1);
    item.hot_letter = p.hot_letter;
    item.hot_index = hot_position(item.label, p.hot_letter);
    item.help_message = i16(p.help);
    item.value_row = item.row;
    item.hit_left = item.column;
    item.hit_bottom = item.row;
    if (p.value_width > 0) {
      // For "Action:" at column 2 with 7 letters, the value starts at 2 + 7 + 2 = 11. With width
      // 11, value_left is 10, value_right 22 and hit_right 21, so label and value together answer
      // on columns 2 to 21.
      const int value_column = p.value_column ? p.value_column : p.screen_column + length + 2;
      item.value_left = i16(value_column - 1);
      item.value_right = i16(value_column + p.value_width);
      item.hit_right = i16(item.value_right - 1);
    } else {
      // A button: its field is the label alone.
      item.value_left = i16(item.column + length);
      item.value_right = i16(item.column + length + 1);
      item.hit_right = i16(item.column + length);
    }
    table.push_back(item);
  }
  // The font directory's value stands on the row below its label, in the same columns.
  MenuItem& dir = table[kItemFontDir];
  // With hit_bottom on row 5 as well, both the label's row and the value's row answer to the
  // pointer.
  dir.value_row = 5;
  dir.hit_bottom = 5;
  dir.value_right = 78;
  dir.hit_right = 77;
  // The Fonts label lies on the box's top border; the whole box is its hit box.
  MenuItem& fonts = table[kItemFonts];
  // These figures repeat the box's borders, columns 61 to 77 and bottom row 19, and must change
  // together with the kFontBox constants. hit_left is 60 because that edge is exclusive.
  fonts.hit_left = 60;
  fonts.hit_right = 77;
  fonts.hit_bottom = 19;
  fonts.value_right = 77;
  fonts.value_left = 76;
  // Min and Horiz also answer on the caption before them.
  table[kItemMinSize].hit_left = i16(kCaptionColumn - 1);
  // Horiz now answers on columns 4 to 29; Vert, on the same row, still starts at column 32, so the
  // two do not overlap.
  table[kItemHoriz].hit_left = i16(kCaptionColumn - 1);
  table.push_back(menu_end_entry());
  return table;
}

// The order is that of the action numbers: 0 install, 1 remove, 2 reinstall. Remove answers to M
// because R belongs to Reinstall. Row 5 is the one below the Action item.
MenuTable action_choices() {
  return choice_table({{kActionLabels[0], 'I'}, {kActionLabels[1], 'M'}, {kActionLabels[2], 'R'}},
                      5);
}

MenuTable kern_choices() {
  return choice_table({{kKernLabels[0], 'O'}, {kKernLabels[1], 'N'}, {kKernLabels[2], 'A'}}, 16);
}

MenuTable display_choices() {
  return choice_table({{kDisplayNames[0], 'E'},
                       {kDisplayNames[1], 'V'},
                       {kDisplayNames[2], 'C'},
                       {kDisplayNames[3], 'O'}},
                      13);
}

// The three rows are 17 to 19, so the list ends on the Printer item's own row instead of opening
// below it.
MenuTable printer_type_choices() {
  return choice_table({{kPrinterTypeLabels[0], 'H'},
                       {kPrinterTypeLabels[1], 'I'},
                       {kPrinterTypeLabels[2], 'P'}},
                      17);
}

// Reverses display_resolution for the three known pairs. Both numbers must match: 96 by 72 is EGA,
// but 120 by 72 is Other.
int display_type_of(int h_resolution, int v_resolution) {
  if (h_resolution == 96) {
    if (v_resolution == 72) return kDisplayEga;
    if (v_resolution == 96) return kDisplayVga;
    if (v_resolution == 48) return kDisplayCga;
  }
  return kDisplayOther;
}

// kVertical is indexed by the display type, so its order must follow the constants from
// kDisplayEga to kDisplayCga. For Other it returns false and leaves both resolutions untouched, as
// no fixed pair belongs to that type.
bool display_resolution(int display_type, int& h_resolution, int& v_resolution) {
  static const int kVertical[] = {72, 96, 48};
  if (display_type < kDisplayEga || display_type > kDisplayCga) return false;
  h_resolution = 96;
  v_resolution = kVertical[display_type];
  return true;
}

std::string display_type_name(int display_type) { return pick(kDisplayNames, display_type); }
std::string action_label(int action) { return pick(kActionLabels, action); }
std::string kern_label(int kern_mode) { return pick(kKernLabels, kern_mode); }
std::string printer_type_label(int printer_type) { return pick(kPrinterTypeLabels, printer_type); }

// The longer text is exactly 20 columns, the width kItems gives this value; a longer wording needs
// a wider field there.
std::string landscape_text(int landscape) {
  return landscape ? "Portrait & Landscape" : "Portrait";
}
std::string screen_fonts_text(int screen_fonts) { return screen_fonts ? "ON" : "OFF"; }
std::string windows_version_text(int version) { return version ? "2 or 3" : "1"; }

std::string move_text(const HelpWords& w) {
  return w.mouse_in_use ? "Use the mouse or cursor keys" : "Use the cursor keys";
}
std::string select_text(const HelpWords& w) {
  return std::string(w.mouse_in_use ? "Click left mouse button or " : "Press ") + kEnterSymbol;
}
std::string abort_text(const HelpWords& w) {
  return w.mouse_in_use ? "Click both mouse keys or hit ESC to abort." : "Hit ESC to abort.";
}
std::string press_key_text(const HelpWords& w) {
  return w.mouse_in_use ? "Click a mouse button or strike a key when ready."
                        : "Strike a key when ready.";
}

namespace {

using Lines = std::array<std::string, 3>;

// The item messages that only name what the select key does: "<select> to <action>.".
struct SelectMessage {
  int number;
  const char* action;
};
// item_help searches this table before its switch, so a number listed here would hide a case with
// the same number.
constexpr SelectMessage kSelectMessages[] = {
    {10, "select a different printer type"},
    {12, "select a new action"},
    {15, "enter a new minimum screen font size"},
    {16, "enter a new maximum screen font size"},
    {17, "enter a new horizontal resolution value"},
    {18, "enter a new vertical resolution value"},
    {20, "select a different display type"},
    {21, "start processing"},
    {22, "quit without processing"},
    {23, "write out a new configuration file"},
    {24, "select a different kerning mode"},
    {26, "enter a different Windows directory"},
    {27, "enter a different font directory"},
    {28, "select (tag) all of the fonts"},
    {29, "de-select (untag) all of the fonts"},
    {30, "quit without configuring"},
};

// The messages of the menu's items and of the font list (below 100, and 100 itself).
bool item_help(int number, const HelpArgs& a, const HelpWords& w, Lines& l) {
  const std::string sel = select_text(w);
  for (const SelectMessage& m : kSelectMessages) {
    if (m.number != number) continue;
    l[0] = sel + " to " + m.action + ".";
    return true;
  }
  switch (number) {
    case 1:
      if (w.configure_only) {
        l = {move_text(w) + " OR type the highlighted letter OR use TAB OR",
             "SHIFT-TAB to highlight the menu item to be modified.",
             "Press \"g\" to save the configuration."};
      } else {
        l = {move_text(w) + " to highlight an item on the menu OR",
             "type the highlighted letter of an item to select that item OR",
             "use TAB to advance to the next menu item or SHIFT-TAB to move back."};
      }
      return true;
    case 100:
      l[0] = "F1 key turns help messages back ON";
      return true;
    case 11:
      // a.first is the present setting and the text offers the opposite: nonzero, with both
      // orientations on, reads "only Portrait". Messages 13 and 14 work the same way.
      l[0] = sel + " to install " + (a.first ? "only Portrait" : "both Portrait and Landscape") +
             " fonts.";
      return true;
    case 13:
      l[0] = sel + " to turn screen fonts " + (a.first ? "OFF" : "ON") + ".";
      return true;
    case 14:
      l[0] = sel + " to switch screen font format to Windows " + (a.first ? "1" : "2 or 3") + ".";
      return true;
    case 31:
      l[0] = "This button does not function during the Setup procedure.  Select and/or";
      l[1] = "change the appropriate menu items.  Choose the \"Config\" option when done.";
      return true;
    case 50: {
      static const char* const kDone[] = {"installed", "removed", "reinstalled"};
      // An action other than 0 or 1 reads "reinstalled", which keeps the index within the array.
      const char* done = kDone[a.first == 0 ? 0 : a.first == 1 ? 1 : 2];
      l = {printf_text("Fonts tagged with the `%c' will be %s.  %s", kTagMark, done,
                       move_text(w).c_str()),
           printf_text("to highlight a font.  %s to turn `%c' OFF or ON.", sel.c_str(), kTagMark),
           "Type `T' to Tag all fonts, 'U' to Untag fonts.  F9 to display font."};
      return true;
    }
  }
  return false;
}

// The messages shown while a value is typed or a choice is made (45, 46 and the 200s).
bool entry_help(int number, const HelpArgs& a, const HelpWords& w, Lines& l) {
  // Shared ending for the messages about typed values; it closes the sentence, so nothing may
  // follow it on the line.
  const std::string enter_then = std::string(", then press ") + kEnterSymbol + ".";
  switch (number) {
    case 45:
    case 46:
      l = {std::string("Enter the ") + (number == 45 ? "minimum" : "maximum") +
               " screen font height from the keyboard" + enter_then,
           abort_text(w), ""};
      return true;
    case 201:
      l = {"Highlight " + a.text + " using the " + (w.mouse_driver ? "mouse" : "cursor keys") + ".",
           select_text(w) + " to select that item.", abort_text(w)};
      return true;
    case 204:
      l = {"Enter the name of the " + a.text + " from the keyboard" + enter_then,
           std::string("Striking ") + kEnterSymbol + " on a blank line selects the default " +
               a.text + ".",
           abort_text(w)};
      return true;
    case 207:
      l = {"Printer fonts must be scaled down in size to display on screen.",
           "Enter the " + a.text + " screen resolution from the keyboard" + enter_then,
           abort_text(w)};
      return true;
  }
  return false;
}

// The warnings (the 400s) and errors (the 500s).
bool warning_help(int number, const HelpArgs& a, const HelpWords& w, Lines& l) {
  // Indexed by number - 409, so the order is fixed: 411 takes entry 2, "Bad Pelvue.exe file.",
  // which show_font asks for on a negative status. A new text needs the upper bound 413 raised as
  // well.
  static const char* const kWarnings[] = {
      "Pelvue.exe must be in your DOS PATH to display fonts.",
      "Not enough memory to run Pelvue.exe", "Bad Pelvue.exe file.",
      "Can't find Windows .OVL file.", "Can't find resolutions in .OVL file."};
  const std::string error_end = "This must be corrected before fonts can be processed.";
  if (number == 407 || number == 408) {
    // Both forms must take a string and then an int, because one argument list serves either.
    const char* form = number == 407 ? "The %s screen resolution should be %ddpi. or less."
                                     : "The %s screen resolution should be at least %ddpi.";
    l = {"WARNING:", printf_text(form, a.text.c_str(), a.first), press_key_text(w)};
  } else if (number >= 409 && number <= 413) {
    l = {"WARNING:", kWarnings[number - 409], press_key_text(w)};
  } else if (number == 500) {
    // a.first is the minimum and a.second the maximum; this is the one message that uses a.second.
    l = {"Error:",
         printf_text("The minimum screen font size, %d, is greater than the maximum, %d.",
                     a.first, a.second),
         error_end};
  } else if (number == 501) {
    l = {"Error:", "Cannot find the Font directory <" + a.text + ">.", error_end};
  } else if (number == 502) {
    l = {"Error:", "Cannot find the WIN.INI file in directory <" + a.text + ">.", error_end};
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Number 0 gives empty lines and still counts as known. The three functions are tried until one
// returns true; each leaves the lines alone when it returns false, so the next starts with empty
// ones.
HelpLines help_lines(int number, const HelpArgs& a, const HelpWords& w) {
  HelpLines h;
  if (number == 0 || item_help(number, a, w, h.lines) || entry_help(number, a, w, h.lines) ||
      warning_help(number, a, w, h.lines))
    return h;
  h.known = false;
  h.lines = {printf_text("Invalid message request: %d", number), press_key_text(w), ""};
  return h;
}

// True when the message must stay until a key or button is pressed. Besides the warnings and
// errors from 400 up, that covers unknown numbers such as 19, whose "Invalid message request" text
// asks for a key. A new message in item_help or entry_help has to be added to kKnown, or the menu
// will be told to wait on it.
bool help_waits(int number) {
  static const int kKnown[] = {0,  1,  100, 10, 11, 12, 13, 14, 15, 16, 17,  18,  20,
                               21, 22, 23,  24, 26, 27, 28, 29, 30, 31, 45,  46,  50,
                               201, 204, 207};
  if (number >= 400) return true;
  for (int known : kKnown)
    if (known == number) return false;
  return true;
}

// An item out of range gives 0, which help_lines shows as no text. When only configuring, OK and
// the two tag buttons explain that they do nothing, and Cancel speaks of configuring instead of
// processing.
int item_help_number(int item, bool configure_only) {
  if (item < 0 || item >= kMenuItemCount) return 0;
  if (configure_only) {
    if (item == kItemOk || item == kItemTagAll || item == kItemUntagAll) return 31;
    if (item == kItemCancel) return 30;
  }
  return kItems[item].help;
}

// The range check comes first because toupper is defined only for unsigned char values and EOF.
int item_of_hot_letter(int letter) {
  if (letter <= 0 || letter > 255) return -1;
  const int upper = std::toupper(letter);
  for (int i = 0; i < kMenuItemCount; ++i)
    if (kItems[i].hot_letter == upper) return i;
  return -1;
}

int next_tab_item(int current, bool forward, bool font_list_empty) {
  int item = current;
  do {
    // Adding kMenuItemCount - 1 steps back by one without a negative operand for %, so going back
    // from item 0 reaches the last item. With an empty font list, Tab from the font directory
    // passes over Fonts to Screen Fonts.
    item = (item + (forward ? 1 : kMenuItemCount - 1)) % kMenuItemCount;
  } while (item == kItemFonts && font_list_empty);
  return item;
}

int first_tab_item(int row, int column, bool forward, bool font_list_empty) {
  // The nearest label start at or after the pointer, in reading order.
  int found = -1;
  for (int i = 0; i < kMenuItemCount; ++i) {
    if (i == kItemFonts && font_list_empty) continue;
    const int r = kItems[i].row, c = kItems[i].screen_column;
    // A label that starts exactly at the pointer counts as found. From (7, 0) the first match is
    // OK at (7, 49).
    if (r < row || (r == row && c < column)) continue;
    if (found < 0 || r < kItems[found].row ||
        (r == kItems[found].row && c < kItems[found].screen_column))
      found = i;
  }
  // With no label left below the pointer, the search wraps round to Action. Going back takes the
  // item before the found one in table order, not in reading order: from (7, 0) that is Printer,
  // the entry before OK.
  if (found < 0) found = kItemAction;
  return forward ? found : next_tab_item(found, false, font_list_empty);
}

}  // namespace setup
