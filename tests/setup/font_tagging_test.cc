// The font list box, read back from the screen's cells while scripted keys and mouse
// states drive it: filling per action, the bar, scrolling with Home, End, the arrows and
// PgDn, tagging with Enter, clicks and T/U, the status line, leaving by Tab, Shift-Tab,
// Esc, a hot letter, a right click or the pointer, the empty list, F1 and F9 (pelvue
// started with its arguments, or the messages when it cannot be).
#include "setup/font_tagging.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/screen.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/support/test_support.h"
#include "tests/support/tmux_test.h"

namespace {

using common::FontEntry;
using common::FontList;
using testing_support::ScratchDir;

using testing_support::attr_at;
using testing_support::cells_text;

// The 15 cells of a box row (columns 62-76) as the entry text they should show.
std::string entry_cells(const std::string& mark, const std::string& name) {
  std::string s = " " + mark + " " + name;
  s.resize(15, ' ');
  return s;
}

using testing_support::key_step;
using testing_support::mouse_step;

FontList fonts(int n) {
  FontList list;
  for (int i = 0; i < n; ++i) {
    FontEntry e;
    char name[32];
    std::snprintf(name, sizeof name, "F%02dRPN.USP", i);
    e.file_name = name;
    e.face_name = "Face " + std::to_string(i);
    e.family_name = "Roman";
    e.point_size = static_cast<int16_t>(8 + i);
    e.style_letter = 'R';
    list.push_back(e);
  }
  return list;
}

struct HelpRecord {
  std::vector<int> shown;
  bool on = true;
};

class FontTagging : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::set_screen_script(nullptr, false);
    mouse_init();
    show_pointer(false);
    dos::screen_clear();
    help_ = HelpRecord{};
    setup::FontListHooks hooks;
    hooks.show_help = [this](int number, const setup::HelpArgs& args) {
      help_.shown.push_back(number);
      last_args_ = args;
      return 1;
    };
    hooks.help_on = [this] { return help_.on; };
    hooks.set_help_on = [this](bool on) { help_.on = on; };
    setup::set_font_list_hooks(hooks);
  }
  void TearDown() override {
    dos::set_screen_script(nullptr, false);
    mouse_init();
    setup::set_font_list_hooks({});
    setup::free_font_list_window();
  }
  void script(const std::vector<dos::ScriptStep>& steps, bool with_mouse = false) {
    steps_ = steps;
    dos::set_screen_script(&steps_, with_mouse);
    mouse_init();
  }
  std::vector<dos::ScriptStep> steps_;
  HelpRecord help_;
  setup::HelpArgs last_args_;
};

TEST_F(FontTagging, FillingTagsByActionAndDrawsTheList) {
  const FontList list = fonts(3);
  struct Case {
    int action;
    std::string mark;
  } cases[] = {{0, "\xFB"}, {1, " "}, {2, "\xFB"}};
  for (const Case& c : cases) {
    dos::screen_clear();
    setup::fill_font_list_window(c.action, list, false);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(cells_text(7 + k, 62, 76), entry_cells(c.mark, list[static_cast<size_t>(k)].file_name))
          << "action " << c.action;
      EXPECT_EQ(setup::font_tagged(k), c.action != 1);
      for (int col = 62; col <= 76; ++col) EXPECT_EQ(attr_at(7 + k, col), 0x07);
    }
    EXPECT_EQ(cells_text(10, 62, 76), std::string(15, ' '));
    EXPECT_EQ(setup::font_list_box().window.item_count, 3);
  }
  // Configuration mode: an empty box, nothing drawn.
  dos::screen_clear();
  dos::screen_put(7, 62, dos::ScreenCell{'x', 0x1F});
  setup::fill_font_list_window(0, list, true);
  EXPECT_EQ(setup::font_list_box().window.item_count, 0);
  EXPECT_EQ(dos::screen_cell(7, 62).ch, 'x');
}

