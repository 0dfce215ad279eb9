// The installer's setup menu on a real terminal: the built zul runs in menu mode in a
// detached tmux session of 80 x 25, on a scratch drive C: with the example Windows folder
// and the test fonts; keys are sent, the pane is captured and compared, and what the run
// leaves behind is checked after the menu ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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
    testing_support::write_file(
        c + "/ZUL.PRO",
        "Action: Install\r\nFont Directory: C:\\FONTS\r\nWindows Directory: C:\\WINDOWS\r\n"
        "Kern Tables: AUTO\r\nLandscape: OFF\r\nScreen Fonts: OFF\r\nMin point size: 10\r\n"
        "Max point size: 36\r\nHorizontal Resolution: 96\r\nVertical Resolution: 96\r\n"
        "Printer: HP+\r\nWindows Version: 2\r\nPrinter Index: 0\r\n");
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
// script) the menu runs as before.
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
      {"/n > run.txt < /dev/null", 80, 25, "status 0\n", "Initializing Font lists...\n\n"},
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
    tmux({"kill-session", "-t", "menu"});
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

}  // namespace
