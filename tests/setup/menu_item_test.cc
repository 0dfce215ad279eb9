/*
 * Checks the hit rectangle of a menu item and the end entry that closes a menu table. item_at
 * fills in only the label, the row and the hit bounds, and the table cases place or leave out the
 * end entry to see where counting stops.
 */
#include "setup/menu_item.h"

#include <gtest/gtest.h>

namespace {

MenuItem item_at(int row, int hit_bottom, int hit_left, int hit_right) {
  MenuItem m;
  m.label = "Font Directory";
  m.row = static_cast<int16_t>(row);
  m.hit_bottom = static_cast<int16_t>(hit_bottom);
  m.hit_left = static_cast<int16_t>(hit_left);
  m.hit_right = static_cast<int16_t>(hit_right);
  return m;
}

TEST(MenuItemTest, HitTestBounds) {
  const MenuItem m = item_at(5, 6, 10, 30);
  struct Case { int row, column; bool hit; };
  const Case cases[] = {
      {5, 10, false},  // column hit_left itself is outside
      {5, 11, true},   // first column inside
      {5, 30, true},   // column hit_right is inside
      {5, 31, false},
      {6, 20, true},   // hit_bottom row is inside
      {7, 20, false},
      {4, 20, false},  // above the item's row
  };
  for (const Case& c : cases)
    EXPECT_EQ(hit_test(m, c.row, c.column), c.hit) << "row " << c.row << " column " << c.column;
}

TEST(MenuItemTest, TableLengthStopsAtEndEntry) {
  MenuTable empty = {menu_end_entry()};
  EXPECT_EQ(menu_table_length(empty), 0);

  // The item behind the end entry must not be counted: four elements, length 2.
  MenuTable two = {item_at(3, 3, 0, 9), item_at(4, 4, 0, 9), menu_end_entry(),
                   item_at(9, 9, 0, 9)};
  EXPECT_EQ(menu_table_length(two), 2);

  // With no end entry, counting stops at the end of the table itself.
  MenuTable unclosed = {item_at(3, 3, 0, 9)};
  EXPECT_EQ(menu_table_length(unclosed), 1);
}

TEST(MenuItemTest, EndEntryFields) {
  const MenuItem e = menu_end_entry();
  EXPECT_TRUE(is_end_entry(e));
  EXPECT_EQ(e.label, "");
  const int16_t fields[] = {e.row, e.column, e.value_right, e.value_row, e.value_left,
                            e.hit_left, e.hit_right, e.hit_bottom, e.help_message,
                            e.hot_index};
  for (int16_t f : fields) EXPECT_EQ(f, -1);
  // The letter's unset value is 0, not the -1 of the number fields.
  EXPECT_EQ(e.hot_letter, 0);
}

}  // namespace
