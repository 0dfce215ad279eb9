/*
 * Checks how font names, wildcard patterns and @ list files given to the program become marks on a
 * font list. The tests build the same six-entry list, run the installer's selection functions on
 * it, and compare three things: the returned number, the marks written as a string of 0s and 1s,
 * and the text caught from the console. The fixture must have filled C:\FONTS beforehand, because
 * the folder is passed along with the list and holds files that the list lacks.
 */
#include "installer/font_selection.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/drives.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"

namespace {

using installer::FontEntry;
using installer::FontList;
using testing_support::make_dirs;
using testing_support::write_file;

using Console = testing_support::ConsoleCapture;

// Drive C: is a scratch folder holding C:\FONTS with the font files and the list files;
// it is the current directory.
class Selection : public testing_support::DriveCTest {
 protected:
  void SetUp() override {
    DriveCTest::SetUp();
    // The base set-up has to come first, since these files go onto the drive it prepares. One byte
    // is enough, as no test here looks at what a font file holds.
    for (const char* name : kFiles) put(std::string("FONTS/") + name, "x");
  }

  // The action's list; TRXTRA.USP and CO120RPN.USP are files that are not in it.
  static FontList make_list() {
    FontList list;
    for (const char* name : {"CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP", "TR100RPN.USP",
                             "-DASH.USP", "heb12.fon"}) {
      FontEntry e;
      e.file_name = name;
      // Entries start out marked, so naming fonts must also clear the others: TR100RPN.USP alone
      // turns 111111 into 000100.
      e.selected = 1;
      list.push_back(e);
    }
    return list;
  }
  // One digit per entry in list order, so 000100 means that only the fourth font, TR100RPN.USP, is
  // marked.
  static std::string flags(const FontList& list) {
    std::string text;
    for (const FontEntry& e : list) text += e.selected ? '1' : '0';
    return text;
  }

