// The win.ini document: reading, the line search, the two generic edits, the write-back
// with its backup (also when the disk fails), and the directory prompts.

#include "winconfig/win_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/winconfig/scratch_drive.h"

namespace {

using winconfig::WinIniDoc;

// Runs the win.ini module against real files on a scratch drive: a test puts bytes there, reads
// them into a document through a DOS path, edits or writes it, then compares file bytes, list text
// and console output. Many tests loop over a table of cases that share one drive, so a loop has to
// put back or remove the files its cases depend on. The result of console() covers what was
// printed since the call before it, which is why a bare console() stands ahead of the step whose
// messages are compared. Failures injected into the dos layer also outlast a call and must be
// switched off again.
class WinIniTest : public ScratchDrive {
 protected:
  // Reads the scratch drive's file into a fresh document.
  std::unique_ptr<WinIniDoc> read_doc(const std::string& dos_path) {
    auto doc = winconfig::new_win_ini_doc();
    FILE* in = dos::open_file(dos_path, "rb");
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function returning void.
    // After a failed open the caller still gets a document, just one without lines, and the test
    // goes on.
    EXPECT_NE(in, nullptr) << dos_path;
    if (in) {
      winconfig::read_win_ini_lines(*doc, in);
      std::fclose(in);
    }
    return doc;
  }
  // A document of the given lines.
  std::unique_ptr<WinIniDoc> doc_of(const std::string& text) {
    // Each call overwrites the same DOC.INI. That does not disturb a document read earlier, since
    // its lines are held in memory once the stream is closed.
    put("DOC.INI", dos_text(text));
    return read_doc("C:\\DOC.INI");
  }
  // The document as the text it would be written as (lines ended by "\n").
  static std::string text_of(const WinIniDoc& doc) {
    std::string out;
    // The walk borrows raw pointers; the nodes stay owned by the list. A document without lines
    // gives "". The last line gets its "\n" too, so this text cannot tell whether the file ended
    // with a line end.
    for (auto* node = doc.head.get(); node; node = node->next.get()) out += node->item->text + "\n";
    return out;
  }
  // A list of entries has the same type as a whole win.ini. add_line appends, so the order of the
  // vector is kept, and an empty vector leaves head null.
  static std::unique_ptr<WinIniDoc> entries(const std::vector<std::string>& lines) {
    auto list = winconfig::new_win_ini_doc();
    for (const std::string& l : lines) winconfig::add_line(l, *list);
    return list;
  }
};

// A round trip on one path: read the file, check the line count and numbering, write it back, then
// compare both the new file and the backup. The backup must hold the exact bytes put there, while
// the new file has CR LF after every line, so "a\nb\n" comes back as "a\r\nb\r\n".
TEST_F(WinIniTest, ReadAndWriteBackBytes) {
  struct Case {
    const char* name;
    std::string file;
    std::string written;
    int lines;
  };
  // 300 characters must come back as one line. If the reader split it at a buffer's end, the count
  // would exceed 2 and an extra CR LF would land in the middle.
  const std::string long_line(300, 'x');
  // A Ctrl-Z is dropped only when nothing but line ends and further Ctrl-Zs follow it. In
  // "a\r\n\x1a\r\n\x1a\x1a\n" that holds from the first one on, so just "a" is left and the count
  // is 1. In "X=\x1aY" text follows, so the byte and the sections after it must survive; stopping
  // there would lose the rest of a user's file.
  const Case cases[] = {
      {"plain", "[fonts]\r\nA=B\r\n", "[fonts]\r\nA=B\r\n", 2},
      {"last line without line end", "[fonts]\r\nA=B", "[fonts]\r\nA=B\r\n", 2},
      {"empty line in the middle", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", 3},
      {"empty last line adds nothing", "a\r\n\r\n", "a\r\n\r\n", 2},
      {"bare line feeds", "a\nb\n", "a\r\nb\r\n", 2},
      {"empty file", "", "", 0},
      {"line longer than the buffer", long_line + "\r\nz\r\n", long_line + "\r\nz\r\n", 2},
      {"a lone CR stays in its line", "a\rb\r\n", "a\rb\r\n", 1},
      {"Ctrl-Z inside a line is kept with what follows it",
       "[fonts]\r\nX=\x1aY\r\n[after]\r\nkeep=1\r\n", "[fonts]\r\nX=\x1aY\r\n[after]\r\nkeep=1\r\n", 4},
      {"Ctrl-Z starting a line with text after it", "a\r\n\x1a" "b", "a\r\n\x1a" "b\r\n", 2},
      {"Ctrl-Z end mark after the last line end", "a\r\nb\r\n\x1a", "a\r\nb\r\n", 2},
      {"Ctrl-Z end mark followed by line ends and Ctrl-Zs", "a\r\n\x1a\r\n\x1a\x1a\n",
       "a\r\n", 1},
      {"Ctrl-Z ending the last line", "a\r\nb\x1a\r\n", "a\r\nb\r\n", 2},
  };
  for (const Case& c : cases) {
    // From the second case on, a WIN.BAK from the case before is still there, so the backup check
    // below also shows that an old backup is replaced, even by an empty one.
    put("WINDOWS/WIN.INI", c.file);
    auto doc = winconfig::new_win_ini_doc();
    FILE* in = dos::open_file("C:\\WINDOWS\\WIN.INI", "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(winconfig::read_win_ini_lines(*doc, in), c.lines) << c.name;
    // The stream is closed before write_win_ini replaces the file under the same path.
    std::fclose(in);
    // line_no counts from 0 without gaps, empty lines included.
    int expect_no = 0;
    for (auto* node = doc->head.get(); node; node = node->next.get())
      EXPECT_EQ(node->item->line_no, expect_no++) << c.name;
    EXPECT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 1) << c.name;
    EXPECT_EQ(get("WINDOWS/WIN.INI"), c.written) << c.name;
    EXPECT_EQ(get("WINDOWS/WIN.BAK"), c.file) << c.name;
  }
}

// A line matches when it begins with the key, letter case ignored; what follows the key is not
// looked at. An empty key matches nothing, although it is a prefix of every line.
TEST_F(WinIniTest, LineSearchRule) {
  struct Case {
    const char* line;
    const char* key;
    int result;  // 0 = matches
  };
  // "SoftFont12=..." matches the key "SoftFont1", so a caller who needs the exact name must put
  // the "=" into the key, as "SoftFonts=" does. Likewise the closing bracket keeps "[fonts]" from
  // matching other headers. Blanks are compared one by one: two in the line do not match one in
  // the key.
  const Case cases[] = {
      {"[Fonts] ; screen fonts", "[fonts]", 0},
      {"SoftFont12=C:\\X.PFM,C:\\X.USP", "SoftFont1", 0},
      {"softfonts=3", "SoftFonts=", 0},
      {"[font]", "[fonts]", 1},
      {"anything", "", 1},
      {"", "", 1},
      {"", "[", 1},
      {"vector above=24", "vector above", 0},
      {"vector  above=24", "vector above", 1},
  };
  for (const Case& c : cases) {
    winconfig::WinIniLine line{c.line, 0};
    // Only zero against non-zero is compared, so a mismatch may give any other value, as with
    // strcmp.
    EXPECT_EQ(winconfig::line_starts_with(line, c.key) == 0, c.result == 0)
        << "line '" << c.line << "' key '" << c.key << "'";
  }
}

// Both searches give positions counted from 1, whereas line_no counts from 0: "[Fonts]" has
// line_no 2 and is found as 3. A miss is -1.
TEST_F(WinIniTest, FindLineAndNextHeader) {
  auto doc = doc_of("[windows]\nload=\n[Fonts]\nArial=A.FON\n[fonts2]\nx\n");
  EXPECT_EQ(winconfig::find_line("[fonts]", *doc, 0), 3);
  // The start is the number of lines to skip, so passing an earlier result goes on after that hit.
  // From 3, "[fonts" finds "[fonts2]" at 5, while "[fonts]" finds nothing more.
  EXPECT_EQ(winconfig::find_line("[fonts", *doc, 3), 5);
  EXPECT_EQ(winconfig::find_line("[fonts]", *doc, 3), -1);
  EXPECT_EQ(winconfig::find_line("", *doc, 0), -1);
  EXPECT_EQ(winconfig::next_section_header(1, *doc), 1);
  EXPECT_EQ(winconfig::next_section_header(2, *doc), 3);
  EXPECT_EQ(winconfig::next_section_header(4, *doc), 5);
  EXPECT_EQ(winconfig::next_section_header(6, *doc), -1);
  // A start beyond the six lines is allowed and counts as a miss.
  EXPECT_EQ(winconfig::next_section_header(9, *doc), -1);
}

// New entries go directly before the header that follows [fonts], or at the document's end, and
// lines equal to an entry are removed wherever else they stand. Running the merge twice therefore
// does not pile up copies.
TEST_F(WinIniTest, MergeFontsSection) {
  struct Case {
    const char* name;
    const char* before;
    std::vector<std::string> entries;
    const char* after;
  };
  // In the first case the blank line before [ports] stays where it is and the entries come after
  // it. In the last case the duplicate stands above [fonts], so removing it moves the section up
  // by one line; the place to insert must be right after that shift.
  const Case cases[] = {
      {"entries end the section, mixed-case header",
       "[windows]\n[Fonts]\nArial=A.FON\n\n[ports]\nLPT1:=\n",
       {"Tamrix TR100RPN=TR100RPS", "Tamrix CO100RPN=CO100RPS"},
       "[windows]\n[Fonts]\nArial=A.FON\n\nTamrix TR100RPN=TR100RPS\nTamrix CO100RPN=CO100RPS\n"
       "[ports]\nLPT1:=\n"},
      {"an identical entry elsewhere leaves one copy at the end",
       "[fonts]\nTamrix TR100RPN=TR100RPS\nArial=A.FON\n[ports]\n",
       {"Tamrix TR100RPN=TR100RPS"},
       "[fonts]\nArial=A.FON\nTamrix TR100RPN=TR100RPS\n[ports]\n"},
      {"[fonts] is the last section",
       "[windows]\n[fonts]\nArial=A.FON\n",
       {"Tamrix TR100RPN=TR100RPS"},
       "[windows]\n[fonts]\nArial=A.FON\nTamrix TR100RPN=TR100RPS\n"},
      {"no entries", "[fonts]\n[ports]\n", {}, "[fonts]\n[ports]\n"},
      {"an identical entry in another section goes too",
       "[windows]\nTamrix TR100RPN=TR100RPS\n[fonts]\nArial=A.FON\n[ports]\n",
       {"Tamrix TR100RPN=TR100RPS"},
       "[windows]\n[fonts]\nArial=A.FON\nTamrix TR100RPN=TR100RPS\n[ports]\n"},
  };
  for (const Case& c : cases) {
    auto doc = doc_of(c.before);
    auto list = entries(c.entries);
    EXPECT_EQ(winconfig::merge_fonts_section(*list, *doc), 1) << c.name;
    EXPECT_EQ(text_of(*doc), c.after) << c.name;
    // The merge empties the source list, so a caller cannot use the entries again afterwards.
    EXPECT_EQ(list->head, nullptr) << c.name;
  }
}

// The missing header is reported and gives 0, with the document untouched. The text says
// "Exiting", but the call returns, and stopping is left to the caller.
TEST_F(WinIniTest, MergeWithoutFontsSectionChangesNothing) {
  auto doc = doc_of("[windows]\nload=\n");
  auto list = entries({"Tamrix TR100RPN=TR100RPS"});
  console();
  EXPECT_EQ(winconfig::merge_fonts_section(*list, *doc), 0);
  EXPECT_EQ(console(), "***\a No [fonts] header in the win.ini file. Exiting.\n");
  EXPECT_EQ(text_of(*doc), "[windows]\nload=\n");
}

// The setting is only ever raised: 24 becomes 36 for a value of 36 but stays 24 for 18. The search
// starts below the [PageMaker] header and does not stop at the next one. Only when it finds no
// such line is a new one inserted right under the header.
TEST_F(WinIniTest, VectorAbove) {
  struct Case {
    const char* name;
    const char* before;
    int value;
    const char* after;
  };
  // A matching line without a number counts as too small and is rewritten whole. A line that is
  // large enough keeps its own spelling, as "Vector Above=40" does.
  const Case cases[] = {
      {"raised in place", "[PageMaker]\na=1\nvector above=24\nb=2\n", 36,
       "[PageMaker]\na=1\nvector above=36\nb=2\n"},
      {"kept when larger", "[PageMaker]\na=1\nvector above=24\nb=2\n", 18,
       "[PageMaker]\na=1\nvector above=24\nb=2\n"},
      {"kept when equal", "[PageMaker]\nvector above=36\n", 36, "[PageMaker]\nvector above=36\n"},
      {"inserted as the first line", "[x]\n[PageMaker]\na=1\n[y]\n", 36,
       "[x]\n[PageMaker]\nvector above=36\na=1\n[y]\n"},
      {"inserted after a last header", "[x]\n[pagemaker]\n", 12, "[x]\n[pagemaker]\nvector above=12\n"},
      {"without [PageMaker] nothing changes", "[x]\nvector above=2\n", 36, "[x]\nvector above=2\n"},
      {"a line without a number is replaced", "[PageMaker]\nvector above\n", 36,
       "[PageMaker]\nvector above=36\n"},
      {"the search goes on past the next header", "[PageMaker]\na=1\n[Other]\nvector above=10\n", 36,
       "[PageMaker]\na=1\n[Other]\nvector above=36\n"},
      {"a line before [PageMaker] is not the setting", "[x]\nvector above=50\n[PageMaker]\na=1\n", 36,
       "[x]\nvector above=50\n[PageMaker]\nvector above=36\na=1\n"},
      {"case of the key and the header ignored", "[pagemaker]\nVector Above=40\n", 36,
       "[pagemaker]\nVector Above=40\n"},
  };
  for (const Case& c : cases) {
    auto doc = doc_of(c.before);
    winconfig::set_vector_above(*doc, c.value);
    EXPECT_EQ(text_of(*doc), c.after) << c.name;
  }
}

// The extension is replaced in the file name only, or added when there is none. Cutting at the
// first dot would turn C:\WIN.30\WIN.INI into C:\WIN.bak, a file in another folder.
TEST_F(WinIniTest, BackupStaysInTheFolder) {
  struct Case {
    const char* path;
    const char* backup;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WIN.bak"},
      {"C:\\WIN.30\\WIN.INI", "C:\\WIN.30\\WIN.bak"},
      {"win.ini", "win.bak"},
      {"C:WIN.INI", "C:WIN.bak"},
      {"C:\\WIN3\\WIN", "C:\\WIN3\\WIN.bak"},
  };
  for (const Case& c : cases) EXPECT_EQ(winconfig::backup_name(c.path), c.backup) << c.path;
}

TEST_F(WinIniTest, WriteKeepsBackupBesideAndMessages) {
  put("WIN.30/WIN.INI", "[fonts]\r\nold\r\n");
  auto doc = read_doc("C:\\WIN.30\\WIN.INI");
  winconfig::add_line("first", *doc);
  console();
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WIN.30\\WIN.INI"), 1);
  EXPECT_EQ(console(), "\nMaking a backup copy of C:\\WIN.30\\WIN.INI ==> C:\\WIN.30\\WIN.bak\n");
  EXPECT_EQ(get("WIN.30/WIN.INI"), "[fonts]\r\nold\r\nfirst\r\n");
  EXPECT_EQ(get("WIN.30/WIN.BAK"), "[fonts]\r\nold\r\n");
  // This is where the backup would land if the dot in the folder's name were taken for the
  // extension.
  EXPECT_FALSE(present("WIN.BAK"));

  // A second write replaces the backup with what the first one wrote.
  winconfig::add_line("second", *doc);
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WIN.30\\WIN.INI"), 1);
  EXPECT_EQ(get("WIN.30/WIN.INI"), "[fonts]\r\nold\r\nfirst\r\nsecond\r\n");
  EXPECT_EQ(get("WIN.30/WIN.BAK"), "[fonts]\r\nold\r\nfirst\r\n");
}

// The path is given in lower case while the file is stored in upper case. The write must replace
// the stored file; on a host that tells case apart, a second file could otherwise appear beside
// it. present() distinguishes the two spellings.
TEST_F(WinIniTest, WriteKeepsTheStoredSpelling) {
  put("WINDOWS/WIN.INI", "[fonts]\r\n");
  auto doc = read_doc("C:\\WINDOWS\\win.ini");
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\win.ini"), 1);
  EXPECT_TRUE(present("WINDOWS/WIN.INI"));
  EXPECT_FALSE(present("WINDOWS/win.ini"));
  EXPECT_EQ(get("WINDOWS/WIN.BAK"), "[fonts]\r\n");
}

// Whatever step fails, the old win.ini and the old backup must both keep their bytes, and no
// working file may stay behind.
TEST_F(WinIniTest, FailedWriteLeavesWinIniAndBackup) {
  struct Case {
    const char* name;
    int create_failure;  // nth create fails (0: none)
    long write_limit;    // bytes a stream may write (-1: no limit)
    const char* message;
  };
  // The numbers follow the order of work: the first file created is the new win.ini under a
  // working name, the second is the backup copy. With 20 bytes allowed, "Line0=some value" and its
  // CR LF take 18, so the second line is the one that runs out of space.
  const Case cases[] = {
      {"the new file cannot be created", 1, -1,
       "***\a Can't open C:\\WINDOWS\\WIN.INI to update it.\n"},
      {"a line cannot be written", 0, 20, "Out of Disk Space:  Can't write out new win.ini!\n"},
      {"the first line cannot be written", 0, 0,
       "Out of Disk Space:  Can't write out new win.ini!\n"},
      {"the backup copy cannot be created", 2, -1,
       "***\a Can't rename C:\\WINDOWS\\WIN.INI to C:\\WINDOWS\\WIN.bak.\n"},
  };
  std::string big;
  for (int i = 0; i < 400; ++i) big += "Line" + std::to_string(i) + "=some value\r\n";
  for (const Case& c : cases) {
    put("WINDOWS/WIN.INI", "[fonts]\r\nprevious\r\n");
    put("WINDOWS/WIN.bak", "older backup\r\n");
    put("DOC.INI", big);
    // The document is read before the failures are set, so that the count of creates begins with
    // write_win_ini's own files and not with those of the preparation.
    auto doc = read_doc("C:\\DOC.INI");
    console();
    dos::inject_create_failure(c.create_failure);
    dos::inject_write_failure(c.write_limit);
    // EXPECT, so that a wrong result still reaches the two resets below. An ASSERT would leave the
    // test with the failures switched on.
    EXPECT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 0) << c.name;
    dos::inject_create_failure(0);
    dos::inject_write_failure(-1);
    // No backup was made: the message that one is made does not appear.
    EXPECT_EQ(console(), c.message) << c.name;
    EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nprevious\r\n") << c.name;
    EXPECT_EQ(get("WINDOWS/WIN.bak"), "older backup\r\n") << c.name;
    EXPECT_FALSE(present("WINDOWS/WIN.$$$")) << c.name;
    EXPECT_FALSE(present("WINDOWS/WIN.BK$")) << c.name;
  }
}

// The usual working names are already taken by files of the user. The save must succeed without
// touching them, and the last two checks see to it that no numbered substitute is left either.
TEST_F(WinIniTest, FilesOfTheUserUnderTheWorkingNamesAreKept) {
  put("WINDOWS/WIN.INI", "[fonts]\r\nprevious\r\n");
  put("WINDOWS/WIN.$$$", "the user's own\r\n");
  put("WINDOWS/win.bk$", "also the user's\r\n");
  put("DOC.INI", "[fonts]\r\nnew\r\n");
  auto doc = read_doc("C:\\DOC.INI");
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 1);
  EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nnew\r\n");
  EXPECT_EQ(get("WINDOWS/WIN.BAK"), "[fonts]\r\nprevious\r\n");
  EXPECT_EQ(get("WINDOWS/WIN.$$$"), "the user's own\r\n");
  EXPECT_EQ(get("WINDOWS/win.bk$"), "also the user's\r\n");
  EXPECT_FALSE(present("WINDOWS/WIN.$$1"));
  EXPECT_FALSE(present("WINDOWS/WIN.BK1"));
}

