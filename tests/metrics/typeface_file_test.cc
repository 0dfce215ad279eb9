// The typeface file: lookups, appending, typeface codes of fonts and names, and the
// console dialogue for missing typefaces.
#include "metrics/typeface_file.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>

#include "dos/drives.h"
#include "dos/files.h"
#include "metrics_fixtures.h"
#include "test_support.h"

using metrics_test::dos_name;
using metrics_test::ScriptedConsole;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;

namespace {

// A typeface file with the given bytes, open as the run's typeface file.
class TypefaceFileTest : public ::testing::Test {
 protected:
  // May be called again within a test, as LookupTable does without closing first, so opening must
  // replace the file that is already open.
  void use_file(const std::string& bytes) {
    write_file(dir_ / "ZUL.DAT", bytes);
    ASSERT_TRUE(open_typeface_file(dos_name(dir_ / "ZUL.DAT")));
  }
  // Runs even after an ASSERT has left the test early, so neither the open file nor a pending
  // injected failure carries over into the next test.
  void TearDown() override {
    close_typeface_file();
    dos::inject_create_failure(0);
  }
  ScratchDir dir_;
};

// The fields kernable, face and family are compared only where result is 1; in the -1 rows they
// are fillers.
struct LookupCase {
  const char* what;
  const char* file;
  int code;
  int result;
  int kernable;
  const char* face;
  int family;
};

TEST_F(TypefaceFileTest, LookupTable) {
  // The first line that starts with the code decides, even if the rest of it is malformed, and
  // later lines for that code are not tried. Codes are compared as whole numbers, so 120 does not
  // answer for 12, and a number too long for an int is passed over. A Ctrl-Z byte (0x1a) ends the
  // text even with lines after it.
  const LookupCase cases[] = {
      {"plain line", "12 0 \"Courier\" M\r\n", 12, 1, 0, "Courier", 48},
      {"lower-case family letter", "12 0 \"Courier\" m\r\n", 12, 1, 0, "Courier", 48},
      {"first of two lines", "5 1 \"Times\" R\r\n5 0 \"Other\" W\r\n", 5, 1, 1, "Times", 16},
      {"later line", "4 1 \"Helv\" W\r\n5 1 \"Times\" R\r\n", 5, 1, 1, "Times", 16},
      {"bad letter hides a good later line", "12 0 \"Courier\" X\r\n12 1 \"Courier\" M\r\n", 12,
       -1, 0, "", 0},
      {"code missing", "4 1 \"Helv\" W\r\n", 5, -1, 0, "", 0},
      {"prefix of a longer code", "120 1 \"Big\" R\r\n", 12, -1, 0, "", 0},
      {"last line without line end", "7 0 \"Script\" S", 7, 1, 0, "Script", 64},
      {"file ends inside the face", "7 0 \"Scr", 7, -1, 0, "", 0},
      {"file ends before the family", "7 0 \"Script\"", 7, -1, 0, "", 0},
      {"flag other than 0 means kernable", "9 x \"Nine\" D\r\n", 9, 1, 1, "Nine", 80},
      {"blanks inside the face kept", "3 0 \"  Wide Face \" s\r\n", 3, 1, 0, "  Wide Face ", 64},
      {"empty file", "", 3, -1, 0, "", 0},
      {"overlong code passed over", "99999999999999999999 1 \"X\" R\r\n5 1 \"T\" R\r\n", 5, 1, 1,
       "T", 16},
      {"binary junk before the line", "\xff\x01junk\x7f\r\n5 0 \"T\" W\r\n", 5, 1, 0, "T", 32},
      {"Ctrl-Z ends the text", "4 1 \"H\" W\r\n\x1a\r\n5 0 \"T\" W\r\n", 5, -1, 0, "", 0},
      {"file ending in digits", "3", 3, -1, 0, "", 0},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    use_file(c.file);
    // None of these starting values can come from a row, so an output that was not written is
    // noticed.
    int kernable = -7, family = -7;
    std::string face = "unchanged";
    EXPECT_EQ(find_typeface(c.code, &kernable, &face, &family), c.result);
    if (c.result == 1) {
      EXPECT_EQ(kernable, c.kernable);
      EXPECT_EQ(face, c.face);
      EXPECT_EQ(family, c.family);
    } else {
      EXPECT_EQ(face, "unchanged");  // nothing reported for a missing code
    }
    // Each output is optional. Repeating the lookup also shows that it does not depend on where
    // the previous one stopped reading.
    EXPECT_EQ(find_typeface(c.code, nullptr, nullptr, nullptr), c.result);
  }
}

TEST_F(TypefaceFileTest, NoFileOpenFindsNothing) {
  // The fixture opens a file only through use_file, so nothing is open here, and closing without
  // an open file must do no harm.
  close_typeface_file();
  EXPECT_EQ(find_typeface(5, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(add_typeface(5, 1, "Times", 'R'), -1);
}

TEST_F(TypefaceFileTest, AppendedLineIsFoundAndWrittenAsDosText) {
  const std::string original = "5 1 \"Times Roman\" R\r\n";
  use_file(original);
  // This miss reads the file to its end; the append and the lookups after it must work from there.
  EXPECT_EQ(find_typeface(200, nullptr, nullptr, nullptr), -1);
  // The lower-case family letter is accepted and written to the file as a capital.
  EXPECT_EQ(add_typeface(200, 0, "Tamrix Sans", 'w'), 1);
  EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), original + "200 0 \"Tamrix Sans\" W\r\n");
  int kernable = -1, family = 0;
  std::string face;
  EXPECT_EQ(find_typeface(200, &kernable, &face, &family), 1);
  EXPECT_EQ(face, "Tamrix Sans");
  EXPECT_EQ(kernable, 0);
  EXPECT_EQ(family, 32);
  EXPECT_EQ(find_typeface(5, nullptr, &face, nullptr), 1);  // earlier lines still read
  EXPECT_EQ(face, "Times Roman");
}

TEST_F(TypefaceFileTest, AppendedEntryStartsALineBeforeAnyEndMark) {
  // The entry is 15 bytes long, CR LF included, and is written from the first end mark on. Of 20
  // marks it covers 15 and 5 stay behind it; a single mark is covered and the file grows. If the
  // last line has no line end, CR LF is written first, since a code is recognised only at the
  // start of a line.
  const struct {
    const char* what;
    std::string original;
    std::string result;
  } cases[] = {
      {"no line end", "7 0 \"Script\" S", "7 0 \"Script\" S\r\n200 1 \"New\" R\r\n"},
      {"line end", "7 0 \"Script\" S\r\n", "7 0 \"Script\" S\r\n200 1 \"New\" R\r\n"},
      {"empty file", "", "200 1 \"New\" R\r\n"},
      // A DOS editor's end mark: text reads stop there, so the entry takes its place.
      {"end mark", "7 0 \"Script\" S\r\n\x1a", "7 0 \"Script\" S\r\n200 1 \"New\" R\r\n"},
      {"end mark after a line without line end", "7 0 \"Script\" S\x1a",
       "7 0 \"Script\" S\r\n200 1 \"New\" R\r\n"},
      {"end marks longer than the entry", "7 0 \"Script\" S\r\n" + std::string(20, '\x1a'),
       "7 0 \"Script\" S\r\n200 1 \"New\" R\r\n" + std::string(5, '\x1a')},
      {"only end marks", "\x1a\x1a", "200 1 \"New\" R\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    use_file(c.original);
    EXPECT_EQ(add_typeface(200, 1, "New", 'R'), 1);
    EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), c.result);
    EXPECT_EQ(find_typeface(200, nullptr, nullptr, nullptr), 1);
    // The old last line must still be readable as a line of its own, which fails if the entry is
    // joined on to it.
    if (c.original.find("Script") != std::string::npos) {
      EXPECT_EQ(find_typeface(7, nullptr, nullptr, nullptr), 1);
    }
    close_typeface_file();
  }
}

