/*
 * Exercises the text-screen toolkit without a terminal: drawing, windows, lists, event reading,
 * the Yes/No box, input fields and the pop-up list work on screen cells that the tests read back.
 * Tests that check drawing mostly fill the screen with a known pattern first, so a cell written by
 * mistake shows as a wrong letter. Input comes either as bytes through ConsoleCapture or as a
 * script of key and mouse steps, whose hooks look at the screen while the tested call is still
 * running. Script, mouse, pointer and cells are shared by the whole program, so the fixture resets
 * them around each test.
 */
#include "setup/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/screen.h"
#include "tests/support/console_capture.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"

namespace {

using testing_support::ConsoleCapture;

using testing_support::attr_at;
using testing_support::cells_text;
using testing_support::ch_at;
using testing_support::fill_pattern;
using testing_support::pattern;
using testing_support::screen_bytes;

// Counts the BEL characters in captured console output, which is how the tests tell that a key was
// refused.
int count_bells(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\a';
  return n;
}

using testing_support::key_step;
using testing_support::mouse_step;

// Gives each test a blank screen, a hidden pointer and no script or mouse. Tests that need mouse
// input or a look at the screen in the middle of a call use script(); the others feed bytes
// through ConsoleCapture.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    // The screen layer holds a pointer to steps_, which dies with the fixture, so the pointer has
    // to be withdrawn before that.
    dos::set_screen_script(nullptr, false);
    mouse_init();
  }
  static void reset() {
    // The script goes before mouse_init() runs, because a script left in place could still offer a
    // mouse.
    dos::set_screen_script(nullptr, false);
    mouse_init();  // no mouse without a script
    show_pointer(false);
    dos::screen_clear();
    // Starting from the hidden shape means that a test which later finds a block or underline
    // cursor knows the tested call set it.
    dos::screen_set_cursor_shape(dos::CursorShape::hidden);
  }
  // Runs the steps as input, with or without a mouse.
  void script(const std::vector<dos::ScriptStep>& steps, bool with_mouse) {
    // Copied into the member because set_screen_script() takes a pointer: the steps must outlive
    // this call, and a test may still change steps_ after script() returns.
    steps_ = steps;
    dos::set_screen_script(&steps_, with_mouse);
    // Must follow set_screen_script(), as the script decides whether there is a mouse to find.
    mouse_init();
  }
  std::vector<dos::ScriptStep> steps_;
};

// put_field() takes the right border before the left one, and both are exclusive: the text gets
// only the cells strictly between them, and a mark replaces a character at an end where text is
// cut off.
TEST_F(ScreenTest, PutFieldShiftsAndMarks) {
  // Some expected strings are split after a hex escape, as in "\xAE" "CDEF": C, D, E and F are hex
  // digits and would otherwise be read as part of the escape.
  struct Case { const char* text; int shift; const char* shown; };
  // Field between columns 10 and 16: five cells, 11 to 15.
  const Case cases[] = {
      {"ABCDE", 0, "ABCDE"},
      {"ABCDEF", 0, "ABCD\xAF"},   // one too long: » in the last cell
      {"ABCDEF", 1, "\xAE" "CDEF"},  // « takes the place of B; the rest fits
      {"ABCDEFGH", 1, "\xAE" "CDE\xAF"},
      {"AB", 0, "AB   "},
      {"AB", 5, "\xAE    "},     // shifted past the end
      {"", 0, "     "},
  };
  for (const Case& c : cases) {
    // The pattern puts the letter 'a' + (row + column) % 26 in each cell with attribute 0x1F. At
    // row 3, column 10 that is 13, so 'n'; the literal letters expected in these tests are worked
    // out this way.
    fill_pattern();
    put_field(c.text, 16, 10, 3, 0x4E, c.shift);
    EXPECT_EQ(cells_text(3, 11, 15), c.shown) << c.text << " shift " << c.shift;
    EXPECT_EQ(ch_at(3, 10), 'n') << "left border written for " << c.text;
    EXPECT_EQ(ch_at(3, 16), 't') << "right border written for " << c.text;
    for (int col = 11; col <= 15; ++col) EXPECT_EQ(attr_at(3, col), 0x4E);
  }
  fill_pattern();
  const std::string before = screen_bytes();
  // Borders 10 and 11 are neighbours and leave no cell between them, and equal borders leave less
  // than none; the call must then write nothing at all, not even a mark.
  put_field("XYZ", 11, 10, 3, 0x07, 0);  // no room
  put_field("XYZ", 10, 10, 3, 0x07, 0);
  EXPECT_EQ(screen_bytes(), before);
}

TEST_F(ScreenTest, PutCentredPlacesAndPads) {
  fill_pattern();
  // Ten cells, 11 to 20, and two letters: (10 - 2) / 2 = 4 cells stay free on the left, so AB
  // lands in columns 15 and 16. With a last argument of 0 the cells around the text keep their
  // letters and attributes.
  put_centred("AB", 21, 10, 2, 0x0E, 0);
  EXPECT_EQ(cells_text(2, 11, 20), "nopqABtuvw");
  EXPECT_EQ(attr_at(2, 15), 0x0E);
  EXPECT_EQ(attr_at(2, 14), 0x1F);

  fill_pattern();
  // With a last argument of 1 the rest of the space between the borders is blanked and takes the
  // attribute too, while the borders at 10 and 21 stay.
  put_centred("AB", 21, 10, 2, 0x0E, 1);
  EXPECT_EQ(cells_text(2, 10, 21), "m    AB    x");
  EXPECT_EQ(attr_at(2, 11), 0x0E);
  EXPECT_EQ(attr_at(2, 20), 0x0E);

  fill_pattern();
  // Sixteen letters for ten cells: the text is cut on the right after J, without a mark, unlike in
  // put_field().
  put_centred("ABCDEFGHIJKLMNOP", 21, 10, 2, 0x0E, 1);
  EXPECT_EQ(cells_text(2, 10, 21), "mABCDEFGHIJx");
}