TEST_F(WinIniTest, ReadOnlyWinIniIsLeftAloneAndOthersKeepTheirPermissions) {
  put("DOC.INI", "[fonts]\r\nnew\r\n");
  auto doc = read_doc("C:\\DOC.INI");
  // A win.ini without write permission is refused as DOS refuses to open it.
  put("WINDOWS/WIN.INI", "[fonts]\r\nprevious\r\n");
  // Putting a new file in place by renaming needs write permission on the folder only, so a
  // read-only win.ini would be replaced unless its own bits are checked.
  ASSERT_EQ(chmod(at("WINDOWS/WIN.INI").c_str(), 0444), 0);
  console();
  EXPECT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 0);
  EXPECT_EQ(console(), "***\a Can't open C:\\WINDOWS\\WIN.INI to update it.\n");
  EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nprevious\r\n");
  EXPECT_FALSE(present("WINDOWS/WIN.BAK"));
  EXPECT_FALSE(present("WINDOWS/WIN.$$$"));
  // One only its owner may read keeps that, and so does its backup.
  ASSERT_EQ(chmod(at("WINDOWS/WIN.INI").c_str(), 0600), 0);
  // The refused write left the document intact, so the same one can be saved once the permissions
  // allow it.
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 1);
  EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nnew\r\n");
  // A newly created file gets its bits from the process's defaults, so the mode has to be carried
  // over; without that, a private win.ini or its backup could become readable by others.
  for (const char* f : {"WINDOWS/WIN.INI", "WINDOWS/WIN.BAK"}) {
    struct stat st;
    ASSERT_EQ(stat(at(f).c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
}

// The backup takes the bits of the win.ini it copies, not those of the backup it
// replaces; a read-only backup is left alone, and win.ini with it.
TEST_F(WinIniTest, BackupKeepsTheBitsOfWinIniAndAReadOnlyBackupStays) {
  auto mode_of = [&](const char* relative) {
    struct stat st;
    // 01000 lies outside the 0777 mask, so a missing file can equal no real mode and fails the
    // comparison.
    return stat(at(relative).c_str(), &st) == 0 ? st.st_mode & 0777 : 01000u;
  };
  put("DOC.INI", "[fonts]\r\nnew\r\n");
  auto doc = read_doc("C:\\DOC.INI");
  put("WINDOWS/WIN.INI", "[fonts]\r\nprivate\r\n");
  put("WINDOWS/WIN.BAK", "older\r\n");
  // The two files get different modes, 0600 and 0644, so the result shows which one the backup
  // took its bits from.
  ASSERT_EQ(chmod(at("WINDOWS/WIN.INI").c_str(), 0600), 0);
  ASSERT_EQ(chmod(at("WINDOWS/WIN.BAK").c_str(), 0644), 0);
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 1);
  EXPECT_EQ(get("WINDOWS/WIN.BAK"), "[fonts]\r\nprivate\r\n");
  EXPECT_EQ(mode_of("WINDOWS/WIN.BAK"), 0600u);
  EXPECT_EQ(mode_of("WINDOWS/WIN.INI"), 0600u);

  put("WINDOWS/WIN.INI", "[fonts]\r\nprevious\r\n");
  ASSERT_EQ(chmod(at("WINDOWS/WIN.BAK").c_str(), 0444), 0);
  console();
  // The refusal comes at the backup step, with the same message as a backup that cannot be
  // created. win.ini must not be replaced then, because its previous contents would be kept
  // nowhere.
  EXPECT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 0);
  EXPECT_EQ(console(), "***\a Can't rename C:\\WINDOWS\\WIN.INI to C:\\WINDOWS\\WIN.bak.\n");
  EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nprevious\r\n");
  EXPECT_EQ(get("WINDOWS/WIN.BAK"), "[fonts]\r\nprivate\r\n");
  for (const char* f : {"WINDOWS/WIN.$$$", "WINDOWS/WIN.bk$"}) EXPECT_FALSE(present(f)) << f;
}