TEST_F(TypefaceFileTest, ReopenedByItsFullPathAfterTheDirectoryChanged) {
  const std::string original = "5 1 \"Times Roman\" R\r\n";
  write_file(dir_ / "ZUL.DAT", original);
  ScratchDir elsewhere;
  // The current directory belongs to the whole process, so it is saved here and restored before
  // the file checks.
  const std::string start = dos::current_directory();
  ASSERT_EQ(dos::change_directory(dos_name(dir_.path())), 0);
  ASSERT_TRUE(open_typeface_file("zul.dat"));
  // The full path is worked out when the file is opened, although only a bare name in lower case
  // was given. The append after the directory change depends on it.
  EXPECT_EQ(typeface_file_path(), dos_name(dir_ / "zul.dat"));
  ASSERT_EQ(dos::change_directory(dos_name(elsewhere.path())), 0);
  EXPECT_EQ(add_typeface(77, 1, "Moved", 'R'), 1);
  EXPECT_EQ(find_typeface(77, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(dos::change_directory(start), 0);
  EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), original + "77 1 \"Moved\" R\r\n");
  // Had the bare name been kept, the append would have gone to this folder.
  EXPECT_FALSE(testing_support::file_present(elsewhere / "ZUL.DAT"));
}

TEST_F(TypefaceFileTest, LinesNoLookupCouldReadAreRefused) {
  const std::string original = "5 1 \"Times Roman\" R\r\n";
  use_file(original);
  // A quote inside the face would end it early, a newline would break the entry in two, and a
  // letter outside R, W, M, S and D would make a malformed line that hides later lines for its
  // code. Each is refused before the file is touched.
  EXPECT_EQ(add_typeface(201, 1, "Say \"Cheese\"", 'R'), -1);
  EXPECT_EQ(add_typeface(202, 1, "Two\nLines", 'R'), -1);
  EXPECT_EQ(add_typeface(203, 1, "Face", 'X'), -1);
  EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), original);
  EXPECT_EQ(find_typeface(5, nullptr, nullptr, nullptr), 1);  // still open for lookups
}

