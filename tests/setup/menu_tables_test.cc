/*
 * Pins down the layout and wording of a setup menu: where items and choices stand on the screen,
 * which cell belongs to which item, which letter or Tab press reaches it, and what the help lines
 * say. The larger tests hold a table of inputs with literal expected results and loop over it,
 * calling the lookup under test for each row. Item constants serve both as indices into the table
 * from setup_menu_items() and as lookup results, so the table's order and the constants must
 * change together. The tests share only constant data and two small builders, so they can run in
 * any order.
 */
#include "setup/menu_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace setup;

// Help texts splice this in with + instead of spelling the bytes inside the sentence. A hex escape
// in C++ swallows all hex digits that follow it, so a letter from a to f directly after the last
// byte would change the string.
const std::string kEnter = "\x11\xC4\xD9";

// Relies on the defaults of HelpWords meaning no mouse: the rows that use it expect "Press" and
// "cursor keys" wording.
HelpWords keys_only() { return HelpWords{}; }
// Sets both mouse flags, which gives the wording that offers mouse and keyboard together, such as
// "Use the mouse or cursor keys" and "Click left mouse button or" in message 50.
HelpWords with_mouse() {
  HelpWords w;
  w.mouse_in_use = true;
  w.mouse_driver = true;
  return w;
}

// Where each item's label, value and hot letter stand on the screen.
TEST(MenuTables, ItemsStandWhereTheScreenShowsThem) {
  const MenuTable items = setup_menu_items();
  // The length leaves out the closing end entry, which is still present as the last element. Both
  // checks are ASSERTs because the code below indexes the table by item constant and must not run
  // on a short one.
  ASSERT_EQ(menu_table_length(items), kMenuItemCount);
  ASSERT_TRUE(is_end_entry(items.back()));
  // Columns here are those of visible characters, first and last included. hot_letter is the
  // upper-case key, while hot_shown is the character in the label's own case, so Max size has 'X'
  // and 'x'.
  const struct {
    int item;
    int row, label_column;  // first column of the label on screen
    int value_row, value_first, value_last;
    char hot_letter;
    char hot_shown;  // the character highlighted in the label
    int help;
  } cases[] = {
      {kItemAction, 4, 2, 4, 11, 21, 'A', 'A', 12},
      {kItemOrientation, 6, 2, 6, 16, 35, 'O', 'O', 11},
      {kItemFontDir, 4, 61, 5, 61, 77, 'D', 'D', 27},
      {kItemScreenFonts, 8, 2, 8, 17, 19, 'S', 'S', 13},
      {kItemWindowsVersion, 10, 4, 10, 22, 27, 'V', 'V', 14},
      {kItemMinSize, 11, 23, 11, 27, 32, 'M', 'M', 15},
      {kItemMaxSize, 11, 34, 11, 38, 43, 'X', 'x', 16},
      {kItemDisplayType, 12, 4, 12, 19, 30, 'I', 'i', 20},
      {kItemHoriz, 13, 17, 13, 23, 29, 'H', 'H', 17},
      {kItemVert, 13, 32, 13, 37, 43, 'R', 'r', 18},
      {kItemKern, 15, 2, 15, 16, 23, 'N', 'n', 24},
      {kItemWindowsDir, 17, 2, 17, 22, 43, 'W', 'W', 26},
      {kItemPrinter, 19, 2, 19, 12, 43, 'P', 'P', 10},
      {kItemOk, 7, 49, 7, 49, 56, 'K', 'K', 21},
      {kItemCancel, 10, 49, 10, 49, 56, 'C', 'C', 22},
      {kItemConfig, 13, 49, 13, 49, 56, 'G', 'g', 23},
      {kItemTagAll, 16, 49, 16, 49, 57, 'T', 'T', 28},
      {kItemUntagAll, 18, 49, 18, 49, 58, 'U', 'U', 29},
  };
  for (const auto& c : cases) {
    const MenuItem& m = items[static_cast<size_t>(c.item)];
    SCOPED_TRACE(m.label);
    EXPECT_EQ(m.row, c.row);
    // The table stores the cells just outside the text: column and value_left lie one before it,
    // value_right one after. For Action, column 1 puts the label at 2, and value_left 10 with
    // value_right 22 puts the value at 11 to 21.
    EXPECT_EQ(m.column + 1, c.label_column);
    EXPECT_EQ(m.value_row, c.value_row);
    // Buttons have no value: their field is the label itself.
    const bool button = c.item >= kItemOk;
    // The test against kItemOk holds because, among these cases, the buttons are the items
    // numbered from kItemOk up. An item with a value field numbered above it would be checked
    // against the wrong left edge. For Ok, column 48 and value_right 57 give the field 49 to 56.
    if (button) {
      EXPECT_EQ(m.column + 1, c.value_first);
      EXPECT_EQ(m.value_right - 1, c.value_last);
    } else {
      EXPECT_EQ(m.value_left + 1, c.value_first);
      EXPECT_EQ(m.value_right - 1, c.value_last);
    }
    EXPECT_EQ(m.hot_letter, c.hot_letter);
    // Stops before the cast below, which would turn a negative index into a huge one.
    ASSERT_GE(m.hot_index, 0);
    EXPECT_EQ(m.label[static_cast<size_t>(m.hot_index)], c.hot_shown);
    EXPECT_EQ(m.help_message, c.help);
  }
  // The Fonts label: five lines, the word, five lines, over the box's top border.
  const MenuItem& fonts = items[kItemFonts];
  // Fonts is checked apart from the loop because it has no value field to compare. Its label is 15
  // characters long and covers columns 62 to 76, with the F at index 5, which is column 67.
  EXPECT_EQ(fonts.label, std::string(5, '\xC4') + "Fonts" + std::string(5, '\xC4'));
  EXPECT_EQ(fonts.column + 1, 62);
  EXPECT_EQ(fonts.label[static_cast<size_t>(fonts.hot_index)], 'F');
}