// A win.ini written where there was none has no backup, and no message says so.
TEST_F(WinIniTest, NewWinIniIsWrittenWithoutABackup) {
  put("DOC.INI", "[fonts]\r\nnew\r\n");
  auto doc = read_doc("C:\\DOC.INI");
  // The folder is made without a file in it, so the write has a place to go but nothing to back
  // up.
  testing_support::make_dirs(at("WINDOWS"));
  console();
  ASSERT_EQ(winconfig::write_win_ini(*doc, "C:\\WINDOWS\\WIN.INI"), 1);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(get("WINDOWS/WIN.INI"), "[fonts]\r\nnew\r\n");
  EXPECT_FALSE(present("WINDOWS/WIN.bak"));
}

// The default is the folder C:\WINDOWS or C:\PM that holds a win.ini; one in C:\WIN3 alone gives
// no default. A default is used without a question unless always_ask is set, and then only the
// directory is filled in, not the path.
TEST_F(WinIniTest, AskWindowsDir) {
  struct Case {
    const char* name;
    std::vector<const char*> files;  // win.ini files on C:
    bool always_ask;
    std::string input;
    bool taken;
    const char* dir;   // directory afterwards ("" = unchanged)
    const char* path;  // path afterwards
    std::string output;
  };
  // Scripted answers are echoed by the console, as typed ones are.
  const char* ask = "Enter the drive and directory where the Windows WIN.INI file resides:\n";
  const std::string ask_default = std::string(ask) + "Press the ENTER key for the default: C:\\WINDOWS >>";
  const std::string ask_plain = std::string(ask) + ">>";
  // An accepted answer is followed by an extra line end: an empty answer shows its echoed "\n" and
  // then that one, while end of input shows a single "\n". Without a default, two empty answers
  // ask twice more, and the end of input then gives false; going on asking would not end. A name
  // with a dot is turned down before any message about a missing file.
  const Case cases[] = {
      {"default taken silently", {"WINDOWS/WIN.INI"}, false, "", true, "C:\\WINDOWS", "unchanged", ""},
      {"PM default", {"PM/WIN.INI"}, false, "", true, "C:\\PM", "unchanged", ""},
      {"empty answer takes the default", {"WINDOWS/WIN.INI"}, true, "\n", true, "C:\\WINDOWS",
       "C:\\WINDOWS\\win.ini", ask_default + "\n" + "\n"},
      {"end of input takes the default", {"WINDOWS/WIN.INI"}, true, "", true, "C:\\WINDOWS",
       "C:\\WINDOWS\\win.ini", ask_default + "\n"},
      {"a missing win.ini asks again", {"WINDOWS/WIN.INI", "WIN3/WIN.INI"}, true, "C:\\NONE\nC:\\WIN3\n",
       true, "C:\\WIN3", "C:\\WIN3\\win.ini",
       ask_default + "C:\\NONE\n" + "\nC:\\NONE\\win.ini does NOT exist.  Please try again.\n\n" +
           ask_default + "C:\\WIN3\n" + "\n"},
      {"a dot asks again silently", {"WIN3/WIN.INI"}, true, "C:\\WIN.30\nC:\\WIN3\n", true, "C:\\WIN3",
       "C:\\WIN3\\win.ini", ask_plain + "C:\\WIN.30\n" + ask_plain + "C:\\WIN3\n" + "\n"},
      {"no default: empty answers ask again, end of input stops", {}, true, "\n\n", false, "", "unchanged",
       ask_plain + "\n" + ask_plain + "\n" + ask_plain + "\n"},
      {"no default and no answer", {}, false, "", false, "", "unchanged", ask_plain + "\n"},
  };
  for (const Case& c : cases) {
    // Files of the case before must go, or a leftover WINDOWS/WIN.INI would supply a default where
    // none is expected. Removing one that is not there fails harmlessly.
    for (const char* f : {"WINDOWS/WIN.INI", "PM/WIN.INI", "WIN3/WIN.INI"}) std::remove(at(f).c_str());
    for (const char* f : c.files) put(f, "[fonts]\r\n");
    set_input(c.input);
    console();
    std::string dir, path = "unchanged";
    EXPECT_EQ(winconfig::ask_windows_dir(path, dir, c.always_ask), c.taken) << c.name;
    EXPECT_EQ(dir, c.dir) << c.name;
    EXPECT_EQ(path, c.path) << c.name;
    EXPECT_EQ(console(), c.output) << c.name;
  }
}