// A typeface file that cannot be reopened after the append is reported, and the run is
// told to stop with the message's length as its status.
TEST_F(TypefaceFileTest, LostTypefaceFileTellsTheRunToStop) {
  use_file("5 1 \"Times Roman\" R\r\n");
  const std::string message = "Shouldn't happen:  can't reopen zul.dat.\n";
  ScriptedConsole console;
  // Set only after use_file has written and opened the file, so the failure falls on the work of
  // add_typeface alone.
  dos::inject_create_failure(1);
  const int result = add_typeface(6, 1, "X", 'R');
  dos::inject_create_failure(0);
  EXPECT_EQ(result, kTypefaceFileLost);
  EXPECT_EQ(console.text(), message);
  // The message is 41 characters long with its newline, so rewording it changes the exit status
  // and the constant must follow.
  EXPECT_EQ(static_cast<int>(message.size()), kTypefaceFileLostStatus);
}

TEST(TypefaceCodes, Abbreviations) {
  // A listed abbreviation has its own code; otherwise the code is the sum of the two character
  // values. Case matters: TR is listed as 5, but tr gives 116 + 114 = 230. HL equals its sum, 72 +
  // 76 = 148, and SA would have the same sum but is listed as 137.
  const struct {
    const char* abbreviation;
    int code;
  } cases[] = {{"TR", 5}, {"QQ", 162}, {"PC", 1}, {"ST", 7}, {"BD", 53}, {"SA", 137},
               {"CR", 233}, {"C3", 157}, {"tr", 't' + 'r'}, {"HL", 148}, {"BO", 145}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.abbreviation);
    EXPECT_EQ(typeface_of_abbreviation(c.abbreviation), c.code);
  }
  // Adding or removing an abbreviation means changing this count, and each code in the list also
  // needs a line in the shipped ZUL.DAT, which EveryAbbreviatedTypefaceIsListed checks.
  EXPECT_EQ(typeface_abbrev_codes().size(), 118u);
}

