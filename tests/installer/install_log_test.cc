// The installation log: the time stamp and its hour rule, the header of each action and
// setting, the row pieces and closing lines, all compared as the bytes of ZUL.LOG.
#include "installer/install_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "installer/log_file.h"
#include "tests/support/test_support.h"

namespace installer {
namespace {

using testing_support::dos_text;
using testing_support::read_file;
using testing_support::ScratchDir;

// Builds a time from calendar numbers: months run from 1 to 12 and weekday 0 is Sunday. The
// weekday is not worked out from the date, so a caller must pass the one that fits: 20 December
// 2026 needs 0 to be printed as Sun.
dos::LocalTime at(int year, int month, int day, int hour, int minute, int second,
                  int weekday) {
  dos::LocalTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = weekday;
  return t;
}

// Runs the test body in a scratch folder as the current directory, so that ZUL.LOG is
// created there as a DOS text stream, and gives back the log's bytes after it is closed.
class LogFile : public ::testing::Test {
 protected:
  // The old folder is noted before the change, because TearDown needs it to get back. A failed
  // ASSERT here ends the set-up, and the test body does not run.
  void SetUp() override {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    old_dir_ = here;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override {
    // Runs a second time after a test that called closed_log(), so closing must be harmless when
    // no log is open. It also covers a test that an ASSERT ended with the log still open.
    close_log_file();
    // The process leaves the scratch folder before dir_ is destroyed, so later tests do not start
    // in a folder that is gone.
    ASSERT_EQ(chdir(old_dir_.c_str()), 0);
  }
  // Closes before reading, so that buffered text has reached the disk. The stream is gone
  // afterwards: a test that wants to write more has to call open_log_file() again, which starts an
  // empty ZUL.LOG.
  std::string closed_log() {
    close_log_file();
    return read_file(dir_ / "ZUL.LOG");
  }

  ScratchDir dir_;
  std::string old_dir_;
};

struct StampCase {
  dos::LocalTime time;
  const char* stamp;
};

// Hours from 13 on lose 12, and PM begins at 12: hour 23 prints as 11 PM and 13 as 01 PM. Hours 0
// to 12 print as they are, so half past midnight is 00:30:00 AM and not 12:30. The year does not
// appear in the text.
TEST(TimeStamp, HourRuleAndDateText) {
  const StampCase cases[] = {
      {at(2026, 12, 20, 23, 59, 7, 0), "Sun Dec 20 11:59:07 PM"},
      {at(2027, 1, 1, 0, 30, 0, 5), "Fri Jan 01 00:30:00 AM"},
      {at(2026, 3, 9, 12, 5, 59, 1), "Mon Mar 09 12:05:59 PM"},
      {at(2026, 3, 9, 11, 59, 59, 1), "Mon Mar 09 11:59:59 AM"},
      {at(2026, 6, 30, 13, 0, 0, 2), "Tue Jun 30 01:00:00 PM"},
      {at(2026, 7, 1, 9, 8, 7, 3), "Wed Jul 01 09:08:07 AM"},
      {at(2026, 7, 3, 18, 0, 1, 5), "Fri Jul 03 06:00:01 PM"},
      {at(2026, 2, 2, 7, 0, 0, 1), "Mon Feb 02 07:00:00 AM"},
      {at(1991, 11, 28, 22, 45, 3, 4), "Thu Nov 28 10:45:03 PM"},
  };
  for (const StampCase& c : cases) EXPECT_EQ(time_stamp(c.time), c.stamp);
}

TEST(TimeStamp, SecondOfJulyIsTheGreetingAtAnyHour) {
  for (int hour : {0, 11, 12, 23}) {
    std::string stamp = time_stamp(at(2026, 7, 2, hour, 15, 0, 4));
    EXPECT_EQ(stamp, "Happy Birthday!!");
    // The greeting is shorter than the 22 characters of a dated stamp and is not padded, so a
    // caller may not count on a fixed width.
    EXPECT_EQ(stamp.size(), 16u);
  }
  // The second of another month is an ordinary date.
  EXPECT_EQ(time_stamp(at(2026, 2, 7, 10, 0, 0, 6)), "Sat Feb 07 10:00:00 AM");
}

TEST(TimeStamp, BrokenClockValuesStayInsideTheText) {
  EXPECT_EQ(time_stamp(at(2026, 13, 5, 1, 2, 3, 9)), "??? ??? 05 01:02:03 AM");
}

// Sets the fields that show up in the log header. Everything else in Settings keeps its default,
// so a test that depends on another field has to set it itself.
Settings settings_for(int16_t action, int16_t landscape, int16_t printer_type,
                      int16_t kern_mode) {
  Settings s;
  s.action = action;
  s.landscape = landscape;
  s.printer_type = printer_type;
  s.kern_mode = kern_mode;
  s.windows_dir = "C:\\WINDOWS";
  s.font_dir = "C:\\FONTS";
  return s;
}

// The stamp is part of this text, so a header compared with it must be written with the time
// 23:59:07 on Sunday, 20 December 2026.
const char kTitle[] =
    "\n        ZUL Font Installation Log          (Last usage: Sun Dec 20 11:59:07 PM)\n\n";
// Closes the header for both installing and reinstalling; a removal has kRemovalHead in its place.
// Rows follow directly after the line of equal signs.
const char kFontTableHead[] =
    "\n\nORIGINAL       FACE NAME,        KERN    ORIGINAL     INSTALLED     INSTALLED\n"
    "  FONT         SIZE & FACE       INFO     SCREEN       SCREEN       PORTRAIT\n"
    "============================================================================="
    "\n";
// The blanks after REMOVED belong to the expected bytes, because the log is compared exactly.
const char kRemovalHead[] = "\n\nFONT(S) REMOVED     \n====================\n";

struct HeaderCase {
  Settings settings;
  const char* printer;
  // Starts at the ACTION line; the test puts kTitle in front of it.
  std::string expected;  // without the title line
};

TEST_F(LogFile, HeaderOfEveryActionAndSetting) {
  // Printer Type comes from the settings and Printer Index from the name passed in, so the two
  // need not agree: the first case pairs the LaserJet+ type with the name HP LaserJet III. The
  // landscape setting only adds words to the ACTION line.
  const HeaderCase cases[] = {
      {settings_for(kActionInstall, 0, kPrinterLaserJetPlus, kKernOff), "HP LaserJet III",
       std::string("ACTION:\t\t\tINSTALL selected fonts\nPrinter Type:\t\tHP LaserJet+\n"
                   "Printer Index:\t\tHP LaserJet III\nKern Info:\t\tOFF\n"
                   "Windows Directory:\tC:\\WINDOWS\nFont Directory:\t\tC:\\FONTS\n") +
           kFontTableHead},
      {settings_for(kActionInstall, 1, kPrinterSeriesII, kKernNamed), "HP LaserJet Series II",
       std::string("ACTION:\t\t\tINSTALL selected fonts Portrait and Landscape\n"
                   "Printer Type:\t\tHP Series II\nPrinter Index:\t\tHP LaserJet Series II\n"
                   "Kern Info:\t\tNAMED\nWindows Directory:\tC:\\WINDOWS\n"
                   "Font Directory:\t\tC:\\FONTS\n") +
           kFontTableHead},
      {settings_for(kActionReinstall, 1, kPrinterPostScript, kKernAuto), "PostScript Printer",
       std::string("ACTION:\t\t\tREINSTALL selected fonts Portrait and Landscape\n"
                   "Printer Type:\t\tPostScript\nPrinter Index:\t\tPostScript Printer\n"
                   "Kern Info:\t\tAUTO\nWindows Directory:\tC:\\WINDOWS\n"
                   "Font Directory:\t\tC:\\FONTS\n") +
           kFontTableHead},
      {settings_for(kActionRemove, 0, kPrinterSeriesII, kKernAuto), "HP LaserJet Series II",
       std::string("ACTION:\t\t\tREMOVE selected fonts\nPrinter Type:\t\tHP Series II\n"
                   "Printer Index:\t\tHP LaserJet Series II\nKern Info:\t\tAUTO\n"
                   "Windows Directory:\tC:\\WINDOWS\nFont Directory:\t\tC:\\FONTS\n") +
           kRemovalHead},
      // Without win.ini there is no printer list and so no printer name.
      {settings_for(kActionRemove, 1, kPrinterLaserJetPlus, kKernOff), "",
       std::string("ACTION:\t\t\tREMOVE selected fonts Portrait and Landscape\n"
                   "Printer Type:\t\tHP LaserJet+\nPrinter Index:\t\tnone\n"
                   "Kern Info:\t\tOFF\nWindows Directory:\tC:\\WINDOWS\n"
                   "Font Directory:\t\tC:\\FONTS\n") +
           kRemovalHead},
  };
  for (const HeaderCase& c : cases) {
    // Opening again for each case must give an empty file, since the whole log is compared and not
    // just its end.
    ASSERT_TRUE(open_log_file());
    write_log_header(log_file(), c.settings, c.printer, at(2026, 12, 20, 23, 59, 7, 0));
    EXPECT_EQ(closed_log(), dos_text(kTitle + c.expected)) << c.printer;
  }
}

TEST_F(LogFile, GreetingInTheTitleOnTheSecondOfJuly) {
  ASSERT_TRUE(open_log_file());
  write_log_header(log_file(), settings_for(kActionInstall, 0, 0, 0), "P",
                   at(2026, 7, 2, 12, 0, 0, 4));
  std::string log = closed_log();
  std::string title =
      dos_text("\n        ZUL Font Installation Log          (Last usage: Happy Birthday!!)\n\n"
           "ACTION:\t\t\tINSTALL selected fonts\n");
  // Only the title and the ACTION line are compared; the rest of the header is covered by the test
  // above.
  EXPECT_EQ(log.substr(0, title.size()), title);
}

// Every form a font's row takes, from the columns its steps filled.
TEST_F(LogFile, RowsOfAnInstallation) {
  // A row with only its name stands for a font that failed before its PFM was made. It prints the
  // name and then "not installed".
  const auto row = [](const char* name) {
    FontRow r;
    r.name = name;
    return r;
  };
  // A row from the moment the PFM exists: the face, size, style and kern columns are printed only
  // from here on. The kern text brings its own leading blanks, which are part of the column.
  const auto with_pfm = [&](const char* name, const char* face, int points, char style,
                            const char* kern) {
    FontRow r = row(name);
    r.pfm = true;
    r.face = face;
    r.point_size = points;
    r.style = style;
    r.kern = kern;
    return r;
  };
  // The order here is the order of the expected lines below, so a new row needs its line at the
  // same place.
  std::vector<FontRow> rows;
  // Installed without a screen font; a face cut to 13 characters, a size of 3 digits.
  rows.push_back(with_pfm("TR100RPN.USP", "Tamrix Roman Extra", 10, 'R', "  off "));
  // Without a screen font both screen columns read none, though the row leaves their fields unset.
  rows.back().installed = "TR100RPN.USP";
  rows.push_back(with_pfm("BIG.USP", "Big", 120, 'X', "  AUTO"));
  rows.back().installed = "BIG.PSB";
  // Installed with a screen font; then one whose FON file could not be made.
  rows.push_back(with_pfm("CO100RPN.USP", "Courier", 10, 'B', "  name"));
  rows.back().screen_font = true;
  rows.back().screen_source = "CO100RPN.USS";
  rows.back().screen_made = "CO100RPS.fon";
  rows.back().installed = "CO100RPN.USP";
  // Copies the row before it, so that only the field under test differs. The FON column then reads
  // none, yet the font still counts as installed.
  rows.push_back(rows.back());
  rows.back().screen_made = "none";
  // Not installed: its FNT file not made; its font program not made; before its PFM,
  // with a name longer than the column.
  rows.push_back(rows.back());
  // An empty field and the text "none" are different things. Empty ones end the row early with
  // "not installed" after the last column reached, while "none" is printed in its column and the
  // row runs to its end.
  rows.back().screen_made.clear();
  rows.back().installed.clear();
  rows.push_back(with_pfm("HV120RPN.USP", "Helvetica", 12, 'I', "  AUTO"));
  rows.back().installed = "none";
  // The name column holds 12 characters, so LONGFONTNAME.USP is cut to LONGFONTNAME.
  rows.push_back(row("LONGFONTNAME.USP"));

  ASSERT_TRUE(open_log_file());
  FILE* log = log_file();
  write_log_header(log, settings_for(kActionInstall, 0, 0, 0), "HP LaserJet III",
                   at(2026, 12, 20, 23, 59, 7, 0));
  for (const FontRow& r : rows) log_font_row(log, r);
  // The totals are printed as passed in; they are not counted from the rows written before.
  log_totals(log, kActionInstall, 5, 2);
  std::string log_bytes = closed_log();
  const std::string expected =
      "TR100RPN.USP  Tamrix Roman  10R  off      none          none       TR100RPN.USP\n"
      "BIG.USP       Big           120X  AUTO     none          none       BIG.PSB     \n"
      "CO100RPN.USP  Courier       10B  name  CO100RPN.USS  CO100RPS.fon  CO100RPN.USP\n"
      "CO100RPN.USP  Courier       10B  name  CO100RPN.USS          none  CO100RPN.USP\n"
      "CO100RPN.USP  Courier       10B  name  CO100RPN.USS  not installed\n"
      "HV120RPN.USP  Helvetica     12I  AUTO     none          none       none        \n"
      "LONGFONTNAME  not installed\n"
      "\n           Total number of fonts Installed (5)\n"
      "           Total number of fonts Not Installed (2)\n";
  std::string header_end = dos_text(kFontTableHead);
  size_t rows_at = log_bytes.find(header_end);
  // Must hold before the substr below, because adding to npos would wrap around to a small offset
  // and compare the wrong part.
  ASSERT_NE(rows_at, std::string::npos);
  EXPECT_EQ(log_bytes.substr(rows_at + header_end.size()), dos_text(expected));
}

TEST_F(LogFile, ClosingLinesOfEachAction) {
  struct Case {
    int16_t action;
    int installed;
    int left_out;
    const char* text;
  };
  // A count of 0 left out drops the second line altogether, while 0 installed still prints its
  // line.
  const Case cases[] = {
      {kActionInstall, 1, 0, "\n           Total number of fonts Installed (1)\n"},
      {kActionReinstall, 12, 0, "\n           Total number of fonts ReInstalled (12)\n"},
      {kActionRemove, 2, 0, "\n           Total number of fonts ReInstalled (2)\n"},
      // Fonts left out get a line of their own; none installed still says 0.
      {kActionInstall, 0, 3,
       "\n           Total number of fonts Installed (0)\n"
       "           Total number of fonts Not Installed (3)\n"},
      {kActionReinstall, 2, 1,
       "\n           Total number of fonts ReInstalled (2)\n"
       "           Total number of fonts Not ReInstalled (1)\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(open_log_file());
    log_totals(log_file(), c.action, c.installed, c.left_out);
    EXPECT_EQ(closed_log(), dos_text(c.text));
  }
  ASSERT_TRUE(open_log_file());
  log_no_fonts_selected(log_file());
  // Spells out the CRLF without dos_text, so this case also shows that the log is written with DOS
  // line ends.
  EXPECT_EQ(closed_log(), "No fonts selected!\r\n");
}

TEST_F(LogFile, RemovalLinesInTheOrderGiven) {
  ASSERT_TRUE(open_log_file());
  write_log_header(log_file(), settings_for(kActionRemove, 0, 0, 0), "HP LaserJet III",
                   at(2026, 12, 20, 23, 59, 7, 0));
  log_removed_font(log_file(), "TR100RPN.USP");
  log_removed_font(log_file(), "HW120RPP.HS!");
  std::string log = closed_log();
  std::string tail = dos_text(std::string(kRemovalHead) + "TR100RPN.USP\nHW120RPP.HS!\n");
  // Guards the subtraction below: the sizes are unsigned, so a log shorter than the tail would
  // give a huge offset.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

}  // namespace
}  // namespace installer