TEST_F(ScreenTest, CellOutputKeepsWhatItShould) {
  fill_pattern();
  put_cells(0, 78, 'X', 0x12, 5);  // runs off the right edge: only two cells
  EXPECT_EQ(cells_text(0, 77, 79), "zXX");
  // The first cell of the next row would change if the count ran on through consecutive cells past
  // column 79.
  EXPECT_EQ(ch_at(1, 0), 'b');
  // Changes the attribute of columns 2 to 4 and leaves the letters; column 5 shows that the count
  // is not overrun.
  set_attributes(4, 2, 0x70, 3);
  EXPECT_EQ(cells_text(4, 2, 4), "ghi");
  EXPECT_EQ(attr_at(4, 4), 0x70);
  EXPECT_EQ(attr_at(4, 5), 0x1F);
  // The counterpart of set_attributes(): the characters change and the attributes below them stay.
  put_chars(5, 2, '*', 2);
  EXPECT_EQ(cells_text(5, 1, 4), "g**j");
  EXPECT_EQ(attr_at(5, 2), 0x1F);
  // The number starts at the given column and takes just its own digits, so column 13 still has
  // its pattern letter.
  show_number(6, 10, 307, 0x0E);
  EXPECT_EQ(cells_text(6, 9, 13), "p307t");
  EXPECT_EQ(attr_at(6, 12), 0x0E);
}

TEST_F(ScreenTest, FramesOfEachStyle) {
  struct Case { int style; uint8_t tl, tr, bl, br, h, v; };
  // Characters are code page 437 values: style 0 draws blanks, 1 single lines and 2 double lines.
  const Case cases[] = {
      {0, ' ', ' ', ' ', ' ', ' ', ' '},
      {1, 218, 191, 192, 217, 196, 179},
      {2, 201, 187, 200, 188, 205, 186},
  };
  for (const Case& c : cases) {
    fill_pattern();
    TextWindow w;
    window_init(w, 2, 5, 6, 12, nullptr);
    draw_frame(w, c.style, 0x03);
    EXPECT_EQ(ch_at(2, 5), c.tl);
    EXPECT_EQ(ch_at(2, 12), c.tr);
    EXPECT_EQ(ch_at(6, 5), c.bl);
    EXPECT_EQ(ch_at(6, 12), c.br);
    for (int col = 6; col <= 11; ++col) {
      EXPECT_EQ(ch_at(2, col), c.h);
      EXPECT_EQ(ch_at(6, col), c.h);
    }
    for (int row = 3; row <= 5; ++row) {
      EXPECT_EQ(ch_at(row, 5), c.v);
      EXPECT_EQ(ch_at(row, 12), c.v);
      EXPECT_EQ(attr_at(row, 12), 0x03);
    }
    // draw_frame() may write only the edge cells. This inner cell and the two just outside the
    // corner positions must keep the pattern.
    EXPECT_EQ(ch_at(3, 6), 'j') << "inside written, style " << c.style;
    EXPECT_EQ(ch_at(1, 5), 'g');
    EXPECT_EQ(ch_at(2, 13), 'p');
  }
  fill_pattern();
  TextWindow w;
  window_init(w, 2, 5, 6, 12, nullptr);
  // Unlike draw_frame(), this covers the whole rectangle including the edge cells, so a frame has
  // to be drawn after the fill.
  fill_window(w, '.', 0x07);
  EXPECT_EQ(cells_text(2, 4, 13), "g........p");
  EXPECT_EQ(cells_text(6, 5, 12), "........");
  EXPECT_EQ(ch_at(7, 5), 'm');
}

// Builds a segment from plain ints; the casts are needed because brace initialisation refuses to
// narrow an int variable to int16_t. The x values are columns and the y values rows.
LineSegment seg(int x1, int y1, int x2, int y2, int style) {
  return LineSegment{static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2), static_cast<int16_t>(style)};
}

// Where two segments meet, the character depends on which arms leave the cell and on the style of
// each. The horizontal segment comes first in the list and the vertical one then has to find the
// junction.
TEST_F(ScreenTest, LineJunctions) {
  struct Case {
    const char* what;
    LineSegment horizontal, vertical;
    int row, column;
    uint8_t junction;
  };
  // Some segments run right to left or bottom to top on purpose, since the direction must not
  // matter. For example, (15,10)-(5,10) with (5,10)-(5,4) has arms to the right and upwards at
  // column 5, which is 192, the lower left corner.
  const Case cases[] = {
      {"single cross", seg(5, 10, 15, 10, 0), seg(10, 5, 10, 15, 0), 10, 10, 197},
      {"double down from single middle", seg(5, 10, 15, 10, 0), seg(10, 10, 10, 15, 1), 10, 10, 210},
      {"right end, vertical going down", seg(5, 10, 15, 10, 0), seg(15, 10, 15, 14, 0), 10, 15, 191},
      {"right end, vertical coming down", seg(5, 10, 15, 10, 0), seg(15, 4, 15, 10, 0), 10, 15, 217},
      {"right end, between", seg(5, 10, 15, 10, 0), seg(15, 4, 15, 14, 0), 10, 15, 180},
      {"left end, vertical coming down", seg(15, 10, 5, 10, 0), seg(5, 10, 5, 4, 0), 10, 5, 192},
      {"left end, vertical going down", seg(5, 10, 15, 10, 1), seg(5, 10, 5, 14, 1), 10, 5, 201},
      {"left end, between", seg(5, 10, 15, 10, 1), seg(5, 4, 5, 14, 0), 10, 5, 198},
      {"inside, coming down", seg(5, 10, 15, 10, 1), seg(9, 3, 9, 10, 1), 10, 9, 202},
      {"single vertical crossing double", seg(5, 10, 15, 10, 1), seg(8, 3, 8, 13, 0), 10, 8, 216},
      {"double vertical crossing single", seg(5, 10, 15, 10, 0), seg(8, 3, 8, 13, 1), 10, 8, 215},
  };
  for (const Case& c : cases) {
    dos::screen_clear();
    // An x1 of -1 ends the list; the other fields of that entry do not count.
    draw_lines({c.horizontal, c.vertical, seg(-1, 0, 0, 0, 0)}, 0x0B);
    EXPECT_EQ(ch_at(c.row, c.column), c.junction) << c.what;
    EXPECT_EQ(attr_at(c.row, c.column), 0x0B) << c.what;
  }
}