TEST(TypefaceCodes, OfSoftFontFiles) {
  // The number in the escape sequence is the header length, and the typeface code is byte 25 of
  // the header, counted from 0. In the second row 25 + 1 + 38 bytes make up the 64 announced, and
  // the code is 0x2a. A header with only 10 of its 64 bytes gives -1.
  const struct {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"test font with code 5", metrics_test::build_soft_font(metrics_test::TestFont{}), 5},
      {"leading bytes before the header", "\x1b" "E\x1b)s64W" + std::string(25, 'a') + "\x2a" + std::string(38, 'b'), 0x2a},
      {"no s at all", "hello world", -1},
      {"no W after the number", "\x1b)s64X" + std::string(64, '\0'), -1},
      {"header cut short", "\x1b)s64W" + std::string(10, '\0'), -1},
      {"empty", "", -1},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "F.USP", c.bytes);
    FILE* f = dos::open_file(dos_name(dir / "F.USP"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(typeface_of_file(f), c.code);
    // typeface_of_file leaves the file open, so the caller closes it. The same name is written
    // afresh in the next round.
    std::fclose(f);
  }
  // These codes agree with the shipped typeface file, where 5 is Times Roman, 3 is Courier and 4
  // is Helvetica.
  const struct {
    const char* file;
    int code;
  } real[] = {{"TR100RPN.USP", 5}, {"CO100RPN.USP", 3}, {"HV120RPN.USP", 4}};
  for (const auto& r : real) {
    SCOPED_TRACE(r.file);
    FILE* f = dos::open_file(dos_name(testing_support::test_data(r.file)), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(typeface_of_file(f), r.code);
    std::fclose(f);
  }
}

// The questions for one missing typeface, as the console shows them with the answers
// echoed.
std::string questions(const std::string& name, const std::string& face_answers,
                      const std::string& kern_answer, const std::string& family_part) {
  // The parameters face_answers and family_part may each hold several rounds of question, answer
  // and refusal, because a refused answer repeats only its own question and not the text around
  // it.
  return name + " is not in the ZUL.DAT typeface file.\n"
                "The facename of the font is the name that shows up in the\n"
                "Windows/PageMaker font selection menu.\n" +
         face_answers + "\nSome fonts should never be kerned. (e.g. Script)\nCan " + name +
         " be kerned? (y or n) (default: y): " + kern_answer + family_part;
}

// The answer carries its own newline as echoed. An empty string stands for input that ended at
// this question, where nothing is echoed.
std::string family_question(const std::string& answer) {
  return "\nEach font face belongs to one of the following families.\n"
         "Roman\nsWiss\nModern\nScript\nDecorative\n"
         "\nEnter the family of the font (R,W,M,S,D): " + answer;
}

std::string face_question(const std::string& name, const std::string& answer) {
  return "\nEnter the facename for " + name + ": " + answer;
}

struct DialogueCase {
  const char* what;
  // Each item holds a font name, a number and an abbreviation. With 2 the typeface code is read
  // from the font file; with 1 it comes from the abbreviation, so QQ12.FON needs no file on disk.
  std::vector<TypefaceCheckItem> items;
  std::string input;
  int result;
  std::string console;
  std::string appended;     // lines added to the file
  std::string named_face;   // face reported to the hook ("" = none)
};

TEST_F(TypefaceFileTest, CheckDialogueTable) {
  ScratchDir fonts;
  write_file(fonts / "TR100RPN.USP", metrics_test::build_soft_font(metrics_test::TestFont{}));
  metrics_test::TestFont odd;
  // Code 200 is not in the base file, so this font leads to questions, while TR100RPN.USP keeps
  // the default code 5, which is listed.
  odd.typeface = 200;
  write_file(fonts / "OD100RPN.USP", metrics_test::build_soft_font(odd));
  write_file(fonts / "BAD.USP", "no header in here");
  const std::string base = "5 1 \"Times Roman\" R\r\n";
  const std::string illegal = "Illegal font family type!  Try again.\n";
  const std::string quote = "A face name can't hold a double quote.  Try again.\n";
  const std::string unprintable = "A face name can hold only printable characters.  Try again.\n";

  // Only a lower-case n turns kerning off; N, y and an empty answer leave it on. An empty family
  // means R. A last answer without a newline is still taken and echoed with one, and byte 0x82 is
  // echoed as the UTF-8 pair C3 A9. Where input runs out the result is -1 and the file gets no
  // line.
  const DialogueCase cases[] = {
      {"known typeface asks nothing", {{"TR100RPN.USP", 2, ""}}, "", 1, "", "", ""},
      {"unrecognised header asks nothing", {{"BAD.USP", 2, ""}}, "Face\ny\nr\n", 1, "", "", ""},
      {"missing typeface named",
       {{"TR100RPN.USP", 2, ""}, {"OD100RPN.USP", 2, ""}},
       "Tamrix Sans\ny\nw\n",
       1,
       questions("OD100RPN.USP", face_question("OD100RPN.USP", "Tamrix Sans\n"), "y\n",
                 family_question("w\n")) +
           "adding 200 1 Tamrix Sans W to the .dat file\n",
       "200 1 \"Tamrix Sans\" W\r\n",
       "Tamrix Sans"},
      {"quote refused, lower-case n, empty family is roman",
       {{"OD100RPN.USP", 2, ""}},
       "Bad \"Name\"\nGood\nn\n\n",
       1,
       questions("OD100RPN.USP",
                 face_question("OD100RPN.USP", "Bad \"Name\"\n") + quote +
                     face_question("OD100RPN.USP", "Good\n"),
                 "n\n", family_question("\n")) +
           "adding 200 0 Good R to the .dat file\n",
       "200 0 \"Good\" R\r\n",
       "Good"},
      {"upper-case N still kernable, illegal family asked again",
       {{"OD100RPN.USP", 2, ""}},
       "Deco\nN\nx\nd\n",
       1,
       questions("OD100RPN.USP", face_question("OD100RPN.USP", "Deco\n"), "N\n",
                 family_question("x\n") + illegal + family_question("d\n")) +
           "adding 200 1 Deco D to the .dat file\n",
       "200 1 \"Deco\" D\r\n",
       "Deco"},
      {"translation font by its abbreviation",
       {{"QQ12.FON", 1, "QQ"}},
       "Queue\n\nm\n",
       1,
       questions("QQ12.FON", face_question("QQ12.FON", "Queue\n"), "\n", family_question("m\n")) +
           "adding 162 1 Queue M to the .dat file\n",
       "162 1 \"Queue\" M\r\n",
       "Queue"},
      {"input ends at the face name",
       {{"OD100RPN.USP", 2, ""}},
       "",
       -1,
       "OD100RPN.USP is not in the ZUL.DAT typeface file.\n"
       "The facename of the font is the name that shows up in the\n"
       "Windows/PageMaker font selection menu.\n" +
           face_question("OD100RPN.USP", ""),
       "",
       ""},
      {"input ends after refused quotes",
       {{"OD100RPN.USP", 2, ""}},
       "\"\n\"\"",
       -1,
       "OD100RPN.USP is not in the ZUL.DAT typeface file.\n"
       "The facename of the font is the name that shows up in the\n"
       "Windows/PageMaker font selection menu.\n" +
           face_question("OD100RPN.USP", "\"\n") + quote +
           face_question("OD100RPN.USP", "\"\"\n") + quote + face_question("OD100RPN.USP", ""),
       "",
       ""},
      {"control characters, escape sequences and code page letters refused",
       {{"OD100RPN.USP", 2, ""}},
       "\x1b[2JGone\nTab\there\nDel\x7f\nCaf\x82\nPlain Face\ny\nr\n",
       1,
       questions("OD100RPN.USP",
                 face_question("OD100RPN.USP", "\x1b[2JGone\n") + unprintable +
                     face_question("OD100RPN.USP", "Tab\there\n") + unprintable +
                     face_question("OD100RPN.USP", "Del\x7f\n") + unprintable +
                     face_question("OD100RPN.USP", "Caf\xC3\xA9\n") + unprintable +
                     face_question("OD100RPN.USP", "Plain Face\n"),
                 "y\n", family_question("r\n")) +
           "adding 200 1 Plain Face R to the .dat file\n",
       "200 1 \"Plain Face\" R\r\n",
       "Plain Face"},
      {"input ends after a refused name",
       {{"OD100RPN.USP", 2, ""}},
       "Bell\x07",
       -1,
       "OD100RPN.USP is not in the ZUL.DAT typeface file.\n"
       "The facename of the font is the name that shows up in the\n"
       "Windows/PageMaker font selection menu.\n" +
           face_question("OD100RPN.USP", "Bell\x07\n") + unprintable +
           face_question("OD100RPN.USP", ""),
       "",
       ""},
      {"input ends at the family after an illegal one",
       {{"OD100RPN.USP", 2, ""}},
       "Face\ny\nq\n",
       -1,
       questions("OD100RPN.USP", face_question("OD100RPN.USP", "Face\n"), "y\n",
                 family_question("q\n") + illegal + family_question("")),
       "",
       "Face"},
  };
  for (const DialogueCase& c : cases) {
    SCOPED_TRACE(c.what);
    use_file(base);
    std::string named;
    int result;
    std::string console_text;
    {
      // The console lives only in this block, so its text is copied out before the block ends and
      // the checks run without it.
      ScriptedConsole console(c.input);
      result = check_typefaces(c.items, dos_name(fonts.path()),
                               [&named](size_t, const std::string& face) { named = face; });
      console_text = console.text();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(console_text, c.console);
    EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), base + c.appended);
    // The face is reported as soon as it is accepted, before the family is known. That is why the
    // last row expects "Face" although nothing was appended.
    EXPECT_EQ(named, c.named_face);
    // Closing drops the answers kept for the run. After a row that ended with -1, code 200 could
    // otherwise count as known in the next row, and its questions would not be asked.
    close_typeface_file();
  }
}