TEST_F(FontTagging, TypingTTagsAllAndEnterUntagsTheBarEntry) {
  const FontList list = fonts(4);
  setup::fill_font_list_window(1, list, false);  // remove: all untagged
  // Enter the box on the third entry, tag all, untag the bar's entry, leave with Esc.
  script({key_step('t'), key_step(13), key_step(27)});
  const setup::FontListExit exit = setup::font_list_mode(9, 70, "C:\\FONTS");
  EXPECT_EQ(exit.key, 0);
  EXPECT_EQ(exit.row, 9);
  EXPECT_EQ(exit.column, 60);
  const bool expected[] = {true, true, false, true};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(setup::font_tagged(k), expected[k]) << k;
    EXPECT_EQ(cells_text(7 + k, 62, 76),
              entry_cells(expected[k] ? "\xFB" : " ", list[static_cast<size_t>(k)].file_name));
    EXPECT_EQ(attr_at(7 + k, 62), 0x07) << "the bar is gone after leaving";
  }
  FontList out = list;
  setup::apply_font_tags(out);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(out[static_cast<size_t>(k)].selected, expected[k] ? 1 : 0);
  // U untags every entry; other letters change nothing.
  setup::tag_all_fonts('b');
  EXPECT_TRUE(setup::font_tagged(0));
  setup::tag_all_fonts('U');
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(setup::font_tagged(k));
}

TEST_F(FontTagging, BarStatusLineAndScrollMarkFollowThePointer) {
  const FontList list = fonts(30);
  setup::fill_font_list_window(0, list, false);
  std::vector<std::string> seen;
  auto look = [&] {
    seen.push_back(cells_text(7, 62, 76) + "|" + cells_text(18, 62, 76));
  };
  dos::ScriptStep end = key_step(0x4F00), home = key_step(0x4700), esc = key_step(27);
  dos::ScriptStep look_after_end = key_step(0x4800);  // Up: the bar one row up from the last
  look_after_end.before = look;
  dos::ScriptStep look_after_up = key_step(0x4700);
  look_after_up.before = look;
  esc.before = look;
  script({end, look_after_end, look_after_up, esc});
  setup::font_list_mode(7, 65, "");
  ASSERT_EQ(seen.size(), 3u);
  // End: the last 12 entries, 18 to 29; Up keeps them; Home: the first 12.
  EXPECT_EQ(seen[0], entry_cells("\xFB", "F18RPN.USP") + "|" + entry_cells("\xFB", "F29RPN.USP"));
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(seen[2], entry_cells("\xFB", "F00RPN.USP") + "|" + entry_cells("\xFB", "F11RPN.USP"));
}

TEST_F(FontTagging, EndAndHomePutTheBarOnTheLastAndFirstEntry) {
  const FontList list = fonts(30);
  setup::fill_font_list_window(0, list, false);
  struct Seen {
    uint8_t bar_attr[12];
    uint8_t mark;
    int mark_row;
    std::string status;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    Seen s{};
    for (int k = 0; k < 12; ++k) s.bar_attr[k] = attr_at(7 + k, 62);
    s.mark_row = -1;
    for (int r = 7; r <= 18; ++r)
      if (dos::screen_cell(r, 77).ch != 179 && dos::screen_cell(r, 77).ch != 0x20) {
        s.mark = dos::screen_cell(r, 77).ch;
        s.mark_row = r;
      }
    s.status = cells_text(21, 1, 78);
    seen.push_back(s);
  };
  // The box's frame is the menu's; draw its right border so the mark shows against it.
  for (int r = 7; r <= 18; ++r) dos::screen_put(r, 77, dos::ScreenCell{179, 0x03});
  dos::ScriptStep home = key_step(0x4700), esc = key_step(27);
  home.before = look;
  esc.before = look;
  script({key_step(0x4F00), home, esc});
  setup::font_list_mode(10, 65, "");
  ASSERT_EQ(seen.size(), 2u);
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(seen[0].bar_attr[k], k == 11 ? 0x71 : 0x07) << "after End, row " << 7 + k;
    EXPECT_EQ(seen[1].bar_attr[k], k == 0 ? 0x71 : 0x07) << "after Home, row " << 7 + k;
  }
  EXPECT_EQ(seen[0].mark, 195);
  EXPECT_EQ(seen[0].mark_row, 18);
  EXPECT_EQ(seen[1].mark, 195);
  EXPECT_EQ(seen[1].mark_row, 7);
  EXPECT_EQ(seen[0].status.substr(0, 41), std::string(34, ' ') + "Face 29");
  EXPECT_EQ(seen[1].status.substr(0, 41), std::string(35, ' ') + "Face 0");
  // Leaving takes the mark and the status line away.
  for (int r = 7; r <= 18; ++r) EXPECT_EQ(dos::screen_cell(r, 77).ch, 179) << r;
  EXPECT_EQ(cells_text(21, 1, 78), std::string(78, ' '));
}