TEST_F(ScreenTest, LinesOfBothStylesStopAtTheEndMark) {
  fill_pattern();
  // Four double segments form a closed box, each starting where the one before ended, so all four
  // corners must come out of the junction rule. The last segment lies behind the end mark and must
  // not appear.
  draw_lines({seg(47, 8, 58, 8, 1), seg(58, 8, 58, 6, 1), seg(58, 6, 47, 6, 1), seg(47, 6, 47, 8, 1),
              seg(-1, 0, 0, 0, 0), seg(0, 0, 10, 0, 0)},
             0x0B);
  EXPECT_EQ(cells_text(6, 47, 58), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(cells_text(7, 46, 59), pattern(7, 46, 46) + "\xBA" + pattern(7, 48, 57) + "\xBA" + pattern(7, 59, 59));
  EXPECT_EQ(cells_text(8, 47, 58), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(attr_at(7, 58), 0x0B);
  EXPECT_EQ(cells_text(0, 0, 3), "abcd") << "segment after the end mark drawn";
  dos::screen_clear();
  // No end mark here: the end of the vector has to stop the drawing just as well.
  draw_lines({seg(2, 3, 6, 3, 0), seg(9, 1, 9, 2, 0)}, 0x07);
  EXPECT_EQ(cells_text(3, 1, 7), " \xC4\xC4\xC4\xC4\xC4 ");
  EXPECT_EQ(ch_at(1, 9), 179);
  EXPECT_EQ(ch_at(2, 9), 179);
  EXPECT_EQ(ch_at(3, 9), ' ');
}

TEST_F(ScreenTest, SavedRegionComesBack) {
  fill_pattern();
  const std::string before = screen_bytes();
  TextWindow w;
  // Columns 70 to 79 reach the screen's right edge, where an error in the row width would show.
  window_init(w, 3, 70, 7, 79, "t");
  RegionBuffer saved = save_region(w);
  // Ten columns by five rows, two bytes a cell: the character first, then its attribute.
  ASSERT_EQ(saved.size(), 10u * 5u * 2u);
  EXPECT_EQ(saved[0], ch_at(3, 70));
  EXPECT_EQ(saved[1], 0x1F);
  fill_window(w, ' ', 0x07);
  draw_frame(w, 2, 0x03);
  EXPECT_NE(screen_bytes(), before);
  // Restoring also empties the buffer, so a saved region can be put back only once; a second call
  // with the same buffer must leave the screen as it is.
  restore_region(w, saved);
  EXPECT_EQ(screen_bytes(), before);
  EXPECT_TRUE(saved.empty());
  fill_window(w, '#', 0x07);
  const std::string changed = screen_bytes();
  restore_region(w, saved);  // nothing to put back
  EXPECT_EQ(screen_bytes(), changed);
}

TEST_F(ScreenTest, WindowListGrowsAndDraws) {
  TextWindow w;
  ASSERT_EQ(window_init(w, 6, 61, 19, 77, ""), 0);
  EXPECT_EQ(w.width, 17);
  EXPECT_EQ(w.height, 14);
  // An empty title still counts as a title; the frame tests pass a null pointer for a window
  // without one.
  EXPECT_TRUE(w.has_title);
  for (int i = 0; i < 250; ++i) {
    std::string text = "item" + std::to_string(i);
    if (i == 7) text = "a much longer entry than the box";
    ASSERT_EQ(list_add(w, text), 1);
  }
  EXPECT_EQ(w.item_count, 250);
  EXPECT_EQ(w.capacity, 300);
  // The length of the entry added at index 7, which is more than the 15 cells inside the window.
  // The list keeps the full text and only the drawing cuts it.
  EXPECT_EQ(w.longest, 32);
  EXPECT_EQ(w.items[7], "a much longer entry than the box");

  fill_pattern();
  // Twelve inner rows, 7 to 18, show entries 5 to 16, so the long entry 7 appears on row 9:
  // fourteen of its characters, then the mark for more text.
  w.first_shown = 5;
  list_draw(w, 1, 0x07);
  EXPECT_EQ(cells_text(7, 62, 76), "item5          ");
  EXPECT_EQ(cells_text(9, 62, 76), "a much longer \xAF");
  EXPECT_EQ(cells_text(18, 62, 76), "item16         ");
  EXPECT_EQ(ch_at(6, 62), 'a' + (6 + 62) % 26) << "border row written";
  EXPECT_EQ(ch_at(19, 62), 'a' + (19 + 62) % 26);
  // The shift applies to every row: from "item5" the first two letters are gone and the mark takes
  // the place of the e, which leaves "m5".
  w.shift = 2;
  list_draw(w, 1, 0x07);
  EXPECT_EQ(cells_text(7, 62, 76), "\xAEm5            ");
  // A second argument of 0 blanks the inner rows instead of listing the entries; the entries
  // themselves stay in the window.
  list_draw(w, 0, 0x07);
  for (int row = 7; row <= 18; ++row) EXPECT_EQ(cells_text(row, 62, 76), std::string(15, ' '));

  // Clearing must also reset the scroll position and the shift. With first_shown still at 5, the
  // one entry added next would not be visible.
  list_clear(w);
  EXPECT_EQ(w.item_count, 0);
  EXPECT_EQ(w.first_shown, 0);
  EXPECT_EQ(w.shift, 0);
  EXPECT_EQ(w.longest, 0);
  list_add(w, "one");
  list_draw(w, 1, 0x07);
  EXPECT_EQ(cells_text(7, 62, 65), "one ");
  EXPECT_EQ(cells_text(8, 62, 76), std::string(15, ' '));
  window_free(w);
  EXPECT_EQ(w.item_count, 0);
  EXPECT_FALSE(w.has_title);
}

TEST_F(ScreenTest, ScrollMarkPosition) {
  TextWindow w;
  window_init(w, 2, 10, 19, 30, nullptr);  // 16 inner rows
  for (int i = 0; i < 30; ++i) list_add(w, "x");
  // The expected rows agree with 3 + index * 15 / 29 rounded down, for 30 entries on 16 rows:
  // index 10 gives 5 and row 8, index 28 gives 14 and row 17. The first and last entry have their
  // own mark, 195, and an `on` of 0 puts the plain border line, 179, back.
  struct Case { int index, on, row; uint8_t mark; };
  const Case cases[] = {
      {0, 1, 3, 195}, {29, 1, 18, 195}, {10, 1, 8, 198}, {28, 1, 17, 198}, {10, 0, 8, 179},
  };
  for (const Case& c : cases) {
    fill_pattern();
    scroll_thumb(w, c.index, c.on, 0x03);
    EXPECT_EQ(ch_at(c.row, 30), c.mark) << "index " << c.index;
    EXPECT_EQ(attr_at(c.row, 30), 0x03);
  }
  TextWindow small;
  window_init(small, 2, 10, 19, 30, nullptr);
  // Sixteen entries fill the sixteen inner rows exactly, the largest list that needs no mark.
  for (int i = 0; i < 16; ++i) list_add(small, "x");
  fill_pattern();
  const std::string before = screen_bytes();
  scroll_thumb(small, 3, 1, 0x03);
  EXPECT_EQ(screen_bytes(), before) << "a list that fits has no scroll mark";
}

// With the last argument of next_event() true, the cursor keys move the event's position and Ins
// and Del set its buttons; such keys are used up and return 0, while other keys come back as
// codes.
TEST_F(ScreenTest, CursorKeysMoveThePointer) {
  struct Case { std::string keys; int step; int row, column, buttons, last_key; };
  // An extended key is a zero byte followed by its scan code, so the strings need an explicit
  // length; without it they would end at the first zero.
  const Case cases[] = {
      {std::string("\0H", 2), 10, 4, 10, 0, 0},      // up
      {std::string("\0P\0P", 4), 10, 7, 10, 0, 0},   // down twice
      {std::string("\0G", 2), 10, 0, 0, 0, 0},       // home
      {std::string("\0O", 2), 10, 24, 79, 0, 0},     // end
      {std::string("\0Q\0Q", 4), 10, 24, 10, 0, 0},  // PgDn by 10, stops at 24
      {std::string("\0I", 2), 3, 2, 10, 0, 0},       // PgUp by the step
      {std::string("\0t\0t\0t\0t\0t\0t\0t\0t\0t", 18), 10, 5, 79, 0, 0},  // Ctrl-Right
      {std::string("\0s\0s", 4), 10, 5, 0, 0, 0},    // Ctrl-Left, not past 0
      {std::string("\0K", 2), 10, 5, 9, 0, 0},
      {std::string("\0M", 2), 10, 5, 11, 0, 0},
      {std::string("\0R", 2), 10, 5, 10, 1, 0},      // Ins: left button
      {std::string("\0R\0R\0S", 6), 10, 5, 10, 2, 0},  // Ins twice, Del
      {std::string("q"), 10, 5, 10, 0, 'q'},
      {std::string("\0;", 2), 10, 5, 10, 0, 0x3B00},  // F1 is no pointer key
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.keys);
    // The same event is passed to each poll, as position and buttons carry over from one to the
    // next. After Ins, Ins and Del only the right button, 2, is left.
    InputEvent ev;
    ev.row = 5;
    ev.column = 10;
    int last = 0;
    // Every key is one poll; the end of the input reads as Esc.
    for (int key; (key = next_event(ev, c.step, true)) != kKeyEsc;) last = key;
    EXPECT_EQ(ev.row, c.row) << "case of " << c.keys.size() << " bytes, last " << last;
    EXPECT_EQ(ev.column, c.column);
    EXPECT_EQ(ev.buttons, c.buttons);
    EXPECT_EQ(last, c.last_key);
    // Only cases whose last poll was a pointer key or idle check the cursor, which must have
    // followed the event's row and column.
    if (c.last_key == 0) {
      EXPECT_EQ(dos::screen_cursor_row(), c.row) << "the cursor is the pointer";
      EXPECT_EQ(dos::screen_cursor_column(), c.column);
    }
  }
}

TEST_F(ScreenTest, ExtendedKeysPassOutsideCursorMode) {
  ConsoleCapture console(std::string("\0H", 2));
  InputEvent ev;
  ev.row = 5;
  // Without cursor mode the key is returned with its scan code in the high byte, and the position
  // is left alone.
  EXPECT_EQ(next_event(ev, 10, false), 0x4800);
  EXPECT_EQ(ev.key, 0x4800);
  EXPECT_EQ(ev.row, 5);
  // End of input reads as Esc.
  EXPECT_EQ(next_event(ev, 10, false), 27);
}

// The end of the input is reported once a key is asked for past it, not before, and not
// for an Esc that was really typed; a new script starts over.
TEST_F(ScreenTest, EndOfInputIsReported) {
  struct Case {
    std::vector<dos::ScriptStep> steps;
    std::vector<int> keys;  // keys read, the last one past the end
  };
  // Reading a key skips mouse steps: in the third case the click between 'a' and Esc is never
  // seen, and in the fourth a script of one click is already at its end.
  const std::vector<Case> cases = {
      {{}, {27}},
      {{key_step(27)}, {27, 27}},
      {{key_step('a'), mouse_step(1, 3, 4), key_step(27)}, {'a', 27, 27}},
      {{mouse_step(2, 1, 1)}, {27}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    script(cases[i].steps, true);
    EXPECT_FALSE(dos::screen_input_ended()) << i;
    for (size_t k = 0; k < cases[i].keys.size(); ++k) {
      EXPECT_EQ(dos::screen_get_key(), cases[i].keys[k]) << i << " key " << k;
      // A typed Esc and the end of input both read as 27, so only this flag tells them apart; it
      // must turn true with the last read of a case and not one earlier.
      EXPECT_EQ(dos::screen_input_ended(), k + 1 == cases[i].keys.size()) << i << " key " << k;
    }
    // A loop that waits for a key before reading would otherwise hang once the input is over.
    EXPECT_TRUE(dos::screen_key_waiting()) << i << ": ended input answers at once";
    EXPECT_EQ(dos::screen_get_key(), 27) << i;
    EXPECT_TRUE(dos::screen_input_ended()) << i;
  }
  // Standard input without a script: an Esc byte is a key, its end is the end.
  dos::set_screen_script(nullptr, false);
  // Two literals, because b is a hex digit and would become part of the escape.
  ConsoleCapture console("\x1b" "b");
  EXPECT_EQ(dos::screen_get_key(), 27);
  EXPECT_EQ(dos::screen_get_key(), 'b');
  EXPECT_FALSE(dos::screen_input_ended());
  EXPECT_EQ(dos::screen_get_key(), 27);
  EXPECT_TRUE(dos::screen_input_ended());
}

TEST_F(ScreenTest, MousePositionAndButtons) {
  script({mouse_step(1, 7, 33)}, true);
  EXPECT_TRUE(mouse_in_use());
  InputEvent ev;
  // A mouse step is reported through the event's fields, and the returned key is 0.
  EXPECT_EQ(next_event(ev, 10, true), 0);
  EXPECT_EQ(ev.row, 7);
  EXPECT_EQ(ev.column, 33);
  EXPECT_EQ(ev.buttons, 1);
}

TEST_F(ScreenTest, AltLetters) {
  struct Case { int key, letter; };
  // An Alt key has its scan code in the high byte and zero in the low byte, so 0x1E41 is refused
  // although its scan code is that of A. The result is the capital letter.
  const Case cases[] = {{0x1E00, 'A'}, {0x2C00, 'Z'}, {0x1900, 'P'}, {'a', -1},
                        {0x4800, -1}, {0x1E41, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(alt_letter(c.key), c.letter) << std::hex << c.key;
}

// --- Yes/No box ---

TEST_F(ScreenTest, MessageBoxAnswers) {
  // Answers are character codes: 121 is 'y', 110 is 'n' and 27 is Esc. Letters count in either
  // case but give the small one, Enter takes the current choice, and keys without a meaning are
  // ignored.
  struct Case { std::string keys; bool yes_default; int answer; };
  const Case cases[] = {
      {"y", false, 121},  {"Y", false, 121},   {"n", true, 110},   {"N", true, 110},
      {"\x1b", true, 27}, {"\r", true, 121},   {"\r", false, 110}, {"xq\r", true, 121},
      {std::string("\0M\r", 3), true, 110},    // the pointer moves right: No
      {std::string("\0K\r", 3), false, 121},   // left: Yes
      {std::string("\0M\0K\r", 5), true, 121},
      {std::string("\0R", 2), false, 110},     // Ins acts as the left button
      {"", true, 27},                          // end of input
  };
  for (const Case& c : cases) {
    fill_pattern();
    // A position outside the box: the call moves the cursor while it asks and has to put it back,
    // along with the cells it covered.
    place_cursor(12, 40);
    const std::string before = screen_bytes();
    ConsoleCapture console(c.keys);
    EXPECT_EQ(message_box("Are you sure?", 5, 12, c.yes_default), c.answer) << c.keys;
    EXPECT_EQ(screen_bytes(), before) << "screen not restored after " << c.keys;
    EXPECT_EQ(dos::screen_cursor_row(), 12);
    EXPECT_EQ(dos::screen_cursor_column(), 40);
  }
}

TEST_F(ScreenTest, MessageBoxLayout) {
  fill_pattern();
  const Palette& p = palette();
  const std::string text = "Are you sure you want to QUIT without installing any fonts?";
  std::vector<std::string> rows;
  std::vector<uint8_t> yes_attr, no_attr;
  // Runs just before its step is delivered, so the first look sees the box as opened and the
  // second sees it after Right was handled. The rows keep only the last look; the attributes
  // collect both.
  auto look = [&]() {
    rows.clear();
    for (int r = 5; r <= 8; ++r) rows.push_back(cells_text(r, 12, 12 + 60));
    // Columns 38 and 44 hold the Y of Yes and the N of No, so their attributes show which answer
    // has the bar.
    yes_attr.push_back(attr_at(7, 38));
    no_attr.push_back(attr_at(7, 44));
  };
  script({key_step(kKeyRight, look), key_step('y', look)}, false);
  place_cursor(12, 40);
  EXPECT_EQ(message_box(text, 5, 12, false), 121);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "\xDA" + std::string(59, '\xC4') + "\xBF");
  EXPECT_EQ(rows[1], "\xB3" + text + "\xB3");
  // Yes centred in columns 13..66, No in columns 19..71.
  EXPECT_EQ(rows[2], "\xB3" + std::string(24, ' ') + " Yes " + std::string(1, ' ') + " No " +
                         std::string(25, ' ') + "\xB3");
  EXPECT_EQ(rows[3], "\xC0" + std::string(59, '\xC4') + "\xD9");
  EXPECT_EQ(attr_at(5, 12), 0x1F) << "restored";
  ASSERT_EQ(yes_attr.size(), 2u);
  EXPECT_EQ(yes_attr[0], p.message_text);  // default No
  EXPECT_EQ(no_attr[0], p.bar);
  EXPECT_EQ(yes_attr[1], p.message_text);  // moved right: still No
  EXPECT_EQ(no_attr[1], p.bar);
}

TEST_F(ScreenTest, MessageBoxMouseButtons) {
  struct Case { int buttons; bool yes_default; int answer; };
  // Either button alone takes the default answer, and both together take the other one.
  const Case cases[] = {{1, true, 121}, {2, false, 110}, {3, true, 110}, {3, false, 121}};
  for (const Case& c : cases) {
    // The leading step without buttons gives the pointer a position before the press, and the last
    // one is the release.
    script({mouse_step(0, 12, 40), mouse_step(c.buttons, 12, 40), mouse_step(0, 12, 40)}, true);
    EXPECT_EQ(message_box("Sure?", 5, 12, c.yes_default), c.answer) << c.buttons;
  }
}

// --- Number and path fields ---

TEST_F(ScreenTest, NumberFieldEditing) {
  // A result of 0 means a number was typed and stored, 13 that Enter came with nothing typed, and
  // 27 that the field was left by Esc or the end of input. In the last two the value keeps its 42.
  struct Case {
    std::string keys;
    int result, value, bells;
    const char* shown;  // the field's three cells afterwards
  };
  const Case cases[] = {
      {"1000\r", 0, 100, 1, "100"},      // the last 0 would pass 999
      // The field holds three digits: leading zeros count, so a fourth digit beeps even
      // where the number would stay within the maximum (it would spill over the suffix).
      {"0005\r", 0, 0, 1, "0  "},
      {"12\b3\r", 0, 13, 0, "13 "},
      {"\b\b7\r", 0, 7, 0, "7  "},       // backspace with no digit is ignored
      {"\r", 13, 42, 0, "42 "},          // nothing typed: value unchanged
      {"\n", 13, 42, 0, "42 "},
      {"9\x1b", 27, 42, 0, "42 "},
      {"5x \r", 0, 5, 1, "5  "},         // a letter beeps, a blank is dropped
      {std::string("\0H6\r", 4), 0, 6, 0, "6  "},  // an extended key is dropped
      {"", 27, 42, 0, "42 "},            // end of input
  };
  for (const Case& c : cases) {
    fill_pattern();
    ConsoleCapture console(c.keys);
    int value = 42;
    // Arguments are the value, the maximum, the row and the first column; the maximum of 999 makes
    // the field three cells wide.
    EXPECT_EQ(number_field(value, 999, 9, 30), c.result) << c.keys;
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(count_bells(console.text()), c.bells) << c.keys;
    EXPECT_EQ(cells_text(9, 30, 32), c.shown) << c.keys;
    // Without a mouse the pointer shown again is the block cursor.
    EXPECT_EQ(dos::screen_cursor_shape(), dos::CursorShape::block);
    EXPECT_TRUE(pointer_shown());
    // The field leaves the pointer shown, so it is hidden again to make the next case's check mean
    // something.
    show_pointer(false);
  }
}

TEST_F(ScreenTest, NumberFieldEchoesIntoItsCells) {
  fill_pattern();
  std::string seen;
  dos::CursorShape shape = dos::CursorShape::hidden;
  int cursor = -1;
  uint8_t attr = 0;
  // Attached to Enter, so it sees the field after the digits and the backspace but before the
  // final redraw.
  auto look = [&]() {
    seen = cells_text(9, 29, 33);
    cursor = dos::screen_cursor_column();
    shape = dos::screen_cursor_shape();
    attr = attr_at(9, 31);
  };
  script({key_step('1'), key_step('2'), key_step(kKeyBackspace), key_step('7'), key_step(kKeyEnter, look)},
         false);
  int value = 0;
  EXPECT_EQ(number_field(value, 999, 9, 30), 0);
  EXPECT_EQ(value, 17);
  // Digits 1 and 7 stand in columns 30 and 31, an underscore fills the free third cell, and the
  // pattern letters on both sides are untouched. The cursor waits on the free cell.
  EXPECT_EQ(seen, "m17_q");
  EXPECT_EQ(cursor, 32);
  EXPECT_EQ(shape, dos::CursorShape::underline);
  EXPECT_EQ(attr, palette().bar);
}

TEST_F(ScreenTest, NumberFieldMouseButtons) {
  struct Case { int buttons; int result; };
  // One button acts like Enter with nothing typed, and both act like Esc.
  const Case cases[] = {{1, 13}, {2, 13}, {3, 27}};
  for (const Case& c : cases) {
    script({mouse_step(c.buttons, 1, 1), mouse_step(0, 1, 1)}, true);
    int value = 3;
    EXPECT_EQ(number_field(value, 999, 9, 30), c.result);
    EXPECT_EQ(value, 3);
  }
}

TEST_F(ScreenTest, PathFieldDosPathChecks) {
  // With the last argument 1 each key is checked against the 8.3 form as it is typed: a refused
  // key beeps and adds nothing. Results are 0 for text entered, 13 for Enter on an empty field and
  // -1 when the field was left, which keeps the old text.
  struct Case { std::string keys; int result; std::string text; int bells; };
  const Case cases[] = {
      {"C:\\FONTS\\NEW\r", 0, "C:\\FONTS\\NEW", 0},
      {"ABCDEFGHI\r", 0, "ABCDEFGH", 1},       // ninth character of a name part
      {"A.BCDE\r", 0, "A.BCD", 1},             // fourth of an extension
      {"C:\\\\\r", 0, "C:\\", 1},              // a second backslash
      {".A\r", 0, "A", 1},                     // a dot at the start
      {"C:.\r", 0, "C:", 1},                   // a dot after the colon
      {"C:\\.\r", 0, "C:\\", 1},               // a dot after a backslash
      {"A.B.C\r", 0, "A.BC", 1},               // a dot inside an extension
      {"A.B\\C\r", 0, "A.BC", 1},              // a backslash inside an extension
      {"A.B/CDEFGHIJ\r", 0, "A.B/CDEFGHIJ", 0},  // a slash in an extension: new part of 8
      {"AB:\r", 0, "AB", 1},                   // the colon only after a leading letter
      {"1:\r", 0, "1", 1},
      {"A B*?+\r", 0, "AB*?+", 1},             // a blank is no name character
      {"ABCDEFGH.\bI\r", 0, "ABCDEFGH", 1},    // removing the dot restores the count
      {"A.BC\\\bD\r", 0, "A.BD", 1},           // the refused backslash; the extension counts 2
      {"ABCDEFGH\\\bI\r", 0, "ABCDEFGH", 1},  // removing the backslash restores the count
      {"\b\r", 13, "", 1},
      {"ABC\x1b", -1, "old", 0},
      {"", -1, "old", 0},
  };
  for (const Case& c : cases) {
    fill_pattern();
    ConsoleCapture console(c.keys);
    // The typed text starts out empty rather than from this content: in the case "\b\r" the
    // backspace finds nothing to remove, beeps, and Enter then stores the empty string.
    std::string buffer = "old";
    EXPECT_EQ(path_field(5, 60, 16, buffer, 75, 1), c.result) << c.keys;
    EXPECT_EQ(buffer, c.result == -1 ? "old" : c.text) << c.keys;
    EXPECT_EQ(count_bells(console.text()), c.bells) << c.keys;
    EXPECT_TRUE(pointer_shown());
    show_pointer(false);
  }
}

TEST_F(ScreenTest, PathFieldPlainTextAndLength) {
  struct Case { std::string keys; int max_length; std::string text; int bells; };
  // With checks off, blanks, repeated dots and double backslashes are accepted and only the length
  // limits the input: of six letters with a maximum of 4, the last two beep.
  const Case cases[] = {
      {"a b.c.d\\\\\r", 75, "a b.c.d\\\\", 0},
      {"abcdef\r", 4, "abcd", 2},
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.keys);
    std::string buffer;
    EXPECT_EQ(path_field(5, 60, 16, buffer, c.max_length, 0), 0);
    EXPECT_EQ(buffer, c.text);
    EXPECT_EQ(count_bells(console.text()), c.bells);
    show_pointer(false);
  }
}

TEST_F(ScreenTest, PathFieldScrollsAndComesBack) {
  fill_pattern();
  std::vector<std::string> seen;
  std::vector<int> cursor;
  auto look = [&]() {
    seen.push_back(cells_text(5, 60, 66));
    cursor.push_back(dos::screen_cursor_column());
  };
  // Field of width 6: five cells, 61 to 65, a blank at 66.
  std::vector<dos::ScriptStep> steps;
  // The hooks look before 'A', before each of the three backspaces and before Enter, which gives
  // the five entries checked below.
  steps.push_back(key_step('A', look));
  for (char c : std::string("BCDEFG")) steps.push_back(key_step(c));
  steps.push_back(key_step(kKeyBackspace, look));
  steps.push_back(key_step(kKeyBackspace, look));
  steps.push_back(key_step(kKeyBackspace, look));
  steps.push_back(key_step(kKeyEnter, look));
  script(steps, false);
  std::string buffer;
  EXPECT_EQ(path_field(5, 60, 6, buffer, 75, 0), 0);
  EXPECT_EQ(buffer, "ABCD");
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "n_____ ");
  EXPECT_EQ(cursor[0], 61);
  EXPECT_EQ(seen[1], "n\xAE" "DEFG ");  // seven typed: two scrolled off, « in the first cell
  EXPECT_EQ(cursor[1], 66);
  EXPECT_EQ(seen[2], "n\xAE" "CDEF ");
  // With five letters left, all of them fit again, so the field scrolls back and the mark goes.
  // The cursor stands on the blank at column 66, behind the last cell.
  EXPECT_EQ(seen[3], "nABCDE ");
  EXPECT_EQ(cursor[3], 66);
  EXPECT_EQ(seen[4], "nABCD_ ");
  EXPECT_EQ(cursor[4], 65);
  EXPECT_EQ(attr_at(5, 62), palette().hot_letter);
}

// --- Pop-up list ---

MenuTable action_table() {
  MenuTable t;
  const char* labels[] = {"Install  ", "Remove   ", "Reinstall"};
  const char hot[] = {'I', 'R', 'E'};
  const int16_t hot_index[] = {0, 0, 2};
  for (int i = 0; i < 3; ++i) {
    MenuItem m;
    m.label = labels[i];
    // Rows 4 to 6; the column is left unset because choose_from_menu() fills it in.
    m.row = static_cast<int16_t>(4 + i);
    m.hot_letter = hot[i];
    m.hot_index = hot_index[i];
    t.push_back(m);
  }
  // The end entry closes the table and is not a choice, so the valid indexes are 0 to 2.
  t.push_back(menu_end_entry());
  return t;
}

TEST_F(ScreenTest, PopUpListChoices) {
  // `current` is the entry the pointer starts on, and `chosen` is an index into the table, or -1
  // when the list was left by Esc or the end of input. A letter chooses at once, without Enter and
  // in either case.
  struct Case { std::string keys; int current; int chosen; };
  const Case cases[] = {
      {"\r", 0, 0},
      {"\r", 2, 2},
      {std::string("\0P\r", 3), 0, 1},
      {std::string("\0P\0P\0P\0P\r", 9), 0, 2},  // the pointer stays inside the list
      {std::string("\0H\r", 3), 0, 0},
      {std::string("\0G\r", 3), 1, 0},           // Home is pulled back to the first entry
      {"e", 0, 2},
      {"R", 2, 1},
      {"zq\x1b", 0, -1},
      {"\x1b", 1, -1},
      {"", 1, -1},
  };
  for (const Case& c : cases) {
    fill_pattern();
    const std::string before = screen_bytes();
    // A new table for each case, since the call writes its layout into the entries.
    MenuTable t = action_table();
    ConsoleCapture console(c.keys);
    EXPECT_EQ(choose_from_menu(t, c.current, 20), c.chosen) << c.keys << " from " << c.current;
    EXPECT_EQ(screen_bytes(), before) << "screen not restored after " << c.keys;
    // The frame starts at column 20 and the labels are nine wide, so they fill 21 to 29 and the
    // right frame stands at 30.
    EXPECT_EQ(t[1].column, 20);
    EXPECT_EQ(t[1].hit_left, 20);
    EXPECT_EQ(t[1].hit_right, 29);
    EXPECT_EQ(t[1].value_right, 30);
  }
}

TEST_F(ScreenTest, PopUpListLooksAndHighlights) {
  fill_pattern();
  const Palette& p = palette();
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  auto look = [&]() {
    rows.clear();
    for (int r = 3; r <= 7; ++r) rows.push_back(cells_text(r, 20, 30));
    attrs.clear();
    // Columns 21 and 23 are the first and third letter of each label; between them they meet the
    // marked letter and an ordinary one.
    for (int r = 4; r <= 6; ++r) {
      attrs.push_back(attr_at(r, 21));  // first letter
      attrs.push_back(attr_at(r, 23));
    }
  };
  MenuTable t = action_table();
  script({key_step(kKeyDown, look), key_step(kKeyEsc, look)}, false);
  EXPECT_EQ(choose_from_menu(t, 0, 20), -1);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(rows[1], "\xB3Install  \xB3");
  EXPECT_EQ(rows[2], "\xB3Remove   \xB3");
  EXPECT_EQ(rows[3], "\xB3Reinstall\xB3");
  EXPECT_EQ(rows[4], "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(attr_at(3, 20), 0x1F) << "restored";
  // At the second look the pointer has moved from Install to Remove.
  const std::vector<uint8_t> expected = {p.hot_letter, p.label, p.bar, p.bar, p.label, p.hot_letter};
  // The bar covers all of Remove including its marked letter, and Install, which the bar has left,
  // has its marked letter back.
  EXPECT_EQ(attrs, expected);
}

TEST_F(ScreenTest, PopUpListMouse) {
  // Each script goes on with a left click on Reinstall, so an abort that did not happen
  // shows as 2 (and the script's end, Esc, is never reached).
  const std::vector<dos::ScriptStep> reinstall = {mouse_step(1, 6, 24), mouse_step(0, 6, 24)};
  // Button values are 1 for left, 2 for right and 3 for both; rows 4 to 6 are entries 0 to 2.
  struct Case {
    const char* what;
    std::vector<dos::ScriptStep> steps;
    int chosen;
  };
  const Case cases[] = {
      {"a right click does nothing", {mouse_step(0, 4, 22), mouse_step(2, 4, 22), mouse_step(0, 4, 22)}, 2},
      {"a left click takes the entry", {mouse_step(0, 5, 22), mouse_step(1, 5, 22), mouse_step(0, 5, 22)}, 1},
      {"left, then right as well: abort",
       {mouse_step(0, 5, 22), mouse_step(1, 5, 22), mouse_step(3, 5, 22), mouse_step(0, 5, 22)}, -1},
      {"both at once: abort", {mouse_step(0, 5, 22), mouse_step(3, 5, 22), mouse_step(0, 5, 22)}, -1},
      {"right, then left as well: abort",
       {mouse_step(0, 5, 22), mouse_step(2, 5, 22), mouse_step(3, 5, 22), mouse_step(1, 5, 22),
        mouse_step(0, 5, 22)},
       -1},
  };
  for (const Case& c : cases) {
    fill_pattern();
    const std::string before = screen_bytes();
    MenuTable t = action_table();
    std::vector<dos::ScriptStep> steps = c.steps;
    // Appended to every case, so that a list still open after the case's own steps gets a definite
    // answer instead of the end of the input.
    steps.insert(steps.end(), reinstall.begin(), reinstall.end());
    script(steps, true);
    EXPECT_EQ(choose_from_menu(t, 0, 20), c.chosen) << c.what;
    EXPECT_EQ(screen_bytes(), before) << c.what << ": screen not restored";
  }
}

// Inside the list the pointer is always over an entry (it is kept to the inner rows) and
// has the item shape; when the list closes it has the shape it had when the list opened.
TEST_F(ScreenTest, PopUpListGivesThePointerBackItsShape) {
  struct Case {
    const char* what;
    bool opened_over_item;
    std::vector<dos::ScriptStep> steps;
  };
  const Case cases[] = {
      {"opened from an item, chosen with a click", true,
       {mouse_step(0, 5, 22), mouse_step(1, 5, 22), mouse_step(0, 5, 22)}},
      {"opened from an item, left with Esc", true, {mouse_step(0, 6, 25), key_step(kKeyEsc)}},
      {"opened free, chosen with a click", false,
       {mouse_step(0, 5, 22), mouse_step(1, 5, 22), mouse_step(0, 5, 22)}},
  };
  for (const Case& c : cases) {
    MenuTable t = action_table();
    script(c.steps, true);
    // Set before the list opens, as this is the state it must bring back.
    pointer_over_item(c.opened_over_item);
    bool inside_over_item = false;
    // Hooks into the member, which the screen layer reads through its pointer; a change to c.steps
    // would have no effect now. The last step is the latest moment at which the list is still
    // open.
    steps_.back().before = [&] { inside_over_item = pointer_is_over_item(); };
    choose_from_menu(t, 0, 20);
    EXPECT_TRUE(inside_over_item) << c.what;
    EXPECT_EQ(pointer_is_over_item(), c.opened_over_item) << c.what;
  }
}

TEST_F(ScreenTest, EmptyPopUpList) {
  MenuTable t = {menu_end_entry()};
  ConsoleCapture console("\r");
  // Enter has no entry to take, so the result is the same as for a list that was left.
  EXPECT_EQ(choose_from_menu(t, 0, 20), -1);
}

TEST_F(ScreenTest, DrawMenuItemsMarksHotLetters) {
  fill_pattern();
  MenuTable t = action_table();
  // draw_menu_items() relies on the layout in the entries, which is set by hand here; both columns
  // are exclusive, so each row fills columns 3 to 13.
  for (auto& m : t) {
    m.column = 2;
    m.value_right = 14;
  }
  // An empty label must still blank its row, so that no old text shows through.
  t[1].label = "";
  draw_menu_items(t);
  EXPECT_EQ(cells_text(4, 2, 14), pattern(4, 2, 2) + "Install    " + pattern(4, 14, 14));
  EXPECT_EQ(cells_text(5, 3, 13), std::string(11, ' '));
  EXPECT_EQ(cells_text(6, 3, 13), "Reinstall  ");
  EXPECT_EQ(attr_at(4, 3), palette().hot_letter);
  EXPECT_EQ(attr_at(4, 4), palette().label);
  EXPECT_EQ(attr_at(6, 5), palette().hot_letter);
  EXPECT_EQ(attr_at(6, 3), palette().label);
}

TEST_F(ScreenTest, RestoreClearsAndPutsTheCursorAboveItsStart) {
  // With a real terminal on both sides init_screen() would take it over in the middle of the test
  // run.
  if (isatty(0) && isatty(1)) GTEST_SKIP() << "would take the terminal";
  // init_screen() notes the cursor position and restore_screen() goes to the row above it in the
  // same column: 10 becomes 9, while row 0 stays 0.
  struct Case { int row, column, back_row; };
  const Case cases[] = {{10, 5, 9}, {0, 7, 0}, {24, 79, 23}};
  for (const Case& c : cases) {
    fill_pattern();
    place_cursor(c.row, c.column);
    EXPECT_EQ(init_screen(), 3);  // drawn nowhere: the colour screen
    EXPECT_EQ(&palette(), &kColourPalette);
    EXPECT_EQ(pointer_start_line(), 5);
    // Moves away and hides the cursor, so that the checks prove the position noted at
    // init_screen() is used and the underline shape is set again.
    place_cursor(3, 3);
    hide_cursor();
    restore_screen();
    EXPECT_EQ(dos::screen_cursor_row(), c.back_row);
    EXPECT_EQ(dos::screen_cursor_column(), c.column);
    EXPECT_EQ(dos::screen_cursor_shape(), dos::CursorShape::underline);
    for (int r = 0; r < dos::kScreenRows; ++r)
      EXPECT_EQ(cells_text(r, 0, 79), std::string(80, ' '));
    EXPECT_EQ(attr_at(12, 40), 0x07);
  }
  fill_pattern();
  clear_screen();
  EXPECT_EQ(cells_text(7, 0, 79), std::string(80, ' '));
  EXPECT_EQ(attr_at(7, 3), 0x07);
}

TEST_F(ScreenTest, FatalBox) {
  fill_pattern();
  std::vector<std::string> rows;
  ConsoleCapture console("x");
  // The call comes back after one key, so the box can be read from the screen afterwards: it is
  // not removed.
  fatal_box(252);
  for (int r = 0; r <= 5; ++r) rows.push_back(cells_text(r, 0, 40));
  EXPECT_EQ(count_bells(console.text()), 3);
  EXPECT_EQ(rows[0], std::string(41, ' '));
  // The box is 41 cells wide and its texts are centred: 26 letters leave 15 cells, 7 before and 8
  // after.
  EXPECT_EQ(rows[1], std::string(7, ' ') + "FATAL ERROR, Out of memory" + std::string(8, ' '));
  EXPECT_EQ(rows[2], std::string(19, ' ') + "252" + std::string(19, ' '));
  EXPECT_EQ(rows[3], std::string(7, ' ') + "Strike any key to continue." + std::string(7, ' '));
  EXPECT_EQ(rows[5], std::string(41, ' '));
  // Column 41 is the first outside the box and keeps its pattern letter.
  EXPECT_EQ(ch_at(0, 41), 'p');
  EXPECT_EQ(attr_at(2, 20), 0x07);
  EXPECT_TRUE(console.unread().empty()) << "the key was not taken";
}

}  // namespace