// The end of the input gives the run an answer for the typeface asked and for every
// later missing one, asking nothing more; lookups find it until the file is closed, and
// the file itself is not changed.
TEST_F(TypefaceFileTest, AnswersTakenAtTheEndOfInputLastForTheRun) {
  ScratchDir fonts;
  for (int code : {200, 201}) {
    metrics_test::TestFont font;
    font.typeface = static_cast<uint8_t>(code);
    write_file(fonts / ("F" + std::to_string(code) + ".USP"), metrics_test::build_soft_font(font));
  }
  const std::string base = "5 1 \"Times Roman\" R\r\n";
  // The field face_200 is the face expected for code 200: the typed name if one was accepted
  // before the input ended, otherwise "Unknown".
  struct Case {
    const char* what;
    const char* input;
    const char* face_200;
  };
  const Case cases[] = {
      {"input ends at the face name", "", "Unknown"},
      {"input ends at the kerning question", "Half\n", "Half"},
      {"input ends at the family", "Half\ny\n", "Half"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use_file(base);
    std::string console_text;
    int result;
    {
      ScriptedConsole console(c.input);
      // MISSING.USP is not on disk. Before the input ends, a font that can't be opened stops the
      // check; after it, the font is passed over, and the two items behind it still get their
      // answers.
      result = check_typefaces({{"F200.USP", 2, ""}, {"MISSING.USP", 2, ""}, {"F201.USP", 2, ""},
                                {"QQ12.FON", 1, "QQ"}},
                               dos_name(fonts.path()));
      console_text = console.text();
    }
    EXPECT_EQ(result, -1);
    // Only the first font was asked about.
    EXPECT_EQ(console_text.find("F201.USP"), std::string::npos);
    EXPECT_EQ(console_text.find("QQ12.FON"), std::string::npos);
    EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), base);
    // 162 is the code of the abbreviation QQ, the last item in the list.
    for (int code : {200, 201, 162}) {
      SCOPED_TRACE(code);
      int kernable = -1, family = -1;
      std::string face;
      ASSERT_EQ(find_typeface(code, &kernable, &face, &family), 1);
      EXPECT_EQ(face, code == 200 ? c.face_200 : "Unknown");
      // Kerning is off even in the row that answered y: when the dialogue is cut short, only the
      // face name is kept, and kerning and family take fixed values.
      EXPECT_EQ(kernable, 0);
      EXPECT_EQ(family, kFamilyRoman);
    }
    int kernable = -1;
    std::string face;
    ASSERT_EQ(find_typeface(5, &kernable, &face, nullptr), 1);
    EXPECT_EQ(face, "Times Roman");
    EXPECT_EQ(find_typeface(202, nullptr, nullptr, nullptr), -1);
    close_typeface_file();
    // Opening the file again starts a new run, in which the answers are gone because they were not
    // written to it.
    use_file(base);
    EXPECT_EQ(find_typeface(200, nullptr, nullptr, nullptr), -1);
    close_typeface_file();
  }
}