// Hit boxes: label and value, the caption before Min and Horiz, both rows of the font
// directory, the whole font list box.
TEST(MenuTables, HitBoxes) {
  const MenuTable items = setup_menu_items();
  // The points sit in pairs on either side of an edge, as the boxes include their first and last
  // cells. On row 11, column 32 still belongs to Min, 33 is a gap that belongs to nothing, and 34
  // starts Max.
  const struct {
    int row, column;
    int item;  // -1: no item
  } cases[] = {
      {4, 1, -1},  {4, 2, kItemAction}, {4, 21, kItemAction}, {4, 22, -1},
      {11, 3, -1}, {11, 4, kItemMinSize}, {11, 32, kItemMinSize}, {11, 33, -1},
      {11, 34, kItemMaxSize}, {11, 43, kItemMaxSize}, {11, 44, -1},
      {13, 4, kItemHoriz}, {13, 29, kItemHoriz}, {13, 32, kItemVert},
      {12, 4, kItemDisplayType}, {12, 30, kItemDisplayType},
      {4, 61, kItemFontDir}, {5, 77, kItemFontDir}, {5, 78, -1}, {5, 60, -1},
      {6, 61, kItemFonts}, {19, 77, kItemFonts}, {12, 70, kItemFonts}, {20, 70, -1},
      {7, 48, -1}, {7, 49, kItemOk}, {7, 56, kItemOk}, {7, 57, -1},
      {18, 58, kItemUntagAll}, {16, 58, -1},
      {19, 43, kItemPrinter}, {17, 43, kItemWindowsDir}, {17, 44, -1},
  };
  for (const auto& c : cases) {
    int found = -1;
    // Goes through all items without stopping at the first hit, so that two overlapping boxes are
    // reported instead of the lower-numbered one hiding the other.
    for (int i = 0; i < kMenuItemCount; ++i)
      if (hit_test(items[static_cast<size_t>(i)], c.row, c.column)) {
        EXPECT_EQ(found, -1) << "two items at row " << c.row << " column " << c.column;
        found = i;
      }
    EXPECT_EQ(found, c.item) << "row " << c.row << " column " << c.column;
  }
}

// Labels within one list are padded with blanks to equal width. The Action, Kern and Display lists
// start one row below their item, for example 5 under Action's row 4, but the Printer list starts
// at 17 and so ends on the item's own row 19.
TEST(MenuTables, ChoiceLists) {
  // The hot string holds one upper-case letter per choice, in the same order as the labels.
  const struct {
    MenuTable table;
    std::vector<std::string> labels;
    std::string hot;
    int first_row;
  } cases[] = {
      {action_choices(), {" Install   ", " Remove    ", " Reinstall "}, "IMR", 5},
      {kern_choices(), {" OFF    ", " Named  ", " Auto   "}, "ONA", 16},
      {display_choices(), {"EGA/Hercules", "VGA         ", "CGA         ", "Other       "},
       "EVCO", 13},
      {printer_type_choices(), {"HP LaserJet+", "HP II or III", "PostScript  "}, "HIP", 17},
  };
  for (const auto& c : cases) {
    // The loop below indexes the table by the number of expected labels, so a mismatch in length
    // has to end the test here.
    ASSERT_EQ(menu_table_length(c.table), static_cast<int>(c.labels.size()));
    ASSERT_TRUE(is_end_entry(c.table.back()));
    for (size_t i = 0; i < c.labels.size(); ++i) {
      const MenuItem& m = c.table[i];
      EXPECT_EQ(m.label, c.labels[i]);
      EXPECT_EQ(m.row, c.first_row + static_cast<int>(i));
      EXPECT_EQ(m.hot_letter, c.hot[i]);
      EXPECT_EQ(m.column, -1) << "placed by the pop-up";
      ASSERT_GE(m.hot_index, 0);
      // The label may show the hot letter in lower case, as with the m of Remove, so it is raised
      // before comparing. The cast to unsigned char is needed because toupper is undefined for
      // negative values other than EOF.
      EXPECT_EQ(std::toupper(static_cast<unsigned char>(m.label[static_cast<size_t>(m.hot_index)])),
                c.hot[i]);
    }
  }
  // The I of "HP II or III" is the first I, not the H.
  EXPECT_EQ(printer_type_choices()[1].hot_index, 3);
  // " Remove    " highlights its m.
  EXPECT_EQ(action_choices()[1].hot_index, 3);
}

