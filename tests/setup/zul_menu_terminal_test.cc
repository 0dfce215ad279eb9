// The installer's setup menu on a real terminal: the built zul runs in menu mode in a
// detached tmux session of 80 x 25, on a scratch drive C: with the example Windows folder
// and the test fonts; keys are sent, the pane is captured and compared, and what the run
// leaves behind is checked after the menu ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/tmux_test.h"

namespace {

using testing_support::copy_host_file;
using testing_support::file_present;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::run_program;
using testing_support::ScratchDir;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// zul in menu mode on a scratch drive C: with the example Windows folder and the test fonts.
class MenuTerminal : public testing_support::TmuxTest {
 protected:
  MenuTerminal() : TmuxTest("menu") {}
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    const std::string c = scratch_ / "c";
    make_dirs(c + "/FONTS");
    testing_support::copy_example_windows(c + "/WINDOWS");
    for (const char* font :
         {"4X6.SFP", "CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP"})
      copy_host_file(testing_support::test_data(font), c + "/FONTS/" + font);
    testing_support::write_file(c + "/ZUL.PRO", profile("C:\\FONTS"));
  }
  // The profile the menu starts from, with its font directory.
  static std::string profile(const std::string& font_dir) {
    return "Action: Install\r\nFont Directory: " + font_dir +
           "\r\nWindows Directory: C:\\WINDOWS\r\n"
           "Kern Tables: AUTO\r\nLandscape: OFF\r\nScreen Fonts: OFF\r\nMin point size: 10\r\n"
           "Max point size: 36\r\nHorizontal Resolution: 96\r\nVertical Resolution: 96\r\n"
           "Printer: HP+\r\nWindows Version: 2\r\nPrinter Index: 0\r\n";
  }
  void keys(const std::vector<std::string>& k) {
    std::vector<std::string> args = {"send-keys", "-t", "menu"};
    args.insert(args.end(), k.begin(), k.end());
    tmux(args);
  }
  // zul in menu mode in the scratch drive's C:\ (`options` may be /n, which keeps menu
  // mode, and may redirect), its exit status shown after it; `env` goes before the other
  // settings; the terminal is `columns` x `rows`.
  void start_zul(const std::string& options = "", const std::string& env = "", int columns = 80,
                 int rows = 25) {
    const std::string c = scratch_ / "c";
    const std::string command = "cd '" + c + "' && " + env + " DOSDRIVES='C=" + c + "' PATH='" +
                                std::string(PRODUCT_DIR) +
                                ":/usr/bin:/bin' LANG=C.UTF-8 LC_ALL=C.UTF-8 zul " + options + "; "
                                "echo \"status $?\"; sleep 60";
    RunResult r = tmux({"new-session", "-d", "-s", "menu", "-x", std::to_string(columns), "-y",
                        std::to_string(rows), "/bin/sh",
                        "-c", command});
    ASSERT_EQ(r.status, 0) << r.err;
  }

  std::string c(const std::string& relative) { return scratch_ / ("c/" + relative); }