// Two fonts of one missing typeface: the face named for the first is shown for the
// second as well, which nobody is asked about (typed in full, or cut by end of input).
TEST_F(TypefaceFileTest, FaceNamedForATypefaceIsShownForEveryFontOfIt) {
  ScratchDir fonts;
  metrics_test::TestFont font;
  font.typeface = 200;
  for (const char* name : {"XX.USP", "YY.USP"})
    write_file(fonts / name, metrics_test::build_soft_font(font));
  // The second input ends at the kerning question, after the face was accepted, so the name must
  // reach both fonts in that case too.
  for (const char* input : {"My Face\ny\nR\n", "My Face\n"}) {
    SCOPED_TRACE(input);
    use_file("5 1 \"Times Roman\" R\r\n");
    std::vector<std::string> shown(2);
    {
      ScriptedConsole console(input);
      // The hook's index is the font's position in the list passed in. The result is not compared,
      // as it differs between the two inputs.
      check_typefaces({{"XX.USP", 2, ""}, {"YY.USP", 2, ""}}, dos_name(fonts.path()),
                      [&](size_t index, const std::string& face) { shown.at(index) = face; });
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"My Face", "My Face"}));
    close_typeface_file();
  }
}

// A font that cannot be opened for the check is reported and ends the check at once,
// telling the run to stop; nothing is asked.
TEST_F(TypefaceFileTest, UnreadableFontStopsTheCheck) {
  use_file("5 1 \"Times Roman\" R\r\n");
  ScratchDir fonts;
  const std::string dir = dos_name(fonts.path());
  // No input is scripted, so a question asked by mistake would show up in the text compared below.
  ScriptedConsole console;
  EXPECT_EQ(check_typefaces({{"GONE.USP", 2, ""}}, dir), kTypefaceFontUnreadable);
  EXPECT_EQ(console.text(), "***\a Can't open font " + dir + "\\GONE.USP to check typeface. Exiting.\n");
}

}  // namespace