TEST(MenuTables, DisplayTypes) {
  // The named types all have 96 across and differ only in the vertical figure, so both numbers
  // must match: 120x96 shares VGA's vertical value yet is Other, and so is 72x96, the EGA pair
  // swapped.
  const struct {
    int h, v, type;
    std::string name;
  } cases[] = {
      {96, 72, kDisplayEga, "EGA/Hercules"}, {96, 96, kDisplayVga, "VGA         "},
      {96, 48, kDisplayCga, "CGA         "}, {120, 96, kDisplayOther, "Other       "},
      {72, 96, kDisplayOther, "Other       "}, {96, 0, kDisplayOther, "Other       "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display_type_of(c.h, c.v), c.type) << c.h << "x" << c.v;
    EXPECT_EQ(display_type_name(display_type_of(c.h, c.v)), c.name);
    // Start values that occur in no row, so the check below can tell whether display_resolution
    // wrote to them. For Other it must return false and leave both as they were.
    int h = 1, v = 2;
    const bool has_pair = display_resolution(c.type, h, v);
    EXPECT_EQ(has_pair, c.type != kDisplayOther);
    if (has_pair) {
      EXPECT_EQ(h, c.h);
      EXPECT_EQ(v, c.v);
    } else {
      EXPECT_EQ(h, 1);
      EXPECT_EQ(v, 2);
    }
  }
}

TEST(MenuTables, ValueTexts) {
  EXPECT_EQ(action_label(0), " Install   ");
  EXPECT_EQ(action_label(2), " Reinstall ");
  EXPECT_EQ(kern_label(1), " Named  ");
  EXPECT_EQ(printer_type_label(2), "PostScript  ");
  EXPECT_EQ(landscape_text(0), "Portrait");
  EXPECT_EQ(landscape_text(1), "Portrait & Landscape");
  EXPECT_EQ(screen_fonts_text(1), "ON");
  EXPECT_EQ(screen_fonts_text(0), "OFF");
  EXPECT_EQ(windows_version_text(0), "1");
  EXPECT_EQ(windows_version_text(1), "2 or 3");
  // A damaged value never indexes outside the tables.
  EXPECT_EQ(action_label(-3), " Reinstall ");
  // Values out of range on either side give the last entry, not the nearest one: -3 yields
  // Reinstall, which is index 2, and not Install at index 0.
  EXPECT_EQ(printer_type_label(7), "PostScript  ");
}

// The arguments of a help message as a table row holds them (a row that held a HelpArgs
// itself, with its std::string, draws a false maybe-uninitialized warning from gcc in
// optimised builds).
struct ArgsRow {
  // The defaults let a row write {} for a message that takes no arguments.
  const char* text = "";
  int first = 0;
  int second = 0;
  HelpArgs args() const { return HelpArgs{text, first, second}; }
};

