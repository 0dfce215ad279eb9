// Menu item tables: the record behind every menu of the installer (the setup menu, its
// pop-up lists of choices, the lists of installed printers) and the table conventions, so
// that tables can be built before anything draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a menu table. Positions are screen rows and columns; -1 means "not yet
// placed" (a pop-up list places such entries where it opens).
struct MenuItem {
  std::string label;         // text shown
  int16_t row = -1;          // where the label's field starts (written from column + 1)
  int16_t column = -1;
  int16_t value_right = -1;  // the value field: columns value_left + 1 to value_right - 1
  int16_t value_row = -1;
  int16_t value_left = -1;
  int16_t hit_left = -1;     // under the pointer: rows row..hit_bottom,
  int16_t hit_right = -1;    //   columns hit_left + 1 .. hit_right
  int16_t hit_bottom = -1;
  int16_t help_message = -1; // number of the help text shown while under the pointer
  int16_t hot_index = -1;    // position of the highlighted letter in the label
  char hot_letter = 0;       // upper-case letter that selects the item, 0 for none
};

// A table is a sequence of entries closed by an end entry (row -1).
using MenuTable = std::vector<MenuItem>;

// The entry that closes a table: no label, -1 in every position, help and hot index,
// hot letter 0.
MenuItem menu_end_entry();

// True when the entry closes its table (its row is -1).
bool is_end_entry(const MenuItem& item);

// Number of entries before the end entry (all of them when there is none).
int menu_table_length(const MenuTable& table);

// True when (row, column) lies on the item: row from the item's row to hit_bottom,
// column above hit_left and not above hit_right.
bool hit_test(const MenuItem& item, int row, int column);