namespace {

// The user's own typeface file: where the shipped file may not be written, a typeface the
// user names goes to $XDG_DATA_HOME/zul/ZUL.DAT (made with its folders), which is read
// after the shipped file, in this run and the next; the shipped file keeps its bytes.
class UserTypefaceFileTest : public TypefaceFileTest {
 protected:
  void SetUp() override {
    // Whether the variable was set is remembered apart from its value, because TearDown has to
    // tell an empty variable from an unset one. The value is copied, since the pointer from getenv
    // may not outlive the setenv call.
    const char* before = getenv("XDG_DATA_HOME");
    had_before_ = before != nullptr;
    if (before) before_ = before;
    setenv("XDG_DATA_HOME", (data_ / "share").c_str(), 1);
  }
  void TearDown() override {
    // The files are closed first, while the variable still names the scratch folder, and the
    // environment is restored after that.
    TypefaceFileTest::TearDown();
    if (had_before_) setenv("XDG_DATA_HOME", before_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  // The shipped file, read-only as an installed copy's.
  void use_shipped(const std::string& bytes) {
    // The bytes are written before the write permission is taken away.
    write_file(dir_ / "ZUL.DAT", bytes);
    ASSERT_EQ(chmod((dir_ / "ZUL.DAT").c_str(), 0444), 0);
    ASSERT_TRUE(open_typeface_file(dos_name(dir_ / "ZUL.DAT")));
  }
  std::string user_file() { return read_file(data_ / "share/zul/ZUL.DAT"); }
  ScratchDir data_;
  bool had_before_ = false;
  std::string before_;
};

TEST_F(UserTypefaceFileTest, NamedTypefacesGoToTheUsersFileReadAfterTheShippedOne) {
  const std::string shipped = "5 1 \"Times Roman\" R\r\n12 0 \"Courier\" X\r\n";
  use_shipped(shipped);
  // The path stays empty until there is a user file; the first typeface added below creates it.
  EXPECT_EQ(user_typeface_file_path(), "");
  EXPECT_EQ(add_typeface(250, 0, "Quux", 'w'), 1);
  // Code 5 is already in the shipped file. The addition is accepted and written, but lookups go on
  // giving the shipped line.
  EXPECT_EQ(add_typeface(5, 0, "Other Times", 'D'), 1);
  EXPECT_EQ(add_typeface(12, 1, "Courier", 'M'), 1);
  EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), shipped);
  EXPECT_EQ(user_file(), "250 0 \"Quux\" W\r\n5 0 \"Other Times\" D\r\n12 1 \"Courier\" M\r\n");
  EXPECT_EQ(user_typeface_file_path(), dos_name(data_ / "share/zul/ZUL.DAT"));