  // Whether the pane's program has the terminal report the mouse: "any all" (1 or 0 each),
  // any mouse reporting at all and the reporting of every movement.
  std::string mouse_reporting() {
    std::string out = tmux({"display", "-p", "-t", "menu", "#{mouse_any_flag} #{mouse_all_flag}"}).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // Ends the session of one case so the next can start under the same name. Another
  // session keeps the server: one whose last session ends exits, and a server started at
  // once after it may find the socket still taken.
  void end_session() {
    tmux({"new-session", "-d", "-s", "keep", "sleep 600"});  // fails harmlessly when there
    tmux({"kill-session", "-t", "menu"});
  }
  // F9 in the font list: the font view has the terminal (`while_shown` looks then), Esc
  // ends it and the menu is drawn again.
  void view_font(const std::function<void()>& while_shown = nullptr) {
    keys({"F9"});
    ASSERT_TRUE(wait_for("Strike a key for the next page")) << joined(capture());
    if (while_shown) while_shown();
    keys({"Escape"});
    ASSERT_TRUE(wait_for("─────Fonts─────")) << joined(capture());
  }
  // Leaves the menu from its main loop (Esc, then y) and waits for the exit status.
  void quit() {
    keys({"Escape"});
    ASSERT_TRUE(wait_for("Are you sure you want to QUIT without installing any fonts?"))
        << joined(capture());
    keys({"y"});
    ASSERT_TRUE(wait_for("status 0")) << joined(capture());
  }

  // The pane's cursor: "column row visible" (visible 1, hidden 0).
  std::string cursor() {
    std::string out = tmux({"display", "-p", "-t", "menu", "#{cursor_x} #{cursor_y} #{cursor_flag}"}).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // Waits until the pane's cursor is `expected` (the screen is drawn before a key is
  // awaited); the limit is generous and only there so that a fault fails the test. The
  // cursor last seen.
  std::string cursor_at(const std::string& expected) {
    std::string now;
    for (int i = 0; i < 250 && (now = cursor()) != expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return now;
  }

  ScratchDir scratch_;
};

// The form as the terminal shows it at the start, rows 0 to 20.
const std::vector<std::string> kForm = {
    "                         Windows Tamrix (version 3.00)",
    "              Tamrix Font Installation Prgm for Windows & Applics.",
    "                  Copyright (C) Tamrix.  All rights reserved.",
    "╔═══════════════════════════════════════════╤══════════════════════════════════╗",
    "║ Action:   Install                         │                Font Directory:   ║",
    "╟───────────────────────────────────────────┤                C:\\FONTS          ║",
    "║ Orientation:  Portrait                    │  ╔══════════╗  ┌─────Fonts─────┐ ║",
    "╟───────────────────────────────────────────┤  ║    OK    ║  │ √ 4X6.SFP     │ ║",
    "║ Screen Fonts:  OFF                        │  ╚══════════╝  │ √ CO100RPN.USP│ ║",
    "║                                           │  ╔══════════╗  │ √ HV120RPN.USP│ ║",
    "║   Windows Version:  2 or 3                │  ║  Cancel  ║  │ √ TR100BPN.USP│ ║",
    "║   Screen Font Size:  Min 10 pt. Max 36 pt.│  ╚══════════╝  │ √ TR100RPN.USP│ ║",
    "║   Display Type:  VGA                      │  ╔══════════╗  │               │ ║",
    "║   Resolution:  Horiz 96 /300  Vert 96 /300│  ║  Config  ║  │               │ ║",
    "╟───────────────────────────────────────────┤  ╚══════════╝  │               │ ║",
    "║ Kern Tables:   Auto                       │  ┌─────────────┤               │ ║",
    "╟───────────────────────────────────────────┤  │   Tag All   │               │ ║",
    "║ Windows Directory:  C:\\WINDOWS            │  ├─────────────┤               │ ║",
    "╟───────────────────────────────────────────┤  │  UnTag All  │               │ ║",
    "║ Printer:  HP LaserJet+ [HPPCL,LPT1]       │  └─────────────┴───────────────┘ ║",
    "╚═══════════════════════════════════════════╧══════════════════════════════════╝",
};

TEST_F(MenuTerminal, FormTabAndQuit) {
  start_zul("/n");  // no mouse: the help speaks of keys
  ASSERT_TRUE(wait_for("Windows Tamrix (version 3.00)")) << joined(capture());
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  std::vector<std::string> form = capture();
  ASSERT_GE(form.size(), kForm.size()) << joined(form);
  form.resize(kForm.size());
  EXPECT_EQ(joined(form), joined(kForm));

  // The first Tab goes to Action and shows its help on row 22.
  keys({"Tab"});
  ASSERT_TRUE(wait_for("to select a new action.")) << joined(capture());
  std::vector<std::string> help = capture();
  ASSERT_GE(help.size(), 23u);
  EXPECT_EQ(help[22], " Press ◄─┘ to select a new action.");

  // Esc asks the quit question; y quits, the terminal comes back, nothing was written.
  keys({"Escape"});
  ASSERT_TRUE(wait_for("Are you sure you want to QUIT without installing any fonts?"))
      << joined(capture());
  keys({"y"});
  ASSERT_TRUE(wait_for("status 0")) << joined(capture());
  EXPECT_EQ(joined(capture()).find("Windows Tamrix"), std::string::npos) << joined(capture());
  EXPECT_FALSE(file_present(c("ZUL.LOG")));
  EXPECT_FALSE(file_present(c("FONTS/CO100RPP.PFM")));
}

TEST_F(MenuTerminal, UntagOneFontAndStart) {
  start_zul();
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  // F enters the font list on its first entry, Enter untags it, Tab leaves the list.
  keys({"f"});
  ASSERT_TRUE(wait_for("Fonts tagged with the `√' will be installed.")) << joined(capture());
  keys({"Enter"});
  keys({"Tab"});
  ASSERT_TRUE(wait_for("to turn screen fonts ON.")) << joined(capture());
  EXPECT_EQ(capture()[7].substr(0, capture()[7].find("4X6.SFP")),
            "╟───────────────────────────────────────────┤  ║    OK    ║  │   ")
      << capture()[7];
  // OK asks to start; y starts the installation of the four fonts still tagged.
  keys({"k"});
  ASSERT_TRUE(wait_for("Are you sure you want to start processing with the current settings?"))
      << joined(capture());
  keys({"y"});
  ASSERT_TRUE(wait_for("status 0")) << joined(capture());
  EXPECT_TRUE(file_present(c("ZUL.LOG")));
  const std::string win_ini = read_file(c("WINDOWS/WIN.INI"));
  for (const char* font : {"CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP"})
    EXPECT_NE(win_ini.find(std::string("C:\\FONTS\\") + font + "\r\n"), std::string::npos) << font;
  EXPECT_EQ(win_ini.find("4X6.SFP"), std::string::npos);
  EXPECT_NE(win_ini.find("softfonts=4\r\n"), std::string::npos);
  EXPECT_FALSE(file_present(c("FONTS/4X6P.PFM")));
}

// Without a mouse the pointer is the text cursor: it shows (the block cursor asked for
// after the normal one, so it is not left hidden), and after a number or directory field
// it is back on the item's label, where the next cursor key moves it from.
TEST_F(MenuTerminal, PointerWithoutAMouseIsTheVisibleCursor) {
  start_zul("/n");
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  keys({"Tab"});
  ASSERT_TRUE(wait_for("to select a new action.")) << joined(capture());
  EXPECT_EQ(cursor_at("2 4 1"), "2 4 1") << "on Action:, shown";

  keys({"m", "1", "2", "Enter"});
  ASSERT_TRUE(wait_for("to enter a new minimum screen font size.")) << joined(capture());
  EXPECT_EQ(cursor_at("23 11 1"), "23 11 1") << "back on Min";
  keys({"Right"});
  EXPECT_EQ(cursor_at("24 11 1"), "24 11 1") << "one to the right of the label's start";

  keys({"w", "Escape"});
  ASSERT_TRUE(wait_for("to enter a different Windows directory.")) << joined(capture());
  EXPECT_EQ(cursor_at("2 17 1"), "2 17 1") << "back on Windows Directory:";

  keys({"Escape"});
  ASSERT_TRUE(wait_for("Are you sure you want to QUIT without installing any fonts?"))
      << joined(capture());
  keys({"y"});
  ASSERT_TRUE(wait_for("status 0")) << joined(capture());
  EXPECT_FALSE(file_present(c("ZUL.LOG")));
}

// A terminal without a block cursor (vt220) keeps the normal one: the pointer still shows.
TEST_F(MenuTerminal, PointerShowsWhereTheTerminalHasNoBlockCursor) {
  start_zul("/n", "TERM=vt220");
  ASSERT_TRUE(wait_for("TR100RPN.USP")) << joined(capture());
  keys({"Tab"});
  ASSERT_TRUE(wait_for("to select a new action.")) << joined(capture());
  EXPECT_EQ(cursor_at("2 4 1"), "2 4 1");
  keys({"Escape"});
  ASSERT_TRUE(wait_for("Are you sure you want to QUIT without installing any fonts?"))
      << joined(capture());
  keys({"y"});
  ASSERT_TRUE(wait_for("status 0")) << joined(capture());
}

// A terminal that curses has no description for cannot show the menu: the program says so
// and ends with status 1 before anything is written.
TEST_F(MenuTerminal, UnknownTerminalEndsWithAMessage) {
  const std::string win_ini = read_file(c("WINDOWS/WIN.INI"));
  start_zul("/n", "TERM=nosuchterm");
  ASSERT_TRUE(wait_for("status ")) << joined(capture());
  const std::string pane = joined(capture());
  EXPECT_NE(pane.find("*** Can't use this terminal (TERM=nosuchterm) for the setup menu.\nstatus 1\n"),
            std::string::npos)
      << pane;
  EXPECT_EQ(pane.find("Windows Tamrix"), std::string::npos) << pane;
  EXPECT_FALSE(file_present(c("ZUL.LOG")));
  EXPECT_FALSE(file_present(c("FONTS/CO100RPP.PFM")));
  EXPECT_EQ(read_file(c("WINDOWS/WIN.INI")), win_ini);
}

// A terminal that cannot show the whole 80 x 25 screen, or one whose keys would act on a
// screen drawn elsewhere (standard output redirected), is refused: the program says why
// and ends with status 1 before anything is written. With the keys redirected as well (a
// script) the menu runs as before, and input that ends before a choice ends with status 1.
TEST_F(MenuTerminal, TerminalThatCannotShowTheMenuEndsWithAMessage) {
  struct Case {
    const char* options;
    int columns, rows;
    const char* pane;     // what the pane shows from the message on
    const char* run_txt;  // the end of the redirected output ("" when not redirected)
  };
  const Case cases[] = {
      {"/n", 80, 24,
       "*** The setup menu needs a terminal of at least 80 x 25 (this one is 80 x 24).\nstatus 1\n", ""},
      {"/n", 79, 25,
       "*** The setup menu needs a terminal of at least 80 x 25 (this one is 79 x 25).\nstatus 1\n", ""},
      {"", 100, 20,
       "*** The setup menu needs a terminal of at least 80 x 25 (this one is 100 x 20).\nstatus 1\n", ""},
      {"/n > run.txt", 80, 25, "status 1\n",
       "***\a The setup menu needs the terminal on standard output.\n"},
      // Neither keys nor screen on the terminal: the menu's input ends at once, and
      // nothing having been chosen, the program says so and ends with status 1.
      {"/n > run.txt < /dev/null", 80, 25, "status 1\n",
       "Initializing Font lists...\n\n***\a Input ended in the setup menu: nothing was done.\n"},
  };
  const std::string win_ini = read_file(c("WINDOWS/WIN.INI"));
  const std::string profile = read_file(c("ZUL.PRO"));
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.options) + " on " + std::to_string(k.columns) + " x " +
                 std::to_string(k.rows));
    start_zul(k.options, "", k.columns, k.rows);
    ASSERT_TRUE(wait_for("status ")) << joined(capture());
    const std::string pane = joined(capture());
    EXPECT_NE(pane.find(k.pane), std::string::npos) << pane;
    EXPECT_EQ(pane.find("Windows Tamrix"), std::string::npos) << pane;
    if (*k.run_txt) {
      const std::string out = read_file(c("run.txt"));
      ASSERT_GE(out.size(), strlen(k.run_txt)) << out;
      EXPECT_EQ(out.substr(out.size() - strlen(k.run_txt)), k.run_txt) << out;
      EXPECT_EQ(out.find("\033"), std::string::npos) << "no terminal control in the output";
    }
    EXPECT_FALSE(file_present(c("ZUL.LOG")));
    EXPECT_FALSE(file_present(c("FONTS/CO100RPP.PFM")));
    EXPECT_EQ(read_file(c("WINDOWS/WIN.INI")), win_ini);
    EXPECT_EQ(read_file(c("ZUL.PRO")), profile);
    end_session();
  }
}