TEST_F(FontTagging, ScrollingAtTheEdgesOfTheVisibleEntries) {
  const FontList list = fonts(30);
  setup::fill_font_list_window(0, list, false);
  std::vector<int> first_shown;
  std::vector<int> bar_row;
  auto look = [&] {
    first_shown.push_back(setup::font_list_box().window.first_shown);
    int row = -1;
    for (int r = 7; r <= 18; ++r)
      if (attr_at(r, 62) == 0x71) row = r;
    bar_row.push_back(row);
  };
  std::vector<dos::ScriptStep> steps = {
      key_step(0x5100),  // PgDn from row 7: row 18, no scroll
      key_step(0x5000),  // Down past the last row: scrolls by one
      key_step(0x5100),  // PgDn: row 29 held at 24, 6 below the last: scrolls by 6
      key_step(0x5100),  // again
      key_step(0x5100),  // again, clamped at the end (first shown 18)
      key_step(0x4800),  // Up: bar one row up, no scroll
      key_step(0x4900),  // PgUp from row 17: row 6, one above the first: scrolls by one
      key_step(27),
  };
  for (size_t i = 1; i < steps.size(); ++i) steps[i].before = look;
  script(steps);
  setup::font_list_mode(7, 70, "");
  EXPECT_EQ(first_shown, (std::vector<int>{0, 1, 7, 13, 18, 18, 17}));
  EXPECT_EQ(bar_row, (std::vector<int>{18, 18, 18, 18, 18, 17, 7}));
}

TEST_F(FontTagging, StatusLineOfABoldTwelvePointFontWithAScreenFont) {
  FontEntry e;
  e.file_name = "TR120BPN.USP";
  e.face_name = "Tamrix";
  e.family_name = "Roman";
  e.point_size = 12;
  e.has_screen_font = 1;
  e.style_letter = 'B';
  EXPECT_EQ(setup::font_status_text(e), std::string(35, ' ') + "Tamrix* (Roman)  Bold         12 point");
  struct Case {
    int style;
    std::string word;
  } cases[] = {{'b', "Bold       "}, {'I', "Italic     "}, {'L', "Light      "},
               {'r', "Regular    "}, {'X', "Bold Italic"}, {'Q', "           "}};
  e.has_screen_font = 0;
  e.family_name = "Decor";
  e.point_size = 7;
  for (const Case& c : cases) {
    e.style_letter = static_cast<int16_t>(c.style);
    EXPECT_EQ(setup::font_status_text(e), std::string(35, ' ') + "Tamrix  (Decor)  " + c.word + "   7 point");
  }
  // A family of five blanks and a long face name: the face is cut to 41 columns, the
  // family field to 8.
  e.face_name = std::string(45, 'F');
  e.family_name = "     ";
  e.style_letter = 'R';
  EXPECT_EQ(setup::font_status_text(e), std::string(41, 'F') + "  (     )  Regular       7 point");

  // On the screen: row 21, columns 1 to 78, in the message-text colour.
  FontList list = {e};
  list[0] = FontEntry{};
  list[0].file_name = "TR120BPN.USP";
  list[0].face_name = "Tamrix";
  list[0].family_name = "Roman";
  list[0].point_size = 12;
  list[0].has_screen_font = 1;
  list[0].style_letter = 'B';
  setup::fill_font_list_window(0, list, false);
  std::string status;
  uint8_t attr = 0;
  dos::ScriptStep esc = key_step(27);
  esc.before = [&] {
    status = cells_text(21, 0, 79);
    attr = attr_at(21, 41);
  };
  script({esc});
  setup::font_list_mode(7, 65, "");
  std::string line = std::string(35, ' ') + "Tamrix* (Roman)  Bold         12 point";
  line.resize(78, ' ');
  EXPECT_EQ(status, " " + line + " ");
  EXPECT_EQ(attr, 0x0E);
}

