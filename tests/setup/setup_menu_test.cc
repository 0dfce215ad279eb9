/*
 * Checks the setup menu at two levels: first the plain functions that turn settings into working
 * values and check them, then the whole menu, run by scripted keys on an in-memory text screen. A
 * menu test writes files to a scratch drive, loads win.ini and the font lists, hands a list of
 * steps to the menu and compares pictures of the screen taken between the keys. What the menu
 * hands on is read afterwards from the settings, the shared font lists, the saved profile and the
 * console. The script, the shared font lists and the loaded win.ini outlive a single call, so the
 * fixture clears them after each test.
 */
#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/winconfig/scratch_drive.h"

namespace {

using namespace setup;

// The values are picked so that a changed field shows. Only the font directory ends in a
// backslash, and landscape (5) and screen_fonts (3) are true without being 1.
common::Settings sample_settings() {
  common::Settings s;
  s.action = 2;
  s.font_dir = "C:\\FONTS\\";
  s.windows_dir = "C:\\WINDOWS";
  s.kern_mode = 1;
  s.landscape = 5;
  s.screen_fonts = 3;
  s.min_point_size = 8;
  s.max_point_size = 40;
  s.h_resolution = 96;
  s.v_resolution = 96;
  s.printer_type = 2;
  s.printer_index = 1;
  s.windows_version = 0;
  s.mouse_enabled = 0;
  s.keep_intermediate = 1;
  return s;
}

TEST(MenuValues, WorkingValuesDropTrailingBackslashesInTheSettings) {
  common::Settings s = sample_settings();
  // take_working_values gets the settings by reference and trims them as well as the copy, so both
  // objects are checked below.
  const MenuValues v = take_working_values(s);
  EXPECT_EQ(s.font_dir, "C:\\FONTS");
  EXPECT_EQ(s.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(v.font_dir, "C:\\FONTS");
  EXPECT_EQ(v.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(v.action, 2);
  EXPECT_EQ(v.kern_mode, 1);
  // On/off fields are brought to 0 or 1 in the working values: landscape 5 and screen_fonts 3 both
  // come out as 1.
  EXPECT_EQ(v.landscape, 1);
  EXPECT_EQ(v.screen_fonts, 1);
  EXPECT_EQ(v.min_point_size, 8);
  EXPECT_EQ(v.max_point_size, 40);
  EXPECT_EQ(v.printer_type, 2);
  EXPECT_EQ(v.printer_index, 1);
  EXPECT_EQ(v.windows_version, 0);
  // The display type is not a setting of its own but is worked out from the two resolutions: 96 by
  // 96 gives VGA.
  EXPECT_EQ(v.display_type, kDisplayVga);

  // A root loses its backslash too, so "C:\" becomes the bare drive "C:". A horizontal resolution
  // of 120 with the default vertical one fits no named display and gives Other.
  common::Settings root;
  root.font_dir = "C:\\";
  root.h_resolution = 120;
  EXPECT_EQ(take_working_values(root).font_dir, "C:");
  EXPECT_EQ(take_working_values(root).display_type, kDisplayOther);
}

// The settings are rebuilt from two sources: fields the menu can edit come from the working
// values, and the run flags come from the settings passed in.
TEST(MenuValues, SettingsWithValuesKeepTheRunFlags) {
  common::Settings s = sample_settings();
  MenuValues v = take_working_values(s);
  v.action = 1;
  v.landscape = 0;
  v.h_resolution = 120;
  v.printer_index = 0;
  v.font_dir = "D:\\NEW";
  v.windows_dir = "c:\\windows";  // the same directory in other letters stays as it was
  const common::Settings out = settings_with_values(s, v);
  EXPECT_EQ(out.action, 1);
  EXPECT_EQ(out.landscape, 0);
  EXPECT_EQ(out.h_resolution, 120);
  EXPECT_EQ(out.printer_index, 0);
  EXPECT_EQ(out.font_dir, "D:\\NEW");
  // Directories are compared without regard to letter case, so "c:\windows" counts as unchanged
  // and the older spelling is kept, while "D:\NEW" replaces the font directory.
  EXPECT_EQ(out.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(out.mouse_enabled, 0);
  EXPECT_EQ(out.keep_intermediate, 1);
  EXPECT_EQ(out.configure_only, 0);
}

TEST(MenuValues, ResolutionWarnings) {
  // Both sides of each limit are covered: 301 is warned about and 300 is not, 0 is warned about
  // and 1 is not. The bound expected in the arguments is the nearest value that is accepted, 300
  // or 1.
  const struct {
    int value;
    int number;  // 0: none
    int bound;
  } cases[] = {{400, 407, 300}, {301, 407, 300}, {300, 0, 0}, {1, 0, 0}, {0, 408, 1}};
  for (const auto& c : cases) {
    const std::vector<HelpRequest> w = resolution_warnings(c.value, "horizontal");
    if (c.number == 0) {
      EXPECT_TRUE(w.empty()) << c.value;
      continue;
    }
    // An assertion that stops the test, because the next lines read w[0].
    ASSERT_EQ(w.size(), 1u) << c.value;
    EXPECT_EQ(w[0].number, c.number);
    EXPECT_EQ(w[0].args.text, "horizontal");
    EXPECT_EQ(w[0].args.first, c.bound);
  }
}

// Only a bare root is cut. "C:\FONTS" and a drive that has no backslash come back as they were.
TEST(MenuValues, DriveRootAndNames) {
  EXPECT_EQ(cut_drive_root("C:\\"), "C:");
  EXPECT_EQ(cut_drive_root("C:\\FONTS"), "C:\\FONTS");
  EXPECT_EQ(cut_drive_root("C:"), "C:");
  EXPECT_TRUE(same_dos_name("c:\\Fonts", "C:\\FONTS"));
  EXPECT_FALSE(same_dos_name("C:\\FONT", "C:\\FONTS"));
  // The bytes E9 and C9 differ by 20 hex, just as ASCII small and capital letters do, so a fold
  // that flipped that bit without a range check would wrongly call these names equal.
  EXPECT_FALSE(same_dos_name("C:\\FONTS\xE9", "C:\\FONTS\xC9"));  // only ASCII letters fold
}

// Text meant for a console is turned into lines for the help area. Bells, carriage returns and
// tabs are dropped, lines left empty by that vanish, and long lines are broken at the width: ten
// characters at width 4 give pieces of 4, 4 and 2. Bytes above 7F stay, since they are code page
// characters.
TEST(MenuValues, PrintedLinesAsTheHelpLinesShowThem) {
  const struct {
    std::string printed;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 78, {}},
      {"\n\aWarning: Can't find Windows files in C:\\W.\n", 78,
       {"Warning: Can't find Windows files in C:\\W."}},
      {"***\aYou must have a printer.\nShouldn't happen: x\n", 78,
       {"***You must have a printer.", "Shouldn't happen: x"}},
      {"***\a Too Many Printers in win.ini.\nOnly the first 6 printers will be available", 78,
       {"*** Too Many Printers in win.ini.", "Only the first 6 printers will be available"}},
      {"a\r\n\r\n\a\nb\tc", 78, {"a", "bc"}},
      {"xxxxxxxxxx\n", 4, {"xxxx", "xxxx", "xx"}},
      {"\xfb\xc4\n", 78, {"\xfb\xc4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(printed_lines(c.printed, c.width), c.lines) << c.printed;
}

// Adds nothing to the scratch drive. It gives these tests a suite name of their own, apart from
// the screen tests, which need a much larger set-up.
class MenuDrive : public ScratchDrive {};

// A name without a drive gets C: in front and a drive without a path gets a root backslash, so
// empty input ends as "C:\". The letter case that was typed is kept, as "d:" shows.
TEST_F(MenuDrive, TypedDirectoriesGetTheirDrive) {
  const struct {
    std::string typed, completed;
  } cases[] = {
      {"\\FONTS", "C:\\FONTS"},
      {"C:", "C:\\"},
      {"d:", "d:\\"},
      {"D:\\X", "D:\\X"},
      {"", "C:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(complete_typed_directory(c.typed), c.completed) << c.typed;
}

// The failures come back in a fixed order: point sizes (500), Windows directory (502), font
// directory (501). The row where all three fail pins that order. With screen fonts off the size
// check is skipped, so a minimum of 10 over a maximum of 5 passes there.
TEST_F(MenuDrive, StartChecks) {
  // The two files make the two good directories: a win.ini is what marks a Windows directory, and
  // C:\FONTS comes into being through the font put in it.
  put("WINDOWS/WIN.INI", "[windows]\r\n");
  put("FONTS/TR100RPN.USP", "x");
  const struct {
    int screen_fonts, min, max;
    std::string font_dir, windows_dir;
    std::vector<int> numbers;
    std::string font_dir_after, windows_dir_after;
  } cases[] = {
      {1, 10, 36, "C:\\FONTS", "C:\\WINDOWS", {}, "C:\\FONTS", "C:\\WINDOWS"},
      {1, 10, 5, "C:\\FONTS", "C:\\WINDOWS", {500}, "C:\\FONTS", "C:\\WINDOWS"},
      {0, 10, 5, "C:\\FONTS", "C:\\WINDOWS", {}, "C:\\FONTS", "C:\\WINDOWS"},
      {1, 10, 5, "C:\\NOFONTS", "C:\\NOWIN", {500, 502, 501}, "C:\\NOFONTS", "C:\\NOWIN"},
      // A directory that exists but holds no win.ini is no Windows directory.
      {1, 10, 36, "C:\\FONTS", "C:\\FONTS", {502}, "C:\\FONTS", "C:\\FONTS"},
      // A drive alone gets its backslash; a font directory at a root is cut back.
      {1, 10, 36, "C:", "C:", {502}, "C:", "C:\\"},
      {1, 10, 36, "c:\\", "C:\\WINDOWS", {}, "c:", "C:\\WINDOWS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font_dir + " " + c.windows_dir);
    MenuValues v;
    v.screen_fonts = c.screen_fonts;
    v.min_point_size = c.min;
    v.max_point_size = c.max;
    v.font_dir = c.font_dir;
    v.windows_dir = c.windows_dir;
    // start_checks may rewrite the directories in v while it checks them, so v is compared with
    // the "after" columns once the call is done.
    const std::vector<HelpRequest> failed = start_checks(v);
    std::vector<int> numbers;
    for (const HelpRequest& f : failed) numbers.push_back(f.number);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(v.font_dir, c.font_dir_after);
    EXPECT_EQ(v.windows_dir, c.windows_dir_after);
    for (const HelpRequest& f : failed) {
      if (f.number == 500) {
        EXPECT_EQ(f.args.first, c.min);
        EXPECT_EQ(f.args.second, c.max);
      }
      if (f.number == 501) {
        EXPECT_EQ(f.args.text, c.font_dir);
      }
      // The message must name the directory as it was looked up, after completion. For the row
      // with "C:" that is "C:\", not the text that was passed in.
      if (f.number == 502) {
        EXPECT_EQ(f.args.text, c.windows_dir_after);
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The menu on the screen's cells, driven by scripted keys.

#include "dos/codepage.h"
#include "dos/screen.h"
#include "installer/font_lists.h"
#include "installer/profile.h"
#include "setup/font_tagging.h"
#include "setup/screen.h"
#include "installer/removal.h"
#include "winconfig/display_detect.h"
#include "winconfig/printer_sections.h"

namespace {

using setup::run_setup_menu;

// The installer's own lists and steps on the run's win.ini, as the program hands them to
// the menu.
setup::MenuHooks installer_hooks(winconfig::WinIni& ini) {
  // The hooks hold ini by pointer and by reference, so the caller's object must outlive the menu
  // run that uses them.
  setup::MenuHooks hooks;
  hooks.win_ini = &ini;
  hooks.load_win_ini = [&ini](const std::string& windows_dir) {
    return winconfig::load_win_ini(ini, windows_dir);
  };
  // This is the address of the shared lists, not a copy. Tags set by the menu can therefore be
  // read back through installer::font_lists() when the run is over.
  hooks.lists = &installer::font_lists();
  hooks.build_lists = [](common::FontLists& lists, bool rescan, const std::string& font_dir,
                         int printer_type) {
    installer::init_font_lists(lists, rescan, font_dir, printer_type);
  };
  hooks.read_installed = [&ini](const common::Settings& s) {
    return installer::read_installed_fonts(ini, s);
  };
  hooks.save_profile = [](const common::Settings& s) { return installer::write_profile(s); };
  return hooks;
}

// A row of the screen (or part of it) as UTF-8.
std::string row_text(int row, int from = 0, int to = 79) {
  // The columns are inclusive at both ends and counted in screen cells, so the cut is made before
  // the conversion. In UTF-8 a frame character takes several bytes and byte offsets would no
  // longer match columns.
  return dos::cp437_to_utf8(testing_support::cells_text(row, from, to));
}

// Only blanks at the end go. Leading blanks stay, so text that has moved to the right still fails
// a comparison.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The low byte is zero and the key is told by the high byte, so this code cannot be mistaken for a
// typed letter, which type() sends as a value from 0 to 255.
constexpr int kAltP = 0x1900;

using testing_support::key_step;

// Runs the menu against a scratch drive with the example Windows directory and three fonts. A test
// first changes settings_ or the files if it needs to, then calls load_lists(), then run(). The
// tests of configuration mode leave load_lists() out, and there the font list stays empty.
class MenuScreen : public ScratchDrive {
 protected:
  void SetUp() override {
    // Comes first, because the copying below writes to the drive the base class sets up.
    ScratchDrive::SetUp();
    testing_support::copy_example_windows(at("WINDOWS"));
    for (const char* font : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP"})
      put(std::string("FONTS/") + font, testing_support::read_file(testing_support::test_data(font)));
    settings_.font_dir = "C:\\FONTS";
    settings_.windows_dir = "C:\\WINDOWS";
    // These values decide the start screen: kern mode 2 shows as Auto, 96 by 72 as EGA/Hercules,
    // and Windows version 1 as "2 or 3".
    settings_.kern_mode = 2;
    settings_.screen_fonts = 1;
    settings_.min_point_size = 10;
    settings_.max_point_size = 36;
    settings_.h_resolution = 96;
    settings_.v_resolution = 72;
    settings_.windows_version = 1;
    // Nothing detected: the confirmations ask nothing unless a test detects.
    winconfig::set_menu_message_hook([](int) {});
    // The detection fails on purpose, which also replaces any result left by an earlier test. The
    // empty hook is in place only round this call and swallows the message numbers it may report.
    winconfig::detect_display("C:\\NOWHERE", true, false);
    winconfig::set_menu_message_hook(nullptr);
  }
  void TearDown() override {
    // The script is known to the screen by pointer and lives in steps_, so the pointer must be
    // cleared before the fixture and its members are destroyed.
    dos::set_screen_script(nullptr, false);
    winconfig::free_win_ini(ini_);
    // The lists are shared by the whole process. Without this, fonts and tags of one test would
    // still be there in the next.
    installer::font_lists() = common::FontLists{};
    ScratchDrive::TearDown();
  }

  // The win.ini, printer lists and font lists as start-up leaves them.
  void load_lists() {
    // Everything below reads from ini_, so the load comes first. A failed assertion here leaves
    // only load_lists(); the test that called it goes on and fails on its own checks.
    ASSERT_EQ(winconfig::load_win_ini(ini_, settings_.windows_dir), 1);
    winconfig::choose_printer_list(ini_, settings_);
    common::FontLists& lists = installer::font_lists();
    // Filled before init_font_lists(), because fonts already installed are left out of the list of
    // new ones.
    lists.installed_fonts = installer::read_installed_fonts(ini_, settings_);
    installer::init_font_lists(lists, true, settings_.font_dir);
  }

  // A step that keeps the screen's rows (as UTF-8) and attributes as they are at that
  // moment, then sends the key.
  struct Shot {
    std::vector<std::string> rows;  // UTF-8
    // One byte per column, so text() can take a column range with substr. The rows above hold
    // converted text and are good only for whole-row comparison and searching.
    std::vector<std::string> cells;  // code page 437
    std::vector<std::vector<uint8_t>> attrs;
    // Columns from..to of a row as UTF-8.
    std::string text(int row, int from, int to) const {
      // Both ends count, hence the + 1: columns 62 to 76 make 15 characters.
      return dos::cp437_to_utf8(cells[static_cast<size_t>(row)].substr(
          static_cast<size_t>(from), static_cast<size_t>(to - from + 1)));
    }
    std::string help() const {  // the three help lines, trimmed, joined by '|'
      return trimmed(text(22, 1, 78)) + "|" + trimmed(text(23, 1, 78)) + "|" +
             trimmed(text(24, 1, 78));
    }
    // Not checked against the picture's size. A Shot whose step was never reached has no rows, so
    // a test must be sure that the picture was taken.
    uint8_t attr(int row, int column) const {
      return attrs[static_cast<size_t>(row)][static_cast<size_t>(column)];
    }
  };
  // The picture shows the result of the keys before this step, because it is taken just before k
  // is sent. So shot_then('n', question) records the open question and then answers it. The Shot
  // is captured by reference and must live until the run has ended.
  dos::ScriptStep shot_then(int k, Shot& shot) {
    dos::ScriptStep s = key_step(k);
    s.before = [&shot] {
      // Starts afresh each time, because the rows are appended below and a second picture would
      // otherwise be added after the first.
      shot = Shot{};
      for (int r = 0; r < dos::kScreenRows; ++r) {
        shot.rows.push_back(row_text(r));
        std::string raw;
        for (int c = 0; c < dos::kScreenColumns; ++c) raw += static_cast<char>(dos::screen_cell(r, c).ch);
        shot.cells.push_back(raw);
        std::vector<uint8_t> a;
        for (int c = 0; c < dos::kScreenColumns; ++c) a.push_back(dos::screen_cell(r, c).attr);
        shot.attrs.push_back(a);
      }
    };
    return s;
  }
  // Keys typed one after the other.
  static void type(std::vector<dos::ScriptStep>& steps, const std::string& text) {
    // The cast keeps characters above 7F from becoming negative key codes on compilers where char
    // is signed. A '\r' in the text is sent like the other characters and closes an input field.
    for (char c : text) steps.push_back(key_step(static_cast<unsigned char>(c)));
  }
  // Flags in list order, so a test can compare the tags of a whole list in one check.
  static std::vector<int> selected(const common::FontList& list) {
    std::vector<int> flags;
    for (const common::FontEntry& e : list) flags.push_back(e.selected);
    return flags;
  }
  static std::vector<std::string> names(const common::FontList& list) {
    std::vector<std::string> out;
    for (const common::FontEntry& e : list) out.push_back(e.file_name);
    return out;
  }

  // Gives the menu's own result: 1 when OK was confirmed, 0 when the user quit or only saved the
  // configuration, and kMenuInputEnded when the keys ran out.
  int run(std::vector<dos::ScriptStep> steps) {
    // Moved into the member before its address is handed over. The parameter would be gone on
    // return, while the screen keeps the pointer until TearDown().
    steps_ = std::move(steps);
    // The second argument says whether there is a mouse. Without one the help texts read "Press
    // ..." and not "Click left mouse button or ...".
    dos::set_screen_script(&steps_, false);
    setup::StartDirectories start{settings_.font_dir, settings_.windows_dir};
    return run_setup_menu(settings_, start, installer_hooks(ini_));
  }

  common::Settings settings_;
  // The run's win.ini, as the program owns it.
  winconfig::WinIni ini_;
  // Storage for the running script. It must not change while the menu runs, because the screen
  // reads the steps from here.
  std::vector<dos::ScriptStep> steps_;
};

// Rows 0 to 20 of the 80-column screen; the help lines are rows 22 to 24. A backslash is doubled
// in the source, so rows that hold a directory look one column too wide here.
const std::vector<std::string> kStartScreen = {
    "                         Windows Tamrix (version 3.00)                          ",
    "              Tamrix Font Installation Prgm for Windows & Applics.              ",
    "                  Copyright (C) Tamrix.  All rights reserved.                   ",
    "╔═══════════════════════════════════════════╤══════════════════════════════════╗",
    "║ Action:   Install                         │                Font Directory:   ║",
    "╟───────────────────────────────────────────┤                C:\\FONTS          ║",
    "║ Orientation:  Portrait                    │  ╔══════════╗  ┌─────Fonts─────┐ ║",
    "╟───────────────────────────────────────────┤  ║    OK    ║  │ √ CO100RPN.USP│ ║",
    "║ Screen Fonts:  ON                         │  ╚══════════╝  │ √ TR100BPN.USP│ ║",
    "║                                           │  ╔══════════╗  │ √ TR100RPN.USP│ ║",
    "║   Windows Version:  2 or 3                │  ║  Cancel  ║  │               │ ║",
    "║   Screen Font Size:  Min 10 pt. Max 36 pt.│  ╚══════════╝  │               │ ║",
    "║   Display Type:  EGA/Hercules             │  ╔══════════╗  │               │ ║",
    "║   Resolution:  Horiz 96 /300  Vert 72 /300│  ║  Config  ║  │               │ ║",
    "╟───────────────────────────────────────────┤  ╚══════════╝  │               │ ║",
    "║ Kern Tables:   Auto                       │  ┌─────────────┤               │ ║",
    "╟───────────────────────────────────────────┤  │   Tag All   │               │ ║",
    "║ Windows Directory:  C:\\WINDOWS            │  ├─────────────┤               │ ║",
    "╟───────────────────────────────────────────┤  │  UnTag All  │               │ ║",
    "║ Printer:  HP LaserJet+ [HPPCL,LPT1]       │  └─────────────┴───────────────┘ ║",
    "╚═══════════════════════════════════════════╧══════════════════════════════════╝",
};

TEST_F(MenuScreen, StartScreen) {
  load_lists();
  Shot shot;
  // The picture is taken before the first key is sent. After that 'c' picks Cancel and 'y'
  // confirms it, which ends the run with 0, as in many of the tests below.
  EXPECT_EQ(run({shot_then('c', shot), key_step('y')}), 0);
  ASSERT_EQ(shot.rows.size(), 25u);
  for (size_t r = 0; r < kStartScreen.size(); ++r) EXPECT_EQ(shot.rows[r], kStartScreen[r]) << r;
  EXPECT_EQ(shot.help(),
            "Use the cursor keys to highlight an item on the menu OR|"
            "type the highlighted letter of an item to select that item OR|"
            "use TAB to advance to the next menu item or SHIFT-TAB to move back.")
      << "no item is under the pointer yet: the help says how to reach one";
  const Palette& p = palette();
  // The hot letter colour is used for values as well: row 11, column 27 is the 1 of "Min 10". Row
  // 13, column 37 is the vertical resolution, which here has bit 08 set too, the bright bit of a
  // text attribute's foreground.
  const struct {
    int row, column;
    uint8_t attr;
  } cells[] = {
      {0, 30, p.title},        {3, 0, p.border},          {3, 44, p.frame_line},
      {5, 10, p.frame_line},   {7, 47, p.message_box},    {6, 61, p.border},
      {4, 2, p.hot_letter},    {4, 3, p.label},           {4, 12, p.hot_letter},
      {11, 4, p.label},        {11, 27, p.hot_letter},    {11, 30, p.label},
      {13, 37, static_cast<uint8_t>(p.hot_letter | 0x08)}, {13, 40, p.label},
      {10, 12, p.hot_letter},  {10, 11, p.label},         {8, 63, p.list_text},
  };
  for (const auto& c : cells)
    EXPECT_EQ(shot.attr(c.row, c.column), c.attr) << c.row << "," << c.column;
  // The screen is given back and the settings are as they were.
  EXPECT_EQ(dos::screen_cell(4, 2).ch, ' ');
  EXPECT_EQ(settings_.action, 0);
  // The single newline is what the menu prints on leaving. Anything more would have been written
  // over the screen.
  EXPECT_EQ(console(), "\n");
}

TEST_F(MenuScreen, TabMovesThroughTheItemsAndShowsTheirHelp) {
  load_lists();
  // Each picture is named after the item the pointer is on when it is taken, not after the key
  // that follows. The path is Action, Orientation, back to Action, round to UnTag All, and on to
  // Action again.
  Shot action, orientation, back_to_action, untag_all, after_untag;
  // Byte 11 hex is the arrow head of the Enter sign. The conversion to UTF-8 leaves this byte as
  // it is, so the expected text holds it raw, followed by two converted frame characters.
  const std::string enter = "\x11─┘";
  EXPECT_EQ(run({key_step(kKeyTab), shot_then(kKeyTab, action), shot_then(kKeyShiftTab, orientation),
                 shot_then(kKeyShiftTab, back_to_action), shot_then(kKeyTab, untag_all),
                 shot_then('c', after_untag), key_step('y')}),
            0);
  EXPECT_EQ(action.help(), "Press " + enter + " to select a new action.||");
  EXPECT_EQ(action.attr(4, 2), palette().bar);
  // The bar covers the item's value as well as its label, so a column to the right of "Install"
  // has the bar's colour too.
  EXPECT_EQ(action.attr(4, 21), palette().bar);
  EXPECT_EQ(orientation.help(), "Press " + enter + " to install both Portrait and Landscape fonts.||");
  EXPECT_EQ(orientation.attr(4, 2), palette().hot_letter) << "Action has its plain look back";
  EXPECT_EQ(orientation.attr(4, 3), palette().label);
  EXPECT_EQ(back_to_action.help(), action.help());
  EXPECT_EQ(untag_all.help(), "Press " + enter + " to de-select (untag) all of the fonts.||");
  EXPECT_EQ(after_untag.help(), action.help()) << "Tab from UnTag All goes to Action";
}

TEST_F(MenuScreen, EscapeAsksToQuit) {
  load_lists();
  Shot question, after_no;
  // Copied before the run, because quitting must leave the settings the menu was given as they
  // were.
  const common::Settings before = settings_;
  EXPECT_EQ(run({key_step(kKeyEsc), shot_then('n', question), shot_then(kKeyEsc, after_no),
                 key_step('y')}),
            0);
  EXPECT_NE(question.rows[6].find("Are you sure you want to QUIT without installing any fonts?"),
            std::string::npos)
      << question.rows[6];
  EXPECT_EQ(after_no.rows[6], kStartScreen[6]) << "the question's box is gone";
  EXPECT_EQ(settings_.font_dir, before.font_dir);
  EXPECT_EQ(settings_.kern_mode, before.kern_mode);
  // Quitting leaves the tags of the shared list as load_lists() set them.
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{1, 1, 1}));
}

TEST_F(MenuScreen, MinimumAboveMaximumStopsOk) {
  load_lists();
  Shot error, after;
  std::vector<dos::ScriptStep> steps;
  // 'x' goes to the maximum and 'm' to the minimum, each number closed by Enter. This passes
  // through Max 5 with Min 10, which is accepted while editing and refused only at OK.
  type(steps, "x5\rm10\r");
  steps.push_back(key_step('k'));
  // The blank answers the error, which waits for a key. If nothing waited, the blank would go to
  // the menu and the picture would lack the message.
  steps.push_back(shot_then(' ', error));
  steps.push_back(shot_then('c', after));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 0);
  EXPECT_EQ(error.help(),
            "Error:|The minimum screen font size, 10, is greater than the maximum, 5.|"
            "This must be corrected before fonts can be processed.");
  // The number field is two columns wide, so a shorter value is padded: "5 " before "pt.".
  EXPECT_EQ(error.text(11, 0, 43), "║   Screen Font Size:  Min 10 pt. Max 5  pt.");
  for (const std::string& row : error.rows) EXPECT_EQ(row.find("start processing"), std::string::npos);
  EXPECT_EQ(after.help(), "Press \x11─┘ to start processing.||") << "the error is cleared after a key";
  EXPECT_EQ(settings_.max_point_size, 36) << "nothing written back after quitting";
}

TEST_F(MenuScreen, MissingFontDirectoryAtOk) {
  settings_.font_dir = "C:\\NOFONTS";
  load_lists();
  Shot error, quiet;
  // The first 'k' needs a blank to get past its message. After F1 the second 'k' needs none, so
  // the very next step is already the 'c' for Cancel.
  EXPECT_EQ(run({key_step('k'), shot_then(' ', error), key_step(kKeyF1), key_step('k'),
                 shot_then('c', quiet), key_step('y')}),
            0);
  EXPECT_EQ(error.help(),
            "Error:|Cannot find the Font directory <C:\\NOFONTS>.|"
            "This must be corrected before fonts can be processed.");
  // With help off only the reminder shows, nothing waits and nothing starts.
  EXPECT_EQ(quiet.help(), "F1 key turns help messages back ON||");
  for (const std::string& row : quiet.rows) EXPECT_EQ(row.find("start processing"), std::string::npos);
}

TEST_F(MenuScreen, DisplayTypeThenHorizontalResolution) {
  // Switched off beforehand so that the test can show that changing the display brings screen
  // fonts back on.
  settings_.screen_fonts = 0;
  load_lists();
  Shot popup, vga, other;
  // 'i' opens the display list and 'v' picks VGA, which sets both resolutions to 96. Typing 120 as
  // the horizontal one then fits no known display, so the type turns to Other by itself.
  std::vector<dos::ScriptStep> steps = {key_step('i'), shot_then('v', popup), shot_then('h', vga)};
  type(steps, "120\r");
  steps.push_back(shot_then('k', other));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(popup.help(), "Highlight the proper display using the cursor keys.|"
                          "Press \x11─┘ to select that item.|Hit ESC to abort.");
  EXPECT_NE(popup.rows[13].find("│EGA/Hercules│"), std::string::npos) << popup.rows[13];
  EXPECT_NE(popup.rows[16].find("│Other       │"), std::string::npos) << popup.rows[16];
  EXPECT_EQ(vga.text(12, 0, 30), "║   Display Type:  VGA         ");
  EXPECT_EQ(vga.text(13, 0, 43), "║   Resolution:  Horiz 96 /300  Vert 96 /300");
  EXPECT_EQ(other.text(12, 0, 30), "║   Display Type:  Other       ");
  EXPECT_EQ(other.text(13, 0, 43), "║   Resolution:  Horiz 120/300  Vert 96 /300");
  EXPECT_EQ(other.text(8, 0, 19), "║ Screen Fonts:  ON ");
  // Confirming OK writes the working values back: the typed 120, and the 96 that came from picking
  // VGA in place of the 72 set by the fixture.
  EXPECT_EQ(settings_.h_resolution, 120);
  EXPECT_EQ(settings_.v_resolution, 96);
  EXPECT_EQ(settings_.screen_fonts, 1);
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{1, 1, 1}));
}

TEST_F(MenuScreen, ResolutionAboveThreeHundredIsKeptWithAWarning) {
  load_lists();
  Shot warning;
  std::vector<dos::ScriptStep> steps = {key_step('h')};
  // 400 is over the limit of 300 but is only warned about: after the key that ends the warning, OK
  // starts the run and the value reaches the settings unchanged.
  type(steps, "400\r");
  steps.push_back(shot_then(' ', warning));
  steps.push_back(key_step('k'));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(warning.help(),
            "WARNING:|The horizontal screen resolution should be 300dpi. or less.|"
            "Strike a key when ready.");
  EXPECT_EQ(settings_.h_resolution, 400);
}

TEST_F(MenuScreen, ActionChangeRefillsTheFontList) {
  std::string ini = testing_support::read_file(at("WINDOWS/WIN.INI"));
  const std::string header = "[HPPCL,LPT1]\r\n";
  // Inserted straight after the header, so the entry belongs to this printer's section. It makes
  // TR100RPN.USP an installed font, and the list of new fonts then holds only the other two.
  ini.insert(ini.find(header) + header.size(),
             "softfonts=1\r\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n");
  put("WINDOWS/WIN.INI", ini);
  load_lists();
  ASSERT_EQ(names(installer::font_lists().new_fonts),
            (std::vector<std::string>{"CO100RPN.USP", "TR100BPN.USP"}));
  Shot removing, installing;
  // 'a' opens the actions, and 'm' and 'i' pick Remove and Install. Each change swaps the list
  // shown: Remove lists the installed font untagged, so nothing is removed by default, while
  // Install lists the new fonts tagged.
  EXPECT_EQ(run({key_step('a'), key_step('m'), shot_then('a', removing), key_step('i'),
                 shot_then('k', installing), key_step('y')}),
            1);
  EXPECT_EQ(removing.text(4, 0, 23), "║ Action:   Remove      ");
  EXPECT_EQ(removing.text(7, 62, 76), "   TR100RPN.USP");
  EXPECT_EQ(removing.text(8, 62, 76), "               ");
  EXPECT_EQ(installing.text(7, 62, 76), " √ CO100RPN.USP");
  EXPECT_EQ(installing.text(8, 62, 76), " √ TR100BPN.USP");
  EXPECT_EQ(settings_.action, 0);
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{1, 1}));
  EXPECT_EQ(selected(installer::font_lists().installed_fonts), (std::vector<int>{0}));
}

TEST_F(MenuScreen, TagsBecomeTheSelection) {
  load_lists();
  // F enters the list on its first entry; Enter untags it; Tab leaves for Screen Fonts.
  EXPECT_EQ(run({key_step('f'), key_step(kKeyEnter), key_step(kKeyTab), key_step('k'),
                 key_step('y')}),
            1);
  // The list is in name order, so the entry untagged is CO100RPN.USP. The tags reach the shared
  // list when OK is confirmed.
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{0, 1, 1}));
}

TEST_F(MenuScreen, UntagAllThenStartSelectsNothing) {
  load_lists();
  // An empty selection is no obstacle to starting: the menu still returns 1.
  EXPECT_EQ(run({key_step('u'), key_step('k'), key_step('y')}), 1);
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{0, 0, 0}));
}

TEST_F(MenuScreen, AltPOpensThePrinterTypes) {
  load_lists();
  Shot types, chosen;
  // The example win.ini has one PostScript printer, so picking that type settles the printer at
  // once. With two of them a further list opens, as another test below shows.
  EXPECT_EQ(run({key_step(kAltP), shot_then('p', types), shot_then('k', chosen), key_step('y')}), 1);
  EXPECT_EQ(chosen.help(), "Press \x11─┘ to select a different printer type.||");
  EXPECT_NE(types.rows[17].find("│HP LaserJet+│"), std::string::npos) << types.rows[17];
  EXPECT_NE(types.rows[18].find("│HP II or III│"), std::string::npos) << types.rows[18];
  EXPECT_NE(types.rows[19].find("│PostScript  │"), std::string::npos) << types.rows[19];
  EXPECT_EQ(chosen.text(19, 0, 43), "║ Printer:  PostScript   [PostScript,LPT2]  ");
  EXPECT_EQ(settings_.printer_type, 2);
  EXPECT_EQ(settings_.printer_index, 0);
  EXPECT_FALSE(present("DEBUG.OUT"));
}

TEST_F(MenuScreen, PostScriptPrinterListsOnlyTheFontsItHasNot) {
  // The PostScript section names the font program, not the soft font: the font counts
  // as installed there all the same.
  std::string ini = testing_support::read_file(at("WINDOWS/WIN.INI"));
  const std::string header = "[PostScript,LPT2]\r\n";
  ini.insert(ini.find(header) + header.size(),
             "softfonts=1\r\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\r\n");
  put("WINDOWS/WIN.INI", ini);
  load_lists();
  // The start is with the HP printer, whose section names no font, so three fonts are new. The
  // PostScript entry counts only once that printer is chosen.
  ASSERT_EQ(names(installer::font_lists().new_fonts),
            (std::vector<std::string>{"CO100RPN.USP", "TR100BPN.USP", "TR100RPN.USP"}));
  Shot chosen;
  EXPECT_EQ(run({key_step(kAltP), key_step('p'), shot_then('k', chosen), key_step('y')}), 1);
  EXPECT_EQ(chosen.text(7, 62, 76), " √ CO100RPN.USP");
  EXPECT_EQ(chosen.text(8, 62, 76), " √ TR100BPN.USP");
  // The row is blank because the list became shorter: the switch to PostScript dropped
  // TR100RPN.USP, which leaves two fonts.
  EXPECT_EQ(chosen.text(9, 62, 76), "               ");
  EXPECT_EQ(names(installer::font_lists().new_fonts),
            (std::vector<std::string>{"CO100RPN.USP", "TR100BPN.USP"}));
}

TEST_F(MenuScreen, FontDirectoryChangeRescans) {
  // A font the first directory does not have, so its name in the list proves that the new
  // directory was read.
  put("NEWFONTS/HV120RPN.USP", testing_support::read_file(testing_support::test_data("HV120RPN.USP")));
  load_lists();
  Shot missing, rescanned;
  std::vector<dos::ScriptStep> steps = {key_step('d')};
  // Typed without a drive. The error names "C:\NOFONTS", so the name is completed before the
  // directory is looked for.
  type(steps, "\\NOFONTS\r");
  steps.push_back(shot_then(' ', missing));
  steps.push_back(key_step('d'));
  type(steps, "\\NEWFONTS\r");
  steps.push_back(shot_then('k', rescanned));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(missing.help(), "Error:|Cannot find the Font directory <C:\\NOFONTS>.|"
                            "This must be corrected before fonts can be processed.");
  EXPECT_EQ(rescanned.text(5, 61, 77), "C:\\NEWFONTS      ");
  EXPECT_EQ(rescanned.text(7, 62, 76), " √ HV120RPN.USP");
  EXPECT_EQ(rescanned.text(8, 62, 76), "               ");
  EXPECT_EQ(settings_.font_dir, "C:\\NEWFONTS");
  EXPECT_EQ(names(installer::font_lists().new_fonts), (std::vector<std::string>{"HV120RPN.USP"}));
  // Fonts found by the rescan start out tagged, like those found at the start.
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{1}));
}

TEST_F(MenuScreen, WindowsDirectoryChangeReadsItsPrinters) {
  put("WIN2/WIN.INI",
      "[fonts]\r\n[HPPCL,LPT2]\r\nsoftfonts=1\r\n"
      "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\r\n");
  load_lists();
  Shot refused, no_display, changed;
  // C:\FONTS exists but has no win.ini and is refused. C:\WIN2 has one and is taken, although a
  // warning about its missing display files has to be answered first.
  std::vector<dos::ScriptStep> steps = {key_step('w')};
  type(steps, "C:\\FONTS\r");
  steps.push_back(shot_then(' ', refused));
  steps.push_back(key_step('w'));
  type(steps, "C:\\WIN2\r");
  // The new directory holds no Windows files to detect the display from.
  steps.push_back(shot_then(' ', no_display));
  steps.push_back(shot_then('k', changed));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(refused.help(), "Error:|Cannot find the WIN.INI file in directory <C:\\FONTS>.|"
                            "This must be corrected before fonts can be processed.");
  EXPECT_EQ(no_display.help(), "WARNING:|Can't find Windows .OVL file.|Strike a key when ready.");
  EXPECT_EQ(changed.text(19, 0, 43), "║ Printer:  HP LaserJet+ [HPPCL,LPT2]       ");
  EXPECT_EQ(changed.text(7, 62, 76), " √ TR100BPN.USP");
  EXPECT_EQ(settings_.windows_dir, "C:\\WIN2");
  // Compared without regard to letter case, because only the place of the file matters here and
  // not how the path is spelled.
  EXPECT_TRUE(same_dos_name(winconfig::win_ini_path(ini_), "C:\\WIN2\\win.ini"))
      << winconfig::win_ini_path(ini_);
  // The installed list now comes from WIN2's printer section, so CO100RPN.USP leaves the new fonts
  // and TR100RPN.USP is still offered. The font directory itself has not changed.
  EXPECT_EQ(names(installer::font_lists().new_fonts),
            (std::vector<std::string>{"TR100BPN.USP", "TR100RPN.USP"}));
  EXPECT_EQ(names(installer::font_lists().installed_fonts),
            (std::vector<std::string>{"CO100RPN.USP"}));
}

// A new Windows directory whose win.ini names no printer: what the steps print is shown on
// the help lines (waiting for a key, then cleared), the screen's frame stays as it was, and
// nothing goes to the console; with help off only the reminder shows and nothing waits.
TEST_F(MenuScreen, PrinterMessagesOfANewWindowsDirectoryShowOnTheHelpLines) {
  put("WIN2/WIN.INI", "[windows]\r\n[fonts]\r\n");
  for (const bool help : {true, false}) {
    SCOPED_TRACE(help ? "help on" : "help off");
    load_lists();
    Shot printed, after;
    std::vector<dos::ScriptStep> steps;
    // Sent before the directory is changed, so neither the display warning nor the printer
    // messages wait. That is why the two steps that answer them are added only when help is on.
    if (!help) steps.push_back(key_step(kKeyF1));
    steps.push_back(key_step('w'));
    type(steps, "C:\\WIN2\r");
    if (help) {
      steps.push_back(key_step(' '));  // the warning that WIN2 has no display files
      steps.push_back(shot_then(' ', printed));
    }
    steps.push_back(shot_then('c', after));
    steps.push_back(key_step('y'));
    EXPECT_EQ(run(steps), 0);
    if (help) {
      EXPECT_EQ(printed.help(),
                "***You must have an HPPCL or PostScript printer installed in Windows.|"
                "Shouldn't happen: Can't access win.ini in C:\\WIN2|Strike a key when ready.");
      // Rows 3, 5, 18 and 20 are frame lines. Text printed straight to the console could have
      // overwritten or scrolled them.
      for (int r : {3, 5, 18, 20}) EXPECT_EQ(printed.rows[static_cast<size_t>(r)], kStartScreen[static_cast<size_t>(r)]) << r;
      EXPECT_EQ(after.help(), "Press \x11─┘ to enter a different Windows directory.||");
    } else {
      EXPECT_EQ(after.help(), "F1 key turns help messages back ON||");
    }
    EXPECT_EQ(after.text(17, 0, 43), "║ Windows Directory:  C:\\WIN2               ");
    EXPECT_EQ(console(), "\n") << "nothing printed over the screen";
    // The second pass must start from the old directory again, so the win.ini loaded by this pass
    // is freed here and load_lists() reads the first one anew.
    winconfig::free_win_ini(ini_);
    settings_.windows_dir = "C:\\WINDOWS";
  }
}

// A font directory typed as a drive alone is kept as it is shown: the drive alone, also
// for a drive that is not there (where the message names the root it looked for).
TEST_F(MenuScreen, FontDirectoryAtADriveRootIsShownAsItIsKept) {
  load_lists();
  Shot missing, root;
  std::vector<dos::ScriptStep> steps = {key_step('d')};
  type(steps, "Q:\r");
  steps.push_back(shot_then(' ', missing));
  // Config saves without the checks made at OK: the profile is written even though drive Q: has
  // just been reported missing.
  steps.push_back(key_step('g'));
  steps.push_back(key_step('y'));
  steps.push_back(key_step('d'));
  type(steps, "c:\r");
  steps.push_back(shot_then('k', root));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(missing.help(), "Error:|Cannot find the Font directory <Q:\\>.|"
                            "This must be corrected before fonts can be processed.");
  EXPECT_EQ(missing.text(5, 61, 77), "Q:               ");
  // The profile holds the working values of that moment, so the font directory is "Q:" as shown on
  // the menu, not the "Q:\" named in the message.
  EXPECT_EQ(get("ZUL.PRO"),
            dos_text("Action: Install\nFont Directory: Q:\nWindows Directory: C:\\WINDOWS\n"
                     "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
                     "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 72\n"
                     "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  EXPECT_EQ(root.text(5, 61, 77), "c:               ");
  // The small letter survives from typing to the settings. Only the root's backslash is left off.
  EXPECT_EQ(settings_.font_dir, "c:");
}

// The second HP printer was chosen; the new Windows directory has only one, so the index
// goes back to it: its name shows, and OK hands that printer on to the run.
TEST_F(MenuScreen, WindowsDirectoryChangeHoldsThePrinterIndexToTheNewList) {
  // Adds a second HPPCL section at the end, so index 0 is the printer on LPT1 and index 1 the one
  // on LPT3.
  put("WINDOWS/WIN.INI", testing_support::read_file(at("WINDOWS/WIN.INI")) +
                             "[HPPCL,LPT3]\r\nsoftfonts=0\r\n");
  put("WIN2/WIN.INI", "[fonts]\r\n[HPPCL,LPT1]\r\nsoftfonts=0\r\n");
  settings_.printer_index = 1;
  load_lists();
  Shot before, changed;
  std::vector<dos::ScriptStep> steps = {shot_then('w', before)};
  type(steps, "C:\\WIN2\r");
  steps.push_back(key_step(' '));  // the warning that WIN2 has no display files
  steps.push_back(shot_then('k', changed));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(before.text(19, 0, 43), "║ Printer:  HP LaserJet+ [HPPCL,LPT3]       ");
  EXPECT_EQ(changed.text(19, 0, 43), "║ Printer:  HP LaserJet+ [HPPCL,LPT1]       ");
  // Index 1 has no printer in WIN2's list. Left as it was, it would point past the end of the
  // one-entry list that the run reads next.
  EXPECT_EQ(settings_.printer_index, 0);
  ASSERT_EQ(winconfig::printer_count(ini_), 1);
  // The label is cut to 12 characters, the length of "[HPPCL,LPT1]", because it may be padded for
  // display.
  EXPECT_EQ(winconfig::printer_list(ini_)[0].label.substr(0, 12), "[HPPCL,LPT1]");
}

// A font directory typed at full length without its drive would pass the 75 characters the
// settings hold once the drive is put in front: it is refused with a beep, the old directory
// stays (shown, scanned and used). Two characters shorter it is taken.
TEST_F(MenuScreen, FontDirectoryTooLongWithItsDriveIsRefused) {
  std::string fits;  // 73 characters: 75 with the drive
  // Seven parts of 9 characters (a backslash, seven letters, a digit) make 63, and the tail of 10
  // makes 73. No part is longer than the 8 characters DOS allows in a name.
  for (int i = 1; i <= 7; ++i) fits += "\\AAAAAAA" + std::to_string(i);
  fits += "\\BBBB\\CCCC";
  const std::string too_long = fits + "\\D";  // 75 characters: 77 with the drive
  ASSERT_EQ(fits.size(), 73u);
  ASSERT_EQ(too_long.size(), 75u);
  // The folders on the host, with a font in each.
  auto host = [](std::string dos) {
    for (char& c : dos)
      if (c == '\\') c = '/';
    return dos.substr(1);
  };
  // Each directory gets a different font, so the list on the screen shows which of them was
  // scanned. HV120RPN.USP would appear if the name that is too long had been taken.
  put(host(fits) + "/TR100BPN.USP",
      testing_support::read_file(testing_support::test_data("TR100BPN.USP")));
  put(host(too_long) + "/HV120RPN.USP",
      testing_support::read_file(testing_support::test_data("HV120RPN.USP")));
  load_lists();
  Shot refused, taken;
  std::vector<dos::ScriptStep> steps = {key_step('d')};
  type(steps, too_long + "\r");
  // A refusal gives no message and waits for no key, so the next key, 'd', already opens the field
  // again.
  steps.push_back(shot_then('d', refused));
  type(steps, fits + "\r");
  steps.push_back(shot_then('k', taken));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
  EXPECT_EQ(refused.text(5, 61, 77), "C:\\FONTS         ");
  EXPECT_EQ(refused.text(7, 62, 76), " √ CO100RPN.USP");
  EXPECT_EQ(refused.text(9, 62, 76), " √ TR100RPN.USP");
  // The field has 17 columns. A longer directory shows its first 16 characters and then the mark
  // for cut text.
  EXPECT_EQ(taken.text(5, 61, 77), "C:\\AAAAAAA1\\AAAA»");
  EXPECT_EQ(taken.text(7, 62, 76), " √ TR100BPN.USP");
  EXPECT_EQ(taken.text(8, 62, 76), "               ");
  EXPECT_EQ(settings_.font_dir, "C:" + fits);
  EXPECT_EQ(names(installer::font_lists().new_fonts), (std::vector<std::string>{"TR100BPN.USP"}));
  EXPECT_EQ(console(), "\a\n") << "one beep, for the refused name";
}

// An item reached and activated in the same pass (hot letter, Alt and a letter, Esc) shows
// its own help while its dialogue is open, not the help of the item left.
TEST_F(MenuScreen, ItemActivatedOnArrivalShowsItsHelpFirst) {
  load_lists();
  Shot cancel, ok, config, printer;
  const std::string enter = "\x11─┘";
  // Each question is left with 'n' and the printer list with Esc, so the menu goes on after each
  // item. Only the last Cancel, confirmed with 'y', ends the run.
  EXPECT_EQ(run({key_step(kKeyTab), key_step(kKeyEsc), shot_then('n', cancel), key_step('k'),
                 shot_then('n', ok), key_step('g'), shot_then('n', config), key_step(kAltP),
                 shot_then(kKeyEsc, printer), key_step('c'), key_step('y')}),
            0);
  EXPECT_EQ(cancel.help(), "Press " + enter + " to quit without processing.||");
  EXPECT_EQ(ok.help(), "Press " + enter + " to start processing.||");
  EXPECT_EQ(config.help(), "Press " + enter + " to write out a new configuration file.||");
  EXPECT_EQ(printer.help(), "Press " + enter + " to select a different printer type.||");
  // The question at Config was answered No, so no profile may have been written.
  EXPECT_FALSE(present("ZUL.PRO"));
}

TEST_F(MenuScreen, RefusedWindowsDirectoryLeavesTheWinIniPath) {
  load_lists();
  // Copied as text before the run, since ini_ itself is what the menu could change.
  const std::string path = winconfig::win_ini_path(ini_);
  std::vector<dos::ScriptStep> steps = {key_step('w')};
  type(steps, "C:\\FONTS\r");
  // Ends the error about the missing WIN.INI. The 'c' and 'y' that follow then reach the menu.
  steps.push_back(key_step(' '));
  steps.push_back(key_step('c'));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 0);
  EXPECT_EQ(winconfig::win_ini_path(ini_), path);
}

TEST_F(MenuScreen, ConfigurationModeSavesTheProfileAndEnds) {
  setenv("PATH", "", 1);
  // load_lists() is not called: this mode edits and saves the configuration without installing,
  // and works with no win.ini loaded and an empty font list.
  settings_.configure_only = 1;
  Shot ok_help;
  // K and T do nothing; N opens the kern choices, O turns kerning off; G saves.
  EXPECT_EQ(run({key_step('t'), key_step('k'), shot_then('n', ok_help), key_step('o'),
                 key_step('g'), key_step('y')}),
            0);
  EXPECT_EQ(ok_help.help(),
            "This button does not function during the Setup procedure.  Select and/or|"
            "change the appropriate menu items.  Choose the \"Config\" option when done.|");
  EXPECT_EQ(ok_help.text(7, 62, 76), "               ") << "the font list stays empty";
  // Only the kern line differs from the settings, which still hold mode 2: the profile is written
  // from the working values.
  EXPECT_EQ(get("ZUL.PRO"),
            dos_text("Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
                     "Kern Tables: OFF\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
                     "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 72\n"
                     "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n"));
  EXPECT_EQ(settings_.kern_mode, 2) << "the settings themselves are not written back";
}

// Input that ends leaves the menu as a quit, told apart from the user's own (-1).
TEST_F(MenuScreen, EndedInputQuits) {
  load_lists();
  // With no steps at all, the first attempt to read a key already finds the input ended.
  EXPECT_EQ(run({}), setup::kMenuInputEnded);
  EXPECT_EQ(selected(installer::font_lists().new_fonts), (std::vector<int>{1, 1, 1}));
}

// Messages that wait for a key name the key once: an unknown number's own second line is
// that text, so its empty third line stays empty.
TEST_F(MenuScreen, WaitingMessagesNameTheKeyOnce) {
  // The arguments apart, not as a HelpArgs: a table row holding its std::string draws a
  // false maybe-uninitialized warning from gcc in optimised builds.
  struct Case {
    int number;
    const char* text;
    int first, second;
    std::string shown;  // rows 22-24 while it waits, trimmed, joined by '|'
  };
  const std::vector<Case> cases = {
      {25, "", 0, 0, "Invalid message request: 25|Strike a key when ready.|"},
      {405, "", 0, 0, "Invalid message request: 405|Strike a key when ready.|"},
      {407, "horizontal", 300, 0,
       "WARNING:|The horizontal screen resolution should be 300dpi. or less.|Strike a key when ready."},
      {500, "", 10, 5,
       "Error:|The minimum screen font size, 10, is greater than the maximum, 5.|"
       "This must be corrected before fonts can be processed."},
  };
  // Calls show_help() directly, without the menu, so the script and the help switch have to be set
  // here.
  for (const Case& c : cases) {
    Shot waiting;
    steps_ = {shot_then(' ', waiting)};
    dos::set_screen_script(&steps_, false);
    // The switch is shared state and may have been left off by an earlier run that pressed F1.
    // With help off the message would not wait for a key.
    setup::set_help_on(true);
    EXPECT_EQ(setup::show_help(c.number, {c.text, c.first, c.second}), 1) << c.number;
    // The picture is taken only when a key is read, so an empty Shot means that the message did
    // not wait. Stopping here also keeps help() from reading rows that do not exist.
    ASSERT_FALSE(waiting.rows.empty()) << c.number << ": no key was waited for";
    EXPECT_EQ(waiting.help(), c.shown) << c.number;
  }
}

// Esc typed again and again, each Cancel question answered No, is no end of the input:
// the menu stays and OK still starts the run.
TEST_F(MenuScreen, ManyTypedEscapesDoNotQuit) {
  load_lists();
  std::vector<dos::ScriptStep> steps;
  // Far more Esc keys in a row than a user would type. Taking repeated Esc for a sign that the
  // input has ended would make the menu return before OK is reached.
  for (int i = 0; i < 40; ++i) {
    steps.push_back(key_step(kKeyEsc));
    steps.push_back(key_step('n'));
  }
  steps.push_back(key_step('k'));
  steps.push_back(key_step('y'));
  EXPECT_EQ(run(steps), 1);
}

TEST_F(MenuScreen, DisplayChangesAgainstTheDetectedDisplay) {
  load_lists();
  // The example Windows folder names a VGA driver: 96 x 96, Windows 2 or 3.
  ASSERT_EQ(winconfig::detect_display("C:\\WINDOWS", false, false), 1);
  Shot warning, version_warning, after;
  // A choice is questioned only when it departs from what was detected: CGA asks and gets No, VGA
  // is taken at once, and the 'v' after it changes the Windows version, which asks again. The
  // settings start at 96 by 72, so the VGA seen at the end comes from the choice and not from the
  // start values.
  EXPECT_EQ(run({key_step('i'), key_step('c'), shot_then('n', warning), key_step('i'),
                 key_step('v'), key_step('v'), shot_then('n', version_warning),
                 shot_then('c', after), key_step('y')}),
            0);
  // The question and the reason for it are on different rows of the box, so the whole picture is
  // searched and both must be found.
  bool asked = false, told = false;
  for (const std::string& row : warning.rows) {
    asked |= row.find("Are you sure you want to switch to CGA") != std::string::npos;
    told |= row.find("Your display type is VGA") != std::string::npos;
  }
  EXPECT_TRUE(asked && told) << warning.text(10, 0, 79);
  bool version_asked = false;
  for (const std::string& row : version_warning.rows)
    version_asked |= row.find("Your Windows version is 2 or 3.") != std::string::npos;
  EXPECT_TRUE(version_asked);
  // CGA was declined, VGA (the detected one) taken without a question, the version kept.
  EXPECT_EQ(after.text(12, 0, 30), "║   Display Type:  VGA         ");
  EXPECT_EQ(after.text(13, 0, 43), "║   Resolution:  Horiz 96 /300  Vert 96 /300");
  EXPECT_EQ(after.text(10, 0, 27), "║   Windows Version:  2 or 3");
}

TEST_F(MenuScreen, SecondPostScriptPrinterIsChosenFromItsListWithoutATraceFile) {
  std::string ini = testing_support::read_file(at("WINDOWS/WIN.INI"));
  // A second PostScript section, so that picking the type leads on to a list of printers, in the
  // order of win.ini.
  ini += "[PostScript,LPT3]\r\nsoftfonts=0\r\n";
  put("debug.out", "the user's own notes\r\n");
  put("WINDOWS/WIN.INI", ini);
  load_lists();
  Shot printers, chosen;
  // The picture shows the list as it opens, with the first printer marked. Down and Enter then
  // take the second, index 1.
  EXPECT_EQ(run({key_step(kAltP), key_step('p'), shot_then(kKeyDown, printers),
                 key_step(kKeyEnter), shot_then('k', chosen), key_step('y')}),
            1);
  EXPECT_NE(printers.rows[17].find("│[PostScript,LPT2]   │"), std::string::npos) << printers.rows[17];
  EXPECT_NE(printers.rows[18].find("│[PostScript,LPT3]   │"), std::string::npos) << printers.rows[18];
  EXPECT_EQ(chosen.text(19, 0, 43), "║ Printer:  PostScript   [PostScript,LPT3]  ");
  EXPECT_EQ(settings_.printer_type, 2);
  EXPECT_EQ(settings_.printer_index, 1);
  EXPECT_EQ(get("debug.out"), "the user's own notes\r\n") << "a file of the user's is left alone";
}

TEST_F(MenuScreen, ClickActivatesTheItemUnderThePointer) {
  load_lists();
  dos::ScriptStep over, down, up;
  // The mouse position is in pixels, 8 to a cell, and the 4 aims at the middle: column 5 gives x =
  // 44 and row 8 gives y = 68. The pointer is first moved there with no button, then the button is
  // pressed and let go.
  over.mouse = {0, 5 * 8 + 4, 8 * 8 + 4};  // Screen Fonts, row 8 column 5
  down.mouse = {1, 5 * 8 + 4, 8 * 8 + 4};
  up.mouse = {0, 5 * 8 + 4, 8 * 8 + 4};
  Shot after;
  steps_ = {over, down, up, shot_then('k', after), key_step('y')};
  // Done here and not through run(), which starts the script without a mouse.
  dos::set_screen_script(&steps_, true);
  setup::StartDirectories start{settings_.font_dir, settings_.windows_dir};
  EXPECT_EQ(run_setup_menu(settings_, start, installer_hooks(ini_)), 1);
  // The click has already switched screen fonts off, so the help offers to turn them on. It also
  // mentions the mouse, since there is one.
  EXPECT_EQ(after.help(), "Click left mouse button or \x11─┘ to turn screen fonts ON.||");
  EXPECT_EQ(settings_.screen_fonts, 0);
  EXPECT_EQ(settings_.mouse_enabled, 1);
}

TEST_F(MenuScreen, ConfigurationModeTabSkipsTheEmptyListAndCancelSavesNothing) {
  setenv("PATH", "", 1);
  settings_.configure_only = 1;
  Shot start, font_dir, screen_fonts, cancel_help, question;
  // Each shot shows the screen after the keys before it.
  EXPECT_EQ(run({shot_then(kKeyTab, start), key_step(kKeyTab), key_step(kKeyTab),
                 shot_then(kKeyTab, font_dir), shot_then(kKeyShiftTab, screen_fonts),
                 key_step(kKeyShiftTab), key_step(kKeyShiftTab), key_step(kKeyShiftTab),
                 shot_then(kKeyEsc, cancel_help), shot_then('y', question)}),
            0);
  EXPECT_EQ(start.help(),
            "Use the cursor keys OR type the highlighted letter OR use TAB OR|"
            "SHIFT-TAB to highlight the menu item to be modified.|"
            "Press \"g\" to save the configuration.")
      << "the help lines at the start";
  EXPECT_EQ(font_dir.help(), "Press \x11─┘ to enter a different font directory.||");
  EXPECT_EQ(screen_fonts.help(), "Press \x11─┘ to turn screen fonts OFF.||")
      << "Tab from Font Directory skips the empty font list";
  // Shift-Tab from Screen Fonts: Font Directory, Orientation, Action, then round to UnTag
  // All, whose help says it does nothing here.
  EXPECT_EQ(cancel_help.help(),
            "This button does not function during the Setup procedure.  Select and/or|"
            "change the appropriate menu items.  Choose the \"Config\" option when done.|");
  bool asked = false;
  // The question is worded for this mode; in a normal run it speaks of quitting without installing
  // any fonts.
  for (const std::string& row : question.rows)
    asked |= row.find("Are you sure you want to QUIT without configuring the menu?") !=
             std::string::npos;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(present("ZUL.PRO"));
}

TEST_F(MenuScreen, EmptyFontListPushesThePointerOutOnTheBottomRow) {
  // Remove lists the installed fonts, and the example win.ini names none, so the font box is
  // empty.
  settings_.action = common::kActionRemove;  // nothing is installed
  load_lists();
  Shot out, tab;
  // End puts the pointer on the bottom row at the right, Ctrl-Left 8 columns into the box;
  // the empty list puts it out by the right side, so Up finds no item there.
  EXPECT_EQ(run({key_step(kKeyEnd), key_step(kKeyCtrlLeft), key_step(kKeyUp),
                 shot_then(kKeyTab, out), shot_then('c', tab), key_step('y')}),
            0);
  // The same text as on the start screen, which appears when no item is under the pointer.
  EXPECT_EQ(out.help(),
            "Use the cursor keys to highlight an item on the menu OR|"
            "type the highlighted letter of an item to select that item OR|"
            "use TAB to advance to the next menu item or SHIFT-TAB to move back.");
  EXPECT_EQ(tab.help(), "Press \x11─┘ to select a different printer type.||")
      << "from row 18, column 78 the next label is Printer's on row 19";
}

}  // namespace