  static constexpr const char* kFiles[] = {"CO100RPN.USP", "HV120RPN.USP", "TR100BPN.USP",
                                           "TR100RPN.USP", "TRXTRA.USP",   "-DASH.USP",
                                           "HEB12.FON",    "CO120RPN.USP"};
};

TEST_F(Selection, NamesPatternsAndListFiles) {
  // Mixes CRLF and LF line ends. HV120RPN.USP has no line end, so the expected marks are 000110
  // and not 010110.
  write_file(at("GOOD.LST"), "TR100RPN.USP\r\n-DASH.USP\nHV120RPN.USP");
  // ABCDEFGHIJ.USP has 14 characters and still counts as a name, so it is looked up and reported
  // as not found. One character more, as in LEN15.LST, makes the whole list file illegal and stops
  // the selection.
  write_file(at("LEN14.LST"), "HV120RPN.USP\nABCDEFGHIJ.USP\n");
  write_file(at("LEN15.LST"), "HV120RPN.USP\nABCDEFGHIJK.USP\nCO100RPN.USP\n");
  // The length is judged even on a last line without a line end, which would otherwise be passed
  // over.
  write_file(at("LAST15.LST"), "HV120RPN.USP\nABCDEFGHIJK.USP");
  write_file(at("EMPTY.LST"), "");
  // An empty line is looked up as an empty name, so the message ends right after "font ", and
  // reading goes on to the next line.
  write_file(at("BLANK.LST"), "\nco100rpn.usp\n");
  // Lines of a list file follow the rules for arguments: the pattern marks two fonts, then the
  // drive letter stops the run before CO100RPN.USP is reached.
  write_file(at("WILD.LST"), "TR*.USP\nC:X.USP\nCO100RPN.USP\n");
  // The escape ends at 1a because H is not a hex digit, so HV120RPN.USP stands whole behind the
  // Ctrl-Z.
  write_file(at("CTRLZ.LST"), "CO100RPN.USP\n\x1aHV120RPN.USP\n");
  const std::string kNot = "***\a Can't find font ";
  const std::string kDir = "***\a can't have drive or directory on font name: ";
  const struct {
    std::vector<std::string> args;  // after the program name
    // Counts the arguments with the program name, found or not: NOPE.USP and CO100RPN.USP give 3.
    // It is -1 when the selection stops early.
    int result;
    const char* flags;
    std::string text;
  } cases[] = {
      {{}, 1, "111111", ""},  // no font names: all of them
      {{"TR100RPN.USP"}, 2, "000100", ""},
      {{"tr100rpn.usp", "HEB12.FON"}, 3, "000101", ""},  // names compare without case
      {{"TR100RPN.USP", "TR100RPN.USP"}, 3, "000100", kNot + "TR100RPN.USP\n"},
      {{"NOPE.USP", "CO100RPN.USP"}, 3, "100000", kNot + "NOPE.USP\n"},
      {{"TR*.USP"}, 2, "001100", ""},  // TRXTRA.USP is no font of the list
      {{"CO1?0RPN.USP"}, 2, "100000", ""},
      {{"TR100RPN.USP", "TR*.USP"}, 3, "001100", ""},
      {{"*.FON"}, 2, "000001", ""},
      {{"ZZ*.USP"}, 2, "000000", kNot + "ZZ*.USP\n"},
      {{"?"}, 2, "000000", kNot + "?\n"},
      {{"CO120RPN.USP"}, 2, "000000", kNot + "CO120RPN.USP\n"},
      // A drive or directory stops the selection; what was marked before stays.
      {{"CO100RPN.USP", "FONTS\\TR100RPN.USP", "HV120RPN.USP"}, -1, "100000",
       kDir + "FONTS\\TR100RPN.USP\n"},
      {{"C:TR100RPN.USP"}, -1, "000000", kDir + "C:TR100RPN.USP\n"},
      {{"FONTS/TR*.USP"}, -1, "000000", kDir + "FONTS/TR*.USP\n"},
      {{"../FONTS/TR100RPN.USP"}, -1, "000000", kDir + "../FONTS/TR100RPN.USP\n"},
      // @ list files: the last line without a line end is not used.
      {{"@GOOD.LST"}, 2, "000110", ""},
      {{"@good.lst", "HV120RPN.USP"}, 3, "010110", ""},
      {{"@LEN14.LST"}, 2, "010000", kNot + "ABCDEFGHIJ.USP\n"},
      {{"@LEN15.LST"}, -1, "010000", "***\a Not a legal font list file: LEN15.LST.\n"},
      {{"@LAST15.LST"}, -1, "010000", "***\a Not a legal font list file: LAST15.LST.\n"},
      {{"@EMPTY.LST", "CO100RPN.USP"}, 3, "100000", ""},
      {{"@BLANK.LST"}, 2, "100000", kNot + "\n"},
      {{"@WILD.LST"}, -1, "001100", kDir + "C:X.USP\n"},
      {{"@CTRLZ.LST"}, 2, "100000", ""},  // Ctrl-Z ends a text file
      {{"@MISSING.LST", "CO100RPN.USP"}, -1, "000000",
       "***\a Can't open font list file: MISSING.LST.\n"},
      {{"@"}, -1, "000000", "***\a Can't open font list file: .\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ZUL"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    FontList list = make_list();
    // A new list and a new capture for each case keep marks and messages from running over into
    // the next one.
    Console console;
    EXPECT_EQ(installer::select_named_fonts(args, list, "C:\\FONTS"), c.result) << label;
    EXPECT_EQ(flags(list), c.flags) << label;
    EXPECT_EQ(console.text(), c.text) << label;
  }
}

TEST_F(Selection, PatternAndMarkResults) {
  FontList list = make_list();
  // Without this, mark_font would find HV120RPN.USP selected already and give -1 on the first
  // call.
  for (FontEntry& e : list) e.selected = 0;
  Console console;
  EXPECT_EQ(installer::mark_font("HV120RPN.USP", list), 1);
  EXPECT_EQ(installer::mark_font("HV120RPN.USP", list), -1);  // already selected
  // The same -1 stands for a name that is not in the list, so the caller cannot tell the two apart
  // by the result.
  EXPECT_EQ(installer::mark_font("NOPE.USP", list), -1);
  EXPECT_EQ(console.text(), "");  // mark_font itself says nothing
  // A name that is not found prints its message but is no failure; only a drive or directory in
  // the name gives -1, as A:B does below.
  EXPECT_NE(installer::select_font_pattern("NOPE.USP", list, "C:\\FONTS"), -1);
  // The folder may be given with or without a closing backslash.
  EXPECT_NE(installer::select_font_pattern("TR*.USP", list, "C:\\FONTS\\"), -1);
  EXPECT_EQ(installer::select_font_pattern("A:B", list, "C:\\FONTS"), -1);
  EXPECT_EQ(flags(list), "011100");
  EXPECT_EQ(console.text(),
            "***\a Can't find font NOPE.USP\n"
            "***\a can't have drive or directory on font name: A:B\n");
}

// A plain name among the installed fonts is said to be installed already; a name in
// neither list is not found.
TEST_F(Selection, NameOfAnInstalledFont) {
  FontList list = make_list();
  FontList installed = make_list();
  // Keeps one entry and renames it, so that the installed list shares no name with the list to
  // select from.
  installed.resize(1);
  installed[0].file_name = "OLD10RPN.USP";
  Console console;
  EXPECT_EQ(installer::select_named_fonts({"ZUL", "old10rpn.usp", "NOPE.USP"}, list,
                                          "C:\\FONTS", false, &installed),
            3);
  EXPECT_EQ(flags(list), "000000");
  EXPECT_EQ(console.text(),
            "***\a old10rpn.usp is installed already: /aR installs it again.\n"
            "***\a Can't find font NOPE.USP\n");
}

TEST_F(Selection, TwinEntriesAreMarkedOneAtATime) {
  FontList list = make_list();
  list.push_back(list[0]);  // the same file twice in the list
  for (FontEntry& e : list) e.selected = 0;
  Console console;
  // The second name skips the twin that is marked already and takes the other, at index 6. With a
  // single entry the same call would report the font as not found.
  EXPECT_EQ(installer::select_named_fonts({"ZUL", "CO100RPN.USP", "co100rpn.usp"}, list,
                                          "C:\\FONTS"),
            3);
  EXPECT_EQ(flags(list), "1000001");
  EXPECT_EQ(console.text(), "");
}

}  // namespace
