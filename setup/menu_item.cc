/*
 * Builds and recognises the row -1 entry that closes a menu table, counts the entries before it,
 * and matches screen positions to items.
 */
#include "setup/menu_item.h"

MenuItem menu_end_entry() { return MenuItem{}; }

bool is_end_entry(const MenuItem& item) { return item.row == -1; }

int menu_table_length(const MenuTable& table) {
  int n = 0;
  while (n < static_cast<int>(table.size()) && !is_end_entry(table[n])) ++n;
  return n;
}

bool hit_test(const MenuItem& item, int row, int column) {
  return row >= item.row && row <= item.hit_bottom && column > item.hit_left &&
         column <= item.hit_right;
}