// Names are judged by their characters alone: none of these directories is created here. A colon
// is taken only after a drive letter, and blanks, control characters and DEL are refused, while
// bytes from 0x80 up pass. Length is not judged, as the 17-character name shows.
TEST_F(WinIniTest, DosDirectoryNames) {
  struct Case {
    const char* directory;
    bool taken;
  } cases[] = {
      {"C:\\FONTS", true},        {"C:\\", true},
      {"C:", true},                {"FONTS\\SUB", true},
      {"C:/FONTS/SUB", true},      {"C:\\WIN.30\\..\\F", true},
      {"C:\\$F#!%&'()-@^_`{}~", true}, {"C:\\\x80\xE9", true},
      {"", true},                  {"C:\\MY FONTS", false},
      {"C:\\A,B", false},         {"C:\\A=B", false},
      {"C:\\A;B", false},         {"C:\\A+B", false},
      {"C:\\A[B]", false},        {"C:\\A*", false},
      {"C:\\A?", false},          {"C:\\A\"B", false},
      {"C:\\A<B>", false},        {"C:\\A|B", false},
      {"C:\\A:B", false},         {"1:\\FONTS", false},
      {"C:\\A\tB", false},       {"C:\\A\x7F", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winconfig::is_dos_directory_name(c.directory), c.taken) << c.directory;
}

TEST_F(WinIniTest, AskFontDir) {
  put("FONTS/TR100RPN.USP", "x");
  put("AFILE", "x");
  // This folder and the next really exist, so their refusal can only come from the characters in
  // their names.
  put("MY FONTS/TR100RPN.USP", "x");
  put("A,B/TR100RPN.USP", "x");
  const std::string ask =
      "Enter the drive and directory where you store your printer Soft Fonts.\n"
      "Press the ENTER key for the default: C:\\ >>";
  struct Case {
    const char* name;
    std::string input;
    const char* dir;
    std::string output;
  };
  const Case cases[] = {
      {"empty answer", "\n", "C:\\", ask + "\n" + "\n"},
      {"end of input", "", "C:\\", ask + "\n"},
      {"a directory", "C:\\FONTS\n", "C:\\FONTS", ask + "C:\\FONTS\n" + "\n"},
      {"a drive alone", "D:\n", "D:", ask + "D:\n" + "\n"},
      {"missing, then a directory", "C:\\NOPE\nC:\\FONTS\n", "C:\\FONTS",
       ask + "C:\\NOPE\n" + "\nC:\\NOPE is not a valid directory name.\nPlease try again.\n\n" + ask +
           "C:\\FONTS\n" + "\n"},
      {"a file, then end of input", "C:\\AFILE\n", "C:\\",
       ask + "C:\\AFILE\n" + "\nC:\\AFILE already exists and is NOT a directory.\nPlease try again.\n\n" +
           ask + "\n"},
      {"an existing folder with a blank, then a directory", "C:\\MY FONTS\nC:\\FONTS\n", "C:\\FONTS",
       ask + "C:\\MY FONTS\n" + "\nC:\\MY FONTS is not a DOS directory name.\nPlease try again.\n\n" +
           ask + "C:\\FONTS\n" + "\n"},
      {"an existing folder with a comma, then end of input", "C:\\A,B\n", "C:\\",
       ask + "C:\\A,B\n" + "\nC:\\A,B is not a DOS directory name.\nPlease try again.\n\n" + ask + "\n"},
  };
  for (const Case& c : cases) {
    set_input(c.input);
    console();
    // A value that is no valid outcome, so a case in which the directory is not set shows up.
    std::string dir = "before";
    winconfig::ask_font_dir(dir);
    EXPECT_EQ(dir, c.dir) << c.name;
    EXPECT_EQ(console(), c.output) << c.name;
  }
}

}  // namespace