TEST_F(FontTagging, WaysOfLeavingTheBox) {
  const FontList list = fonts(5);
  struct Case {
    std::vector<dos::ScriptStep> steps;
    int row, column;  // where the pointer enters
    int key, exit_row, exit_column;
  } cases[] = {
      {{key_step(9)}, 8, 70, 9, 6, 78},
      {{key_step(0x0F00)}, 8, 70, 0x0F00, 6, 60},
      {{key_step(27)}, 8, 70, 0, 8, 60},
      {{key_step('p')}, 8, 70, 'P', 8, 70},
      {{key_step(0x1900)}, 8, 70, 'P', 8, 70},  // Alt+P
      {{key_step('z'), key_step('e'), key_step(9)}, 8, 70, 9, 6, 78},  // not hot letters: ignored
      {{key_step(0x4B00)}, 8, 61, 0, 8, 60},   // Left out of the box
      {{key_step(0x4D00)}, 8, 77, 0, 8, 78},   // Right out of the box
  };
  for (const Case& c : cases) {
    setup::fill_font_list_window(0, list, false);
    script(c.steps);
    const setup::FontListExit exit = setup::font_list_mode(c.row, c.column, "");
    EXPECT_EQ(exit.key, c.key) << "first key " << c.steps[0].key;
    EXPECT_EQ(exit.row, c.exit_row) << "first key " << c.steps[0].key;
    EXPECT_EQ(exit.column, c.exit_column) << "first key " << c.steps[0].key;
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(setup::font_tagged(k));
  }
}

TEST_F(FontTagging, EmptyListPushesThePointerOutAtOnce) {
  const FontList none;
  struct Case {
    int row, column, exit_row, exit_column;
  } cases[] = {
      {10, 62, 10, 60}, {10, 76, 10, 78}, {7, 70, 5, 70}, {18, 70, 20, 70}, {6, 61, 6, 60},
  };
  for (const Case& c : cases) {
    setup::fill_font_list_window(0, none, false);
    script({key_step('t'), key_step(13)});  // nothing is read
    const setup::FontListExit exit = setup::font_list_mode(c.row, c.column, "");
    EXPECT_EQ(exit.key, 0);
    EXPECT_EQ(exit.row, c.exit_row) << c.row << "," << c.column;
    EXPECT_EQ(exit.column, c.exit_column) << c.row << "," << c.column;
  }
}

TEST_F(FontTagging, MouseClicksTagAndARightClickLeaves) {
  const FontList list = fonts(4);
  setup::fill_font_list_window(0, list, false);
  // Onto the second entry, click, release; onto the fourth, click, release; right click.
  script({mouse_step(0, 8, 66), mouse_step(1, 8, 66), mouse_step(0, 8, 66), mouse_step(0, 10, 66), mouse_step(1, 10, 66),
          mouse_step(0, 10, 66), mouse_step(2, 10, 66), mouse_step(0, 10, 66)},
         true);
  const setup::FontListExit exit = setup::font_list_mode(7, 66, "");
  EXPECT_EQ(exit.key, 0);
  EXPECT_EQ(exit.row, 10);
  const bool expected[] = {true, false, true, false};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(setup::font_tagged(k), expected[k]) << k;
}