// A terminal refused for its size is given back in the modes it had: lines and echo.
TEST_F(MenuTerminal, TooSmallTerminalIsGivenBackAsItWas) {
  start_zul("/n; stty -a; echo 'end of modes'", "", 80, 24);
  const std::string modes = modes_after();
  EXPECT_NE(modes.find("(this one is 80 x 24)"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
}

// The help lines say how to reach an item from the start, before any key, in the words of
// the pointer in use.
TEST_F(MenuTerminal, HelpLinesFromTheStart) {
  struct Case {
    const char* options;
    std::vector<std::string> help;  // rows 22-24
  };
  const Case cases[] = {
      {"/n",
       {" Use the cursor keys to highlight an item on the menu OR",
        " type the highlighted letter of an item to select that item OR",
        " use TAB to advance to the next menu item or SHIFT-TAB to move back."}},
      {"",
       {" Use the mouse or cursor keys to highlight an item on the menu OR",
        " type the highlighted letter of an item to select that item OR",
        " use TAB to advance to the next menu item or SHIFT-TAB to move back."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    start_zul(k.options);
    ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
    std::vector<std::string> shown = capture();
    ASSERT_EQ(shown.size(), 25u) << joined(shown);
    EXPECT_EQ(shown[21], "") << joined(shown);
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 22, shown.end()), k.help) << joined(shown);
    quit();
    end_session();
  }
}

// The terminal reports the mouse only while the menu uses one: with /n never (text on the
// terminal can be selected with the mouse), with the mouse every movement; after the font
// view (F9) has had the terminal it is as before, and after the menu it is off.
TEST_F(MenuTerminal, MouseReportingOnlyWhileTheMouseIsUsed) {
  struct Case {
    const char* options;
    const char* reporting;  // any, every movement
  };
  const Case cases[] = {{"/n", "0 0"}, {"", "1 1"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    start_zul(k.options);
    ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
    EXPECT_EQ(mouse_reporting(), k.reporting) << "in the menu";
    keys({"f"});
    ASSERT_TRUE(wait_for("Fonts tagged with")) << joined(capture());
    view_font([&] { EXPECT_EQ(mouse_reporting(), "0 0") << "while the font view has the terminal"; });
    EXPECT_EQ(mouse_reporting(), k.reporting) << "back in the menu";
    keys({"Escape"});  // out of the font list
    quit();
    EXPECT_EQ(mouse_reporting(), "0 0") << "after the menu";
    end_session();
  }
}

// The pointer's shape over an item (drawn underlined) and free (the cell's colours turned
// round): after a pop-up list and after the font view the item is still current, so the
// pointer keeps the item shape.
TEST_F(MenuTerminal, PointerKeepsItsItemShapeAfterAPopUpAndTheFontView) {
  start_zul();
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  auto item_shape = [](const testing_support::CellStyle& s) { return s.underline && s.bold; };
  // The pointer starts free on row 4, column 1, left of Action's label: a blank in 07h
  // with its colours turned round.
  EXPECT_EQ(testing_support::style_at(capture_styles(), 4, 1), testing_support::colours(0, 7, false));

  keys({"a"});
  ASSERT_TRUE(wait_for("Reinstall")) << joined(capture());
  keys({"Enter"});
  ASSERT_TRUE(wait_for("to select a new action.")) << joined(capture());
  EXPECT_TRUE(item_shape(testing_support::style_at(capture_styles(), 4, 2)))
      << "on Action after its pop-up";

  keys({"f"});
  ASSERT_TRUE(wait_for("Fonts tagged with")) << joined(capture());
  EXPECT_TRUE(item_shape(testing_support::style_at(capture_styles(), 7, 62))) << "in the font list";
  view_font();
  EXPECT_TRUE(item_shape(testing_support::style_at(capture_styles(), 7, 62)))
      << "in the font list after the font view";
  keys({"Escape"});
  quit();
}

// A Windows directory whose win.ini names no printer: the lines that say so are shown on
// the help lines, waiting for a key, and the frame stays whole; after the key the help is
// the item's again, and the lines do not come out again when the menu ends.
TEST_F(MenuTerminal, PrinterMessagesOfANewWindowsDirectoryLeaveTheFrameWhole) {
  make_dirs(c("WIN2"));
  testing_support::write_file(c("WIN2/WIN.INI"), "[windows]\r\n[fonts]\r\n");
  start_zul("/n");
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  keys({"w"});
  ASSERT_TRUE(wait_for("Enter the name of the Windows directory")) << joined(capture());
  keys({"-l", "C:\\WIN2"});
  keys({"Enter"});
  ASSERT_TRUE(wait_for("Can't find Windows .OVL file.")) << joined(capture());
  keys({"x"});
  ASSERT_TRUE(wait_for("Shouldn't happen")) << joined(capture());

  std::vector<std::string> form = kForm;
  form[17] = "║ Windows Directory:  C:\\WIN2               │  ├─────────────┤               │ ║";
  form[19] = "║ Printer:  HP LaserJet+                    │  └─────────────┴───────────────┘ ║";
  std::vector<std::string> expected = form;
  expected.push_back("");
  expected.push_back(" ***You must have an HPPCL or PostScript printer installed in Windows.");
  expected.push_back(" Shouldn't happen: Can't access win.ini in C:\\WIN2");
  expected.push_back(" Strike a key when ready.");
  EXPECT_EQ(joined(capture()), joined(expected));

  keys({"x"});
  ASSERT_TRUE(wait_for("to enter a different Windows directory.")) << joined(capture());
  expected.resize(form.size());
  expected.push_back("");
  expected.push_back(" Press ◄─┘ to enter a different Windows directory.");
  EXPECT_EQ(joined(capture()), joined(expected));
  quit();
  EXPECT_EQ(joined(capture()).find("printer installed"), std::string::npos) << joined(capture());
}

// A font directory typed as a drive alone is kept as the drive alone, and shown so: the
// field and the profile that Config writes agree.
TEST_F(MenuTerminal, FontDirectoryAtADriveRootIsShownAsItIsKept) {
  start_zul("/n");
  ASSERT_TRUE(wait_for("√ TR100RPN.USP")) << joined(capture());
  keys({"d"});
  ASSERT_TRUE(wait_for("Enter the name of the Soft Font directory")) << joined(capture());
  keys({"-l", "C:"});
  keys({"Enter"});
  ASSERT_TRUE(wait_for("to enter a different font directory.")) << joined(capture());
  std::vector<std::string> shown = capture();
  ASSERT_GE(shown.size(), 6u) << joined(shown);
  EXPECT_EQ(shown[5], "╟───────────────────────────────────────────┤                C:                ║");
  keys({"g"});
  ASSERT_TRUE(wait_for("Are you sure you want to save the current settings to ZUL.PRO?"))
      << joined(capture());
  keys({"y"});
  quit();
  EXPECT_EQ(read_file(c("ZUL.PRO")), profile("C:"));
}

}  // namespace