  // In this run and in the next one (the files opened anew).
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The second round reads everything back from disk, because closing drops whatever was held in
    // memory.
    if (run == 1) {
      close_typeface_file();
      ASSERT_TRUE(open_typeface_file(dos_name(dir_ / "ZUL.DAT")));
    }
    int kernable = -1, family = -1;
    std::string face;
    EXPECT_EQ(find_typeface(250, &kernable, &face, &family), 1);
    EXPECT_EQ(face, "Quux");
    EXPECT_EQ(kernable, 0);
    EXPECT_EQ(family, kFamilySwiss);
    // The shipped line comes first.
    EXPECT_EQ(find_typeface(5, nullptr, &face, nullptr), 1);
    EXPECT_EQ(face, "Times Roman");
    // A malformed shipped line for the code still hides every later line for it.
    EXPECT_EQ(find_typeface(12, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(find_typeface(77, nullptr, nullptr, nullptr), -1);
  }
}

TEST_F(UserTypefaceFileTest, WritableShippedFileIsAppendedAsBefore) {
  write_file(dir_ / "ZUL.DAT", "5 1 \"Times Roman\" R\r\n");
  ASSERT_TRUE(open_typeface_file(dos_name(dir_ / "ZUL.DAT")));
  EXPECT_EQ(add_typeface(250, 1, "Quux", 'R'), 1);
  EXPECT_EQ(read_file(dir_ / "ZUL.DAT"), "5 1 \"Times Roman\" R\r\n250 1 \"Quux\" R\r\n");
  // Not even the user folder is made while the shipped file can be written.
  EXPECT_FALSE(testing_support::file_present(data_ / "share/zul"));
}

TEST_F(UserTypefaceFileTest, NoUserFolderKeepsTheAnswerForTheRunWithAWarning) {
  // A plain file with the folder's name keeps share/zul from being created, so neither typeface
  // file can take the entry.
  write_file(data_ / "share", "a file where the folder would be");
  use_shipped("5 1 \"Times Roman\" R\r\n");
  ScriptedConsole console;
  // The result is 1 as for a written entry, so a caller learns of the difference only from the
  // warning on the console.
  EXPECT_EQ(add_typeface(250, 1, "Quux", 'S'), 1);
  EXPECT_EQ(console.text(),
            "Warning: Can't write the typeface file ZUL.DAT; Quux is known to this run only.\n");
  std::string face;
  int family = 0;
  EXPECT_EQ(find_typeface(250, nullptr, &face, &family), 1);
  EXPECT_EQ(face, "Quux");
  EXPECT_EQ(family, kFamilyScript);
}

}  // namespace