TEST_F(FontTagging, KeyboardButtonsInsClickAndDelLeaves) {
  const FontList list = fonts(3);
  setup::fill_font_list_window(0, list, false);
  script({key_step(0x5200), key_step(0x5000), key_step(0x5200), key_step(0x5300)});
  setup::font_list_mode(7, 66, "");
  EXPECT_FALSE(setup::font_tagged(0));
  EXPECT_FALSE(setup::font_tagged(1));
  EXPECT_TRUE(setup::font_tagged(2));
}

TEST_F(FontTagging, F1TurnsHelpOffAndOn) {
  const FontList list = fonts(2);
  setup::fill_font_list_window(2, list, false);
  std::string status_off, status_on;
  dos::ScriptStep second = key_step(0x3B00), esc = key_step(27);
  second.before = [&] { status_off = cells_text(21, 1, 78); };
  esc.before = [&] { status_on = cells_text(21, 1, 78); };
  script({key_step(0x3B00), second, esc});
  setup::font_list_mode(7, 66, "");
  EXPECT_EQ(help_.shown, (std::vector<int>{100, 50}));
  EXPECT_EQ(last_args_.first, 2) << "message 50 names the action";
  EXPECT_TRUE(help_.on);
  EXPECT_EQ(status_off, std::string(78, ' '));
  EXPECT_EQ(status_on, setup::font_status_text(list[0]) + std::string(78 - setup::font_status_text(list[0]).size(), ' '));
}

// ---- F9: pelvue ----------------------------------------------------------------------

