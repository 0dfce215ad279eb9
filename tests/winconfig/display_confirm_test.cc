// The display change confirmations on the screen's cells, with scripted keys and mouse
// states: which choices ask and which do not for a detected display and Windows version,
// the lines of the warning box and where its parts stand, the answers by letter, Enter,
// the pointer and the mouse, and the screen, cursor and pointer put back afterwards.
#include "winconfig/display_confirm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/screen.h"
#include "setup/screen.h"
#include "tests/support/screen_cells.h"
#include "tests/support/screen_script.h"
#include "tests/winconfig/scratch_drive.h"
#include "winconfig/display_detect.h"

namespace {

using testing_support::cells_text;
using testing_support::fill_pattern;
using testing_support::screen_bytes;

// A row's text inside the box: without the blanks and frame lines around it.
std::string trimmed_row(int row) {
  // Trims only the two ends, so padding inside a line survives, as in "switch to VGA         ?". A
  // row of blanks and frame characters returns "" early, because substr with npos as its start
  // would throw.
  std::string s = cells_text(row, 0, 79);
  const char* around = " \xB3";
  const size_t first = s.find_first_not_of(around);
  if (first == std::string::npos) return "";
  s = s.substr(first);
  return s.substr(0, s.find_last_not_of(around) + 1);
}

using testing_support::key_step;
using testing_support::mouse_step;

// The screen script and the mouse state are global, so both SetUp and TearDown reset them. The
// script is handed over as a pointer to steps_, which is why the steps live in a member and not in
// a local of script(), and why TearDown withdraws the pointer before the member is destroyed.
class DisplayConfirm : public ScratchDrive {
 protected:
  void SetUp() override {
    ScratchDrive::SetUp();
    dos::set_screen_script(nullptr, false);
    // Comes after the script call, because the script's second argument says whether there is a
    // mouse to find.
    mouse_init();
    show_pointer(false);
    dos::screen_clear();
  }
  void TearDown() override {
    dos::set_screen_script(nullptr, false);
    mouse_init();
    ScratchDrive::TearDown();
  }
  // Detection on a Windows directory holding one overlay file with that description, or
  // nothing (detection fails).
  void detect(const std::string& overlay, const std::string& description) {
    // Cases in one test share the drive. A WIN100.OVL left from an earlier case would be found
    // before the WIN200.OVL of this one, so both go first.
    std::remove(at("WIN/WIN100.OVL").c_str());
    std::remove(at("WIN/WIN200.OVL").c_str());
    // Makes the directory exist even when no overlay is written, so detection fails for want of
    // Windows files and not for want of the directory.
    put("WIN/README", "x");
    if (!overlay.empty()) put("WIN/" + overlay, description);
    // Command-line mode reports a failure without waiting for a key, so no input has to be
    // scripted here.
    winconfig::detect_display("C:\\WIN", false, true);
    // Takes and drops the text printed so far, including a detection warning.
    console();
  }
  // The answer keys; the box's first line and question are read as the first key is
  // taken ("" when nothing asked).
  void script(std::vector<dos::ScriptStep> steps, bool with_mouse = false) {
    // Reset for each call, since the table tests run many cases on one fixture. top_ keeps its old
    // value and may be compared only when asked_ is true.
    asked_ = false;
    first_line_.clear();
    question_.clear();
    if (!steps.empty()) {
      // The box is gone again when the confirmation returns, so its cells have to be read while it
      // waits for the first key. With the top row at 5, the first line stands at 5 + 4 = 9 and the
      // question at 5 + 6 = 11. If nothing is asked, no key is taken and this never runs.
      steps[0].before = [this] {
        asked_ = true;
        first_line_ = trimmed_row(9);
        question_ = trimmed_row(11);
        top_ = cells_text(5, 0, 79);
      };
    }
    // Copied only after the hook is attached, since the script reads steps_ and not the parameter.
    steps_ = steps;
    dos::set_screen_script(&steps_, with_mouse);
    mouse_init();
  }
  std::vector<dos::ScriptStep> steps_;
  bool asked_ = false;
  std::string first_line_, question_;
  std::string top_;  // the box's top row, the whole screen row
};

// The top row of a box as wide as `width` characters of text, centred on the screen.
std::string box_top(int width) {
  // Integer division puts an odd blank on the right. For width 48 the left corner is at (79 - 48)
  // / 2 = 15 and the right one at 15 + 48 + 1 = 64; for width 53 they are at 13 and 67.
  const int left = (79 - width) / 2;
  std::string row = std::string(static_cast<size_t>(left), ' ') + "\xDA" +
                    std::string(static_cast<size_t>(width), '\xC4') + "\xBF";
  // cells_text over columns 0 to 79 gives 80 characters, so the expected row is filled up to that
  // length.
  row.resize(80, ' ');
  return row;
}

// Kind 0 checks the display type, kind 1 the horizontal and kind 2 the vertical resolution. The
// result is 1 to go ahead and -1 to keep the old setting. A value equal to the detected one passes
// unasked, as does type 3 on the EGA display, while the unknown kind 7 is refused unasked. The
// widths follow from the text: 35 characters before the type name, 12 for the padded name and 1
// for the question mark make 48.
TEST_F(DisplayConfirm, DisplayTypeAndResolutionsAgainstADetectedDisplay) {
  // The type names stand as the menu's table has them, padding included, and the box is
  // as wide as the longer line.
  struct Case {
    const char* description;  // of the detected display
    int value, kind;
    int answer;  // key given
    int result;
    std::string first_line, question;  // "" when nothing is asked
    int width;                         // of the box's text
  } cases[] = {
      {"DISPLAY : 100, 96, 72 : EGA", 0, 0, 'n', 1, "", "", 0},
      {"DISPLAY : 100, 96, 72 : EGA", 3, 0, 'n', 1, "", "", 0},
      {"DISPLAY : 100, 96, 72 : EGA", 1, 0, 'n', -1, "Your display type is EGA/Hercules.",
       "Are you sure you want to switch to VGA         ?", 48},
      {"DISPLAY : 100, 96, 72 : EGA", 1, 0, 'y', 1, "Your display type is EGA/Hercules.",
       "Are you sure you want to switch to VGA         ?", 48},
      {"DISPLAY : 100, 96, 72 : EGA", 2, 0, 'Y', 1, "Your display type is EGA/Hercules.",
       "Are you sure you want to switch to CGA         ?", 48},
      {"DISPLAY : 100, 96, 72 : EGA", 96, 1, 'n', 1, "", "", 0},
      {"DISPLAY : 100, 96, 72 : EGA", 120, 1, 'n', -1,
       "the horizontal display resolution should be set to 96.",
       "Are you sure you want to change the resolution to 120?", 54},
      {"DISPLAY : 100, 96, 72 : EGA", 72, 2, 'n', 1, "", "", 0},
      {"DISPLAY : 100, 96, 72 : EGA", 96, 2, 27, -1,
       "the vertical display resolution should be set to 72.",
       "Are you sure you want to change the resolution to 96?", 53},
      {"DISPLAY : 100, 96, 72 : EGA", 96, 7, 'y', -1, "", "", 0},
      {"DISPLAY : 100, 120, 90 : 8514", 0, 0, 'y', 1, "Your display type is Other       .",
       "Are you sure you want to switch to EGA/Hercules?", 48},
      {"DISPLAY : 100, 120, 90 : 8514", 1, 0, 'n', -1, "Your display type is Other       .",
       "Are you sure you want to switch to VGA         ?", 48},
  };
  for (const Case& c : cases) {
    detect("WIN200.OVL", c.description);
    // A key is scripted even where no question is expected, so that a box opened by mistake is
    // answered and shows up in asked_.
    script({key_step(c.answer)});
    const std::string name = std::string(c.description) + ": " + std::to_string(c.value) +
                             " kind " + std::to_string(c.kind);
    EXPECT_EQ(winconfig::confirm_display_type(c.value, c.kind), c.result) << name;
    EXPECT_EQ(asked_, !c.first_line.empty()) << name;
    EXPECT_EQ(first_line_, c.first_line) << name;
    EXPECT_EQ(question_, c.question) << name;
    if (asked_) {
      EXPECT_EQ(top_, box_top(c.width)) << name;
    }
  }
}

// A failed detection leaves -1 in the resolutions, and with nothing to compare against, the
// confirmations let the change through. The scripted 'n' would turn a box opened by mistake into
// -1.
TEST_F(DisplayConfirm, NothingIsAskedWhenDetectionFailed) {
  detect("", "");
  ASSERT_EQ(winconfig::detected_display().h_resolution, -1);
  // Pairs of value and kind, covering the three kinds.
  const int cases[][2] = {{1, 0}, {2, 0}, {120, 1}, {30, 2}};
  for (const auto& c : cases) {
    script({key_step('n')});
    EXPECT_EQ(winconfig::confirm_display_type(c[0], c[1]), 1);
    EXPECT_FALSE(asked_);
  }
  script({key_step('n')});
  EXPECT_EQ(winconfig::confirm_windows_version(0), 1);
  EXPECT_EQ(winconfig::confirm_windows_version(1), 1);
  EXPECT_FALSE(asked_);
}

// The argument is the version set before the switch, and the switch goes to the other one. With
// WIN200.OVL detected as version 1, current 1 means moving to version 0 and asks, while current 0
// means moving to the detected version and does not.
TEST_F(DisplayConfirm, WindowsVersionAsksOnlyWhenLeavingTheDetectedOne) {
  struct Case {
    const char* overlay;  // WIN100.OVL gives version 0, WIN200.OVL version 1
    int current;
    int answer, result;
    std::string first_line, question;
  } cases[] = {
      {"WIN200.OVL", 1, 'n', -1, "Your Windows version is 2 or 3.",
       "Are you sure you want to make Version 1 screen fonts?"},
      {"WIN200.OVL", 1, 'y', 1, "Your Windows version is 2 or 3.",
       "Are you sure you want to make Version 1 screen fonts?"},
      {"WIN200.OVL", 0, 'n', 1, "", ""},
      {"WIN100.OVL", 0, 'n', -1, "Your Windows version is 1.",
       "Are you sure you want to make Version 2 screen fonts?"},
      {"WIN100.OVL", 1, 'n', 1, "", ""},
  };
  for (const Case& c : cases) {
    detect(c.overlay, "DISPLAY : 100, 96, 72 : EGA");
    script({key_step(c.answer)});
    EXPECT_EQ(winconfig::confirm_windows_version(c.current), c.result) << c.overlay << " " << c.current;
    EXPECT_EQ(asked_, !c.first_line.empty());
    EXPECT_EQ(first_line_, c.first_line);
    EXPECT_EQ(question_, c.question);
  }
}

TEST_F(DisplayConfirm, WarningBoxLayout) {
  // The box must blank its own interior: pattern cells that it failed to overwrite would show up
  // in the row comparisons below.
  fill_pattern();
  const std::string first = "Your display type is EGA/Hercules.";    // 34
  const std::string question = "Are you sure you want to switch to VGA?";  // 39
  std::vector<std::string> rows;
  std::vector<std::string> attrs;
  // Copies exactly the box's cells, text and attributes apart, so an index into a copied row is
  // the screen column minus 20.
  auto look = [&] {
    for (int r = 5; r <= 14; ++r) {
      rows.push_back(cells_text(r, 20, 60));
      std::string a;
      for (int c = 20; c <= 60; ++c) a += static_cast<char>(dos::screen_cell(r, c).attr);
      attrs.push_back(a);
    }
  };
  // Holds the hook that copies the box while it is still on the screen.
  dos::ScriptStep step = key_step('n');
  step.before = look;
  steps_ = {step};
  dos::set_screen_script(&steps_, false);
  EXPECT_EQ(winconfig::warning_box(first, question, 5), 'n');
  // Stops here if the hook did not run once, because the checks below index into rows and attrs.
  ASSERT_EQ(rows.size(), 10u);
  // Box from column (79 - 39) / 2 = 20 to 20 + 39 + 1 = 60, rows 5 to 14, inside 39 wide.
  auto inner = [](const std::string& text, int before) {
    // Builds an expected row from the number of blanks before the text. For centred text that is
    // (39 - length) / 2: 15 for the 8 letters of "Warning!", 3 for 32 characters, 2 for 34 and 0
    // for the full 39.
    std::string s = std::string(static_cast<size_t>(before), ' ') + text;
    s.resize(39, ' ');
    return "\xB3" + s + "\xB3";
  };
  EXPECT_EQ(rows[0], "\xDA" + std::string(39, '\xC4') + "\xBF");
  EXPECT_EQ(rows[1], inner("Warning!", 15));
  EXPECT_EQ(rows[2], inner("", 0));
  EXPECT_EQ(rows[3], inner("According to your Windows files,", 3));
  EXPECT_EQ(rows[4], inner(first, 2));
  EXPECT_EQ(rows[5], inner("", 0));
  EXPECT_EQ(rows[6], inner(question, 0));
  EXPECT_EQ(rows[7], inner("", 0));
  // " Yes " centred between columns 20 and 55, " No " between 26 and 60.
  EXPECT_EQ(rows[8], inner(" Yes   No ", 14));
  EXPECT_EQ(rows[9], "\xC0" + std::string(39, '\xC4') + "\xD9");
  // Index 16 is column 36, the W: one frame cell and 15 blanks come before it.
  EXPECT_EQ(attrs[1][16], '\x17') << "Warning! in the title colour";
  EXPECT_EQ(attrs[4][3], '\x0B') << "the lines in the message-box colour";
  // Index 15 is column 35, the blank in front of "Yes", and index 21 is column 41, the blank in
  // front of "No". The choice colour therefore covers the blanks that belong to a label.
  EXPECT_EQ(attrs[8][15], '\x0E') << "Yes not chosen";
  EXPECT_EQ(attrs[8][21], '\x71') << "No chosen";
  EXPECT_EQ(attrs[0][0], '\x0B') << "frame in the message-box colour";
}

// No is chosen when the box opens, so a plain Enter or click declines. The mouse steps give
// buttons, row and column. Movement is measured from the first polled position, so 40 to 30
// chooses Yes, and a poll that both moves and clicks moves first. Both buttons together (3) take
// Yes even if the same poll moved right.
TEST_F(DisplayConfirm, WarningBoxAnswers) {
  const std::string first = "Your display type is EGA/Hercules.";
  const std::string question = "Are you sure you want to switch to VGA?";
  struct Case {
    const char* name;
    std::vector<dos::ScriptStep> steps;
    bool with_mouse;
    int answer;
  } cases[] = {
      {"y", {key_step('y')}, false, 'y'},
      {"Y", {key_step('Y')}, false, 'y'},
      {"N", {key_step('N')}, false, 'n'},
      {"Esc", {key_step(27)}, false, 27},
      {"Enter takes No", {key_step(13)}, false, 'n'},
      {"line feed is Enter", {key_step(10)}, false, 'n'},
      {"other keys are ignored", {key_step('q'), key_step(' '), key_step('y')}, false, 'y'},
      {"Left chooses Yes", {key_step(0x4B00), key_step(13)}, false, 'y'},
      {"Left then Right chooses No", {key_step(0x4B00), key_step(0x4D00), key_step(13)}, false, 'n'},
      {"Ins clicks", {key_step(0x4B00), key_step(0x5200)}, false, 'y'},
      {"input runs out: Esc", {}, false, 27},
      {"a click takes No", {mouse_step(0, 10, 40), mouse_step(1, 10, 40), mouse_step(0, 10, 40)}, true, 'n'},
      {"pointer moved left, click takes Yes",
       {mouse_step(0, 10, 40), mouse_step(0, 10, 30), mouse_step(1, 10, 30), mouse_step(0, 10, 30)}, true, 'y'},
      {"moved left and clicked in one poll", {mouse_step(0, 10, 40), mouse_step(1, 10, 30), mouse_step(0, 10, 30)}, true, 'y'},
      {"moved right and clicked in one poll after choosing Yes",
       {mouse_step(0, 10, 40), mouse_step(0, 10, 30), mouse_step(1, 10, 45), mouse_step(0, 10, 45)}, true, 'n'},
      {"moved right with both buttons in one poll", {mouse_step(0, 10, 40), mouse_step(3, 10, 45), mouse_step(0, 10, 45)}, true, 'y'},
      {"both buttons take Yes", {mouse_step(0, 10, 40), mouse_step(3, 10, 40), mouse_step(0, 10, 40)}, true, 'y'},
      {"a mouse resting left of the cursor does not choose Yes", {mouse_step(0, 3, 2), mouse_step(1, 3, 2), mouse_step(0, 3, 2)}, true, 'n'},
  };
  for (const Case& c : cases) {
    // Screen, cursor and pointer are given recognisable states before the snapshot, so that a box
    // which merely clears or resets them fails the checks after the call.
    fill_pattern();
    place_cursor(3, 7);
    const std::string before = screen_bytes();
    steps_ = c.steps;
    dos::set_screen_script(&steps_, c.with_mouse);
    mouse_init();
    show_pointer(true);
    EXPECT_EQ(winconfig::warning_box(first, question, 5), c.answer) << c.name;
    EXPECT_EQ(screen_bytes(), before) << c.name << ": the screen comes back";
    // Starts at -1, so an unset result cannot pass for the expected 3 and 7.
    int row = -1, column = -1;
    read_cursor(row, column);
    EXPECT_EQ(row, 3) << c.name;
    EXPECT_EQ(column, 7) << c.name;
    EXPECT_TRUE(pointer_shown()) << c.name;
  }
}

// Ten is the least text width, whatever the length of the caller's lines, and it is just the room
// that " Yes   No " takes.
TEST_F(DisplayConfirm, ShortLinesMakeABoxTenWide) {
  std::string top;
  dos::ScriptStep step = key_step(27);
  // The third argument of warning_box below is the top row, here 2.
  step.before = [&] { top = cells_text(2, 0, 79); };
  steps_ = {step};
  dos::set_screen_script(&steps_, false);
  // The comparison covers the whole screen row, so the cells beside the box have to be blank.
  dos::screen_clear();
  EXPECT_EQ(winconfig::warning_box("a", "b?", 2), 27);
  // (79 - 10) / 2 = 34 to 34 + 11 = 45.
  EXPECT_EQ(top, std::string(34, ' ') + "\xDA" + std::string(10, '\xC4') + "\xBF" + std::string(34, ' '));
}

}  // namespace