// For the on/off messages, first carries the present setting and the text names the one Enter will
// switch to: message 13 with 1 offers OFF, with 0 it offers ON. In message 50 first is the action
// index, 1 for removed and 2 for reinstalled. Messages 407, 408 and 500 print the numbers
// themselves.
TEST(MenuTables, HelpMessages) {
  const struct {
    int number;
    ArgsRow args;
    // Rows that give HelpWords in braces fill it by position, so reordering its members would
    // change what those rows test without a compile error.
    HelpWords words;
    std::string l1, l2, l3;
  } cases[] = {
      {0, {}, keys_only(), "", "", ""},
      {1, {}, keys_only(), "Use the cursor keys to highlight an item on the menu OR",
       "type the highlighted letter of an item to select that item OR",
       "use TAB to advance to the next menu item or SHIFT-TAB to move back."},
      {1, {}, HelpWords{true, true, true},
       "Use the mouse or cursor keys OR type the highlighted letter OR use TAB OR",
       "SHIFT-TAB to highlight the menu item to be modified.",
       "Press \"g\" to save the configuration."},
      {100, {}, with_mouse(), "F1 key turns help messages back ON", "", ""},
      {10, {}, with_mouse(),
       "Click left mouse button or " + kEnter + " to select a different printer type.", "", ""},
      {11, {"", 1, 0}, keys_only(), "Press " + kEnter + " to install only Portrait fonts.", "", ""},
      {11, {"", 0, 0}, keys_only(),
       "Press " + kEnter + " to install both Portrait and Landscape fonts.", "", ""},
      {13, {"", 1, 0}, keys_only(), "Press " + kEnter + " to turn screen fonts OFF.", "", ""},
      {13, {"", 0, 0}, keys_only(), "Press " + kEnter + " to turn screen fonts ON.", "", ""},
      {14, {"", 1, 0}, keys_only(),
       "Press " + kEnter + " to switch screen font format to Windows 1.", "", ""},
      {14, {"", 0, 0}, keys_only(),
       "Press " + kEnter + " to switch screen font format to Windows 2 or 3.", "", ""},
      {29, {}, keys_only(), "Press " + kEnter + " to de-select (untag) all of the fonts.", "", ""},
      {31, {}, keys_only(),
       "This button does not function during the Setup procedure.  Select and/or",
       "change the appropriate menu items.  Choose the \"Config\" option when done.", ""},
      {46, {}, with_mouse(),
       "Enter the maximum screen font height from the keyboard, then press " + kEnter + ".",
       "Click both mouse keys or hit ESC to abort.", ""},
      {50, {"", 2, 0}, with_mouse(),
       "Fonts tagged with the `\xFB' will be reinstalled.  Use the mouse or cursor keys",
       "to highlight a font.  Click left mouse button or " + kEnter + " to turn `\xFB' OFF or ON.",
       "Type `T' to Tag all fonts, 'U' to Untag fonts.  F9 to display font."},
      {50, {"", 1, 0}, keys_only(),
       "Fonts tagged with the `\xFB' will be removed.  Use the cursor keys",
       "to highlight a font.  Press " + kEnter + " to turn `\xFB' OFF or ON.",
       "Type `T' to Tag all fonts, 'U' to Untag fonts.  F9 to display font."},
      {201, {"the proper kern", 0, 0}, HelpWords{false, true, false},
       "Highlight the proper kern using the mouse.", "Press " + kEnter + " to select that item.",
       "Hit ESC to abort."},
      {201, {"the proper action", 0, 0}, keys_only(),
       "Highlight the proper action using the cursor keys.",
       "Press " + kEnter + " to select that item.", "Hit ESC to abort."},
      {204, {"Windows directory", 0, 0}, keys_only(),
       "Enter the name of the Windows directory from the keyboard, then press " + kEnter + ".",
       "Striking " + kEnter + " on a blank line selects the default Windows directory.",
       "Hit ESC to abort."},
      {207, {"vertical", 0, 0}, keys_only(),
       "Printer fonts must be scaled down in size to display on screen.",
       "Enter the vertical screen resolution from the keyboard, then press " + kEnter + ".",
       "Hit ESC to abort."},
      {407, {"horizontal", 300, 0}, keys_only(), "WARNING:",
       "The horizontal screen resolution should be 300dpi. or less.", "Strike a key when ready."},
      {408, {"vertical", 1, 0}, with_mouse(), "WARNING:",
       "The vertical screen resolution should be at least 1dpi.",
       "Click a mouse button or strike a key when ready."},
      {409, {}, keys_only(), "WARNING:", "Pelvue.exe must be in your DOS PATH to display fonts.",
       "Strike a key when ready."},
      {413, {}, keys_only(), "WARNING:", "Can't find resolutions in .OVL file.",
       "Strike a key when ready."},
      {500, {"", 10, 5}, keys_only(), "Error:",
       "The minimum screen font size, 10, is greater than the maximum, 5.",
       "This must be corrected before fonts can be processed."},
      {501, {"C:\\NOFONTS", 0, 0}, keys_only(), "Error:",
       "Cannot find the Font directory <C:\\NOFONTS>.",
       "This must be corrected before fonts can be processed."},
      {502, {"C:\\WIN", 0, 0}, keys_only(), "Error:",
       "Cannot find the WIN.INI file in directory <C:\\WIN>.",
       "This must be corrected before fonts can be processed."},
      {25, {}, keys_only(), "Invalid message request: 25", "Strike a key when ready.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const HelpLines h = help_lines(c.number, c.args.args(), c.words);
    EXPECT_EQ(h.lines[0], c.l1);
    EXPECT_EQ(h.lines[1], c.l2);
    EXPECT_EQ(h.lines[2], c.l3);
    // An unknown number still yields printable lines but clears known. Number 0 differs: its lines
    // are all empty, yet it counts as known.
    EXPECT_EQ(h.known, c.number != 25);
    // Every line fits the help field, columns 1 to 78.
    for (const std::string& line : h.lines) EXPECT_LE(line.size(), 78u) << line;
  }
}

// An unknown number such as 25 waits, in line with the key prompt in its fallback text. Messages
// 500 to 502 wait too, although their lines contain no such prompt.
TEST(MenuTables, WhichMessagesWait) {
  for (int n : {407, 408, 409, 413, 500, 501, 502, 25, 199}) EXPECT_TRUE(help_waits(n)) << n;
  for (int n : {0, 1, 100, 10, 31, 45, 50, 201, 204, 207}) EXPECT_FALSE(help_waits(n)) << n;
}

// The normal numbers equal the help_message values in the item table. While configuring, Ok, Tag
// all and Untag all share message 31, which says the button does not function, and Cancel gets 30,
// while Config and Printer keep their own.
TEST(MenuTables, ConfigurationModeHelp) {
  const struct {
    int item, normal, configuring;
  } cases[] = {
      {kItemOk, 21, 31},     {kItemTagAll, 28, 31}, {kItemUntagAll, 29, 31},
      {kItemCancel, 22, 30}, {kItemConfig, 23, 23}, {kItemPrinter, 10, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(item_help_number(c.item, false), c.normal) << c.item;
    EXPECT_EQ(item_help_number(c.item, true), c.configuring) << c.item;
  }
}

// Letters match in either case, and a character that belongs to no item, or 0, gives -1.
TEST(MenuTables, HotLetters) {
  const struct {
    int letter, item;
  } cases[] = {
      {'a', kItemAction}, {'P', kItemPrinter}, {'v', kItemWindowsVersion},
      {'R', kItemVert},   {'x', kItemMaxSize}, {'i', kItemDisplayType},
      {'k', kItemOk},     {'g', kItemConfig},  {'f', kItemFonts},
      {'B', -1},          {'1', -1},           {0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(item_of_hot_letter(c.letter), c.item) << c.letter;
}

// The second argument is true for Tab and false for Shift-Tab, and both directions wrap at the
// ends. The third says the font list is empty, in which case Fonts is stepped over both ways.
TEST(MenuTables, TabOrder) {
  EXPECT_EQ(next_tab_item(kItemUntagAll, true, false), kItemAction);
  EXPECT_EQ(next_tab_item(kItemOk, false, false), kItemPrinter);
  EXPECT_EQ(next_tab_item(kItemAction, false, false), kItemUntagAll);
  EXPECT_EQ(next_tab_item(kItemFontDir, true, false), kItemFonts);
  EXPECT_EQ(next_tab_item(kItemFontDir, true, true), kItemScreenFonts);
  EXPECT_EQ(next_tab_item(kItemScreenFonts, false, true), kItemFontDir);
}

// Here the choice follows screen position, row first and then column, unlike the fixed order of
// next_tab_item. With an empty list, the pointer at 6,50 leads to Ok on row 7, whereas tabbing on
// from the font directory leads to Screen fonts. A label counts as passed once the pointer is
// beyond its first column: at 11,24 Min, which starts at 23, is behind and Max is next.
TEST(MenuTables, FirstTabFromThePointer) {
  const struct {
    int row, column;
    bool forward, empty;
    int item;
  } cases[] = {
      {4, 1, true, false, kItemAction},       // where the pointer starts
      {4, 1, false, false, kItemUntagAll},    // Shift-Tab takes the one before
      {4, 3, true, false, kItemFontDir},      // past Action's first column
      {5, 0, true, false, kItemOrientation},
      {6, 3, true, false, kItemFonts},        // the Fonts label further on row 6
      {6, 50, true, false, kItemFonts},
      {6, 50, true, true, kItemOk},           // empty list: Fonts skipped, next row
      {11, 24, true, false, kItemMaxSize},
      {19, 3, true, false, kItemAction},      // nothing after: wraps to the first
  };
  for (const auto& c : cases)
    EXPECT_EQ(first_tab_item(c.row, c.column, c.forward, c.empty), c.item)
        << c.row << "," << c.column;
}

}  // namespace