class ShowFont : public FontTagging {
 protected:
  void SetUp() override {
    FontTagging::SetUp();
    const char* path = getenv("PATH");
    old_path_ = path ? path : "";
    char* real = realpath(dir_.path().c_str(), nullptr);
    root_ = real;
    free(real);
    setenv("PATH", (root_ + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    FontTagging::TearDown();
  }
  void install_pelvue(const std::string& body) {
    testing_support::write_file(root_ + "/pelvue", body);
    chmod((root_ + "/pelvue").c_str(), 0755);
  }
  ScratchDir dir_;
  std::string root_, old_path_;
};

TEST_F(ShowFont, StartsPelvueWithThePathAndItsOptions) {
  install_pelvue("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/args\"\n");
  struct Case {
    std::string font_dir, file, path;
  } cases[] = {
      {"C:\\FONTS", "TR100RPN.USP", "C:\\FONTS\\TR100RPN.USP"},
      {"C:\\", "TR100RPN.USP", "C:\\TR100RPN.USP"},
      {"", "TR100RPN.USP", "TR100RPN.USP"},
      {"D:\\MY FONTS", "A.USP", "D:\\MY FONTS\\A.USP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setup::font_path(c.font_dir, c.file), c.path);
    FontEntry e;
    e.file_name = c.file;
    help_.shown.clear();
    EXPECT_EQ(setup::show_font(e, c.font_dir), setup::ShowFontResult::shown);
    EXPECT_EQ(testing_support::read_file(root_ + "/args"),
              root_ + "/pelvue\n" + c.path + "\n-n\n-a\n-zap\n");
    EXPECT_TRUE(help_.shown.empty());
  }
  // From the box: F9 shows the font under the bar.
  const FontList list = fonts(3);
  setup::fill_font_list_window(0, list, false);
  script({key_step(0x5000), key_step(0x4300), key_step(27)});
  setup::font_list_mode(7, 66, "C:\\FONTS\\");
  EXPECT_EQ(testing_support::read_file(root_ + "/args"), root_ + "/pelvue\nC:\\FONTS\\F01RPN.USP\n-n\n-a\n-zap\n");
}

TEST_F(ShowFont, MessagesWhenPelvueCannotBeStarted) {
  FontEntry e;
  e.file_name = "TR100RPN.USP";
  // Not on the PATH: 409, then the font list help again.
  setenv("PATH", root_.c_str(), 1);
  EXPECT_EQ(setup::show_font(e, "C:\\FONTS"), setup::ShowFontResult::not_found);
  EXPECT_EQ(help_.shown, (std::vector<int>{409, 50}));
  // A file that is no program: 411.
  help_.shown.clear();
  testing_support::write_file(root_ + "/pelvue", std::string("\x7f" "ELF garbage", 12));
  chmod((root_ + "/pelvue").c_str(), 0755);
  EXPECT_EQ(setup::show_font(e, "C:\\FONTS"), setup::ShowFontResult::bad_program);
  EXPECT_EQ(help_.shown, (std::vector<int>{411, 50}));
}

// ---- on a real terminal ----------------------------------------------------------------

// Run by the test below inside tmux (skipped otherwise): a screen with a line of its own
// and the box, driven from the terminal; F9 hands the terminal to pelvue.
TEST(FontListOnTerminal, DISABLED_Demo) {
  const char* font_dir = getenv("ZUL_FONT_LIST_DEMO");
  if (!font_dir) GTEST_SKIP();
  init_screen();
  hide_cursor();
  put_field("THE MENU'S OWN LINE", 40, 0, 2, 0x07, 0);
  FontList list(2);
  list[0].file_name = "4X6.SFP";
  list[0].face_name = "Fixed";
  list[1].file_name = "TR100RPN.USP";
  setup::fill_font_list_window(0, list, false);
  show_pointer(true);
  const setup::FontListExit exit = setup::font_list_mode(7, 66, font_dir);
  restore_screen();
  std::printf("exit %d %d %d\n", exit.row, exit.column, exit.key);
  std::fflush(stdout);
}

class FontListTerminal : public testing_support::TmuxTest {
 protected:
  FontListTerminal() : TmuxTest("box", false) {}
};

TEST_F(FontListTerminal, F9HandsTheTerminalToPelvueAndTakesItBack) {
  // A short scratch folder holds the fonts, so that pelvue's heading (which names the
  // font's path) fits on one line wherever the project is checked out.
  testing_support::ScratchDir dir;
  for (const char* name : {"4X6.SFP", "TR100RPN.USP"})
    testing_support::copy_host_file(testing_support::test_data(name), dir / name);
  const std::string data = dir.path() + "/";
  const std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH='" + std::string(PRODUCT_DIR) +
                              "':\"$PATH\" ZUL_FONT_LIST_DEMO='" + data + "' '" + FONT_TAGGING_TEST +
                              "' --gtest_also_run_disabled_tests --gtest_filter=FontListOnTerminal.DISABLED_Demo"
                              "; stty -a; echo 'end of modes'; sleep 60";
  ASSERT_EQ(tmux({"-u", "new-session", "-d", "-s", "box", "-x", "80", "-y", "25", "/bin/sh", "-c", command}).status, 0);
  ASSERT_TRUE(wait_for("4X6.SFP"));
  std::vector<std::string> before = capture();
  ASSERT_GE(before.size(), 22u);
  EXPECT_EQ(before[2], " THE MENU'S OWN LINE");
  EXPECT_EQ(before[7], std::string(63, ' ') + "\u221A 4X6.SFP");
  tmux({"send-keys", "-t", "box", "F9"});
  ASSERT_TRUE(wait_for("HP soft font \"Fixed Medium 6\", 192 characters"));
  EXPECT_EQ(capture()[2].find("THE MENU'S OWN LINE"), std::string::npos) << "pelvue has the terminal";
  tmux({"send-keys", "-t", "box", "Escape"});
  ASSERT_TRUE(wait_for("THE MENU'S OWN LINE"));
  // The screen comes back whole, the box and its status line included.
  const std::vector<std::string> after = capture();
  ASSERT_GE(after.size(), 22u);
  EXPECT_EQ(after[7], before[7]);
  EXPECT_EQ(after[8], before[8]);
  EXPECT_EQ(after[21], before[21]);
  EXPECT_EQ(after[0].find("HP soft font"), std::string::npos);
  tmux({"send-keys", "-t", "box", "Escape"});
  ASSERT_TRUE(wait_for("exit 7 60 0"));
  const std::string modes = modes_after();
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
}

}  // namespace
