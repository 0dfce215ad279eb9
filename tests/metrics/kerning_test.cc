// Kerning tables: units, line reading, and the loader's choice of table, messages, log
// column and pairs.
#include "metrics/kerning.h"

#include <gtest/gtest.h>

#include "dos/files.h"
#include "metrics_fixtures.h"
#include "softfont/soft_font.h"
#include "test_support.h"

using metrics_test::dos_name;
using metrics_test::ScriptedConsole;
using testing_support::ScratchDir;
using testing_support::write_file;

namespace {

// Each row goes through kern_units_to_dots at its own point size. The -0.08 em row fixes that 'm'
// truncates without the added half: -3.33 gives -3, where adding 0.5 first would give -2. Units
// are case-sensitive, so 'M' is refused although 'm' is accepted.
TEST(KernUnits, ConversionTable) {
  const struct {
    double value;
    char unit;
    int point_size;
    bool ok;
    int dots;
  } cases[] = {
      {-0.25, 'm', 12, true, -12},  // -12.5 truncated toward zero
      {-0.5, 'p', 12, true, -1},    // -2.07 + 0.5 = -1.57
      {1, 'p', 10, true, 4},        // 4.14 + 0.5
      {1, 'c', 10, true, 118},      // 118.11 + 0.5
      {0.1, 'i', 10, true, 30},     // 30 + 0.5
      {-0.1, 'i', 10, true, -29},   // -30 + 0.5 = -29.5
      {-2.9, 'd', 10, true, -2},
      {-0.08, 'm', 10, true, -3},   // -3.33
      {1000, 'i', 10, true, 32767}, // held to the 16-bit range
      {-1000, 'i', 10, true, -32768},
      {1, 'q', 10, false, 0},
      {1, 'M', 10, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + c.unit);
    // For a refused unit only the return value is checked; what dots holds afterwards is left
    // open.
    int16_t dots = 0;
    EXPECT_EQ(kern_units_to_dots(c.value, c.unit, c.point_size, dots), c.ok);
    if (c.ok) {
      EXPECT_EQ(dots, c.dots);
    }
  }
}

TEST(KernLines, ReaderTable) {
  // The pair itself takes 11 characters, so the cut at 79 keeps it whole and drops only filler.
  // The line after it must still come back separately, which shows that the tail of a long line is
  // consumed and not returned as further lines.
  const std::string long_pair = "AV  A\\i-1dV" + std::string(200, 'x');
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"short lines skipped", "short\n\nAV  A\\i-1dV\n123456789\n", {"AV  A\\i-1dV"}},
      {"dos line ends", "AV  A\\i-1dV\r\nTo  T\\i-2do\r\n", {"AV  A\\i-1dV", "To  T\\i-2do"}},
      {"last line without line end", "AV  A\\i-1dV\nTo  T\\i-2do", {"AV  A\\i-1dV", "To  T\\i-2do"}},
      {"short last line without line end", "AV  A\\i-1dV\nshort", {"AV  A\\i-1dV"}},
      {"exactly ten characters", "AVA\\i-1.0dV\n", {"AVA\\i-1.0dV"}},
      {"long line cut to 79", long_pair + "\nTo  T\\i-2do\n",
       {long_pair.substr(0, 79), "To  T\\i-2do"}},
      {"empty file", "", {}},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "T.KRN", c.file);
    FILE* f = dos::open_file(dos_name(dir / "T.KRN"), "r");
    ASSERT_NE(f, nullptr);
    std::vector<std::string> got;
    // The loop stops at the first result other than 1, so the reader has to pass over short lines
    // inside one call. If it reported them, the first row would stop at "short" and give no lines.
    std::string line;
    while (read_kern_line(line, f) == 1) got.push_back(line);
    std::fclose(f);
    EXPECT_EQ(got, c.lines);
  }
}

struct LoadCase {
  const char* what;
  // With 1 only the font's own table is looked for; with 2 that table comes first and auto.krn is
  // the fallback.
  int kern_mode;
  int orientation;
  // Adds the sentence about the font being too small to the warning for a missing named table.
  bool command_line_mode;
  std::string own_table;    // contents of FONT.KRN ("" = none)
  std::string auto_table;   // contents of auto.krn ("" = none)
  std::string console;      // with {OWN} for the own table's path, {DIR} for the font dir
  std::string log;
  std::vector<KernPair> pairs;
};

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. `from` must not be empty, because an empty string matches at every position
// and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string many_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "AV  A\\i-" + std::to_string(i % 9 + 1) + "dV\r\n";
  return text;
}

TEST(KernLoader, Table) {
  // The number in the messages counts the pairs accepted so far, not lines of the file. Both AV
  // lines are accepted first, so each complaint after them says 2, although "KERN NO GOOD" is
  // about the fourth line.
  const std::string checked_lines =
      "AV    A\\i-0.25mV\r\n"        // -12 dots at 12 points
      "AV    A\\i-0.5pV\r\n"         // -1
      "AVA\\i-1dV\r\n"               // nine characters: skipped
      "TA    X\\i-1dA\r\n"           // KERN NO GOOD
      "To    T\\i-1qo\r\n"           // illegal unit
      "Ty    T\\i-2dx\r\n"           // last character differs
      "Tx    T\\iabcx\r\n"           // no number: skipped silently
      "no mark here\r\n"             // no \i
      "Ta    T\\i-3\r\n"             // no unit letter
      "Tu    T\\i+.5iu  trailing text ignored\r\n";  // +0.5 inch = 150.5 -> 150
  // The \i stands behind 102 characters, past the cut at 79, so the loader sees a line without a
  // mark. The message quotes exactly those 79 characters and says 0 because no pair has been
  // accepted yet.
  const std::string long_line = "AV" + std::string(100, ' ') + "A\\i-1dV";
  const std::string own = "Adding KERN information from {OWN}\n";

  const LoadCase cases[] = {
      {"named table: units and bad lines", 1, 0, false, checked_lines, "",
       own +
           "KERN NO GOOD at line 2\n"
           "***\a Illegal units in kern line: q\n"
           "Last character not equal to the first: 2\n"
           "***\a Invalid kern pair line: 2) no mark here.\n"
           "***\a Invalid kern pair line: 2) Ta    T\\i-3.\n",
       "  name",
       {{'A', 'V', -12}, {'A', 'V', -1}, {'T', 'u', 150}}},
      {"named mode without a table", 1, 0, false, "", "AV  A\\i-1dV\r\n",
       "Warning: Can't find {DIR}\\FONT.KRN for FONT.USP.\n"
       "Kerning information will not be included for this font.\n",
       "  off ", {}},
      {"named mode without a table, command line", 1, 0, true, "", "",
       "Warning: Can't find {DIR}\\FONT.KRN for FONT.USP.\n"
       "Kerning information will not be included for this font.\n"
       "Font is probably too small for meaningful kerning information\n",
       "  off ", {}},
      {"named mode, landscape, no table: silent", 1, 1, false, "", "", "", "", {}},
      {"automatic mode prefers the font's table", 2, 0, false, "To  T\\i-2do\r\n",
       "AV  A\\i-1dV\r\n", own, "  name", {{'T', 'o', -2}}},
      {"automatic mode falls back to auto.krn", 2, 0, false, "", "AV  A\\i-1dV\r\n",
       "Adding KERN information for FONT.USP from AUTO.KRN\n", "  AUTO", {{'A', 'V', -1}}},
      {"automatic mode, landscape: pairs without messages", 2, 1, false, "",
       "AV  A\\i-1dV\r\n", "", "", {{'A', 'V', -1}}},
      {"automatic mode without any table", 2, 0, false, "", "",
       "***\a Can't open auto kern file: auto.krn.\n", "", {}},
      {"long line cut, never overrun", 1, 0, false,
       long_line + "\r\nAV  A\\i-4dV" + std::string(150, 'z') + "\r\n",
       "", own + "***\a Invalid kern pair line: 0) " + long_line.substr(0, 79) + ".\n",
       "  name", {{'A', 'V', -4}}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string font_dir = dos_name(dir.path());
    if (!c.own_table.empty()) write_file(dir / "FONT.KRN", c.own_table);
    if (!c.auto_table.empty()) write_file(dir / "auto.krn", c.auto_table);
    KernSources sources;
    sources.font_dir = font_dir;
    sources.command_line_mode = c.command_line_mode;
    // An empty result means that the font has no table of its own, and this sends mode 2 on to
    // auto.krn. The lambda holds font_dir by reference, so the folder name has to outlive the load
    // call.
    sources.find_own_table = [&](const std::string& name) -> std::string {
      EXPECT_EQ(name, "FONT.USP");
      const std::string path = font_dir + "\\FONT.KRN";
      return dos::file_exists(path) ? path : "";
    };
    sources.find_auto_table = [&]() -> std::string {
      const std::string path = font_dir + "\\auto.krn";
      return dos::file_exists(path) ? path : "";
    };
    SoftFontHeader header;
    header.height = 200;  // 12 points
    header.orientation = static_cast<uint8_t>(c.orientation);
    KernPairs pairs{};
    // A start value that no row expects, so a row with an empty log column passes only if the
    // loader really sets the string.
    std::string log_text = "(not set)";
    int k;
    std::string console_text;
    {
      // The console is captured for the load call alone. Its text is copied out before the block
      // ends, and the checks below then report to the real console.
      ScriptedConsole console;
      k = load_kern_pairs(header, pairs, c.kern_mode, "FONT.USP", sources, &log_text);
      console_text = console.text();
    }
    std::string expected = replace_all(c.console, "{OWN}", font_dir + "\\FONT.KRN");
    expected = replace_all(expected, "{DIR}", font_dir);
    EXPECT_EQ(console_text, expected);
    EXPECT_EQ(log_text, c.log);
    // The result counts 4 for each pair, so three pairs give 12. This has to be an ASSERT: on a
    // wrong count the loop below would compare entries that were not filled.
    ASSERT_EQ(k, static_cast<int>(4 * c.pairs.size()));
    for (size_t i = 0; i < c.pairs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(pairs[i].first, c.pairs[i].first);
      EXPECT_EQ(pairs[i].second, c.pairs[i].second);
      EXPECT_EQ(pairs[i].adjustment, c.pairs[i].adjustment);
    }
  }
}

TEST(KernLoader, TableThatCannotBeOpened) {
  ScratchDir dir;
  KernSources sources;
  const std::string missing = dos_name(dir.path()) + "\\GONE.KRN";
  // The finder names a file that was not created, so the failure comes from opening the table and
  // not from looking for it. Even in automatic mode the loader then gives up with 0 pairs instead
  // of trying auto.krn.
  sources.find_own_table = [&](const std::string&) { return missing; };
  SoftFontHeader header;
  header.height = 200;
  KernPairs pairs{};
  std::string column = "(not set)";
  ScriptedConsole console;
  EXPECT_EQ(load_kern_pairs(header, pairs, 2, "FONT.USP", sources, &column), 0);
  EXPECT_EQ(console.text(), "Shouldn't happen:  Can't open " + missing + ".\n");
  EXPECT_EQ(column, "");  // no kern column
}

TEST(KernLoader, AtMost512Pairs) {
  // One below the limit, the limit itself, one above and well above: 511 lines give 2044, the
  // other three give 2048.
  for (int lines : {511, 512, 513, 600}) {
    SCOPED_TRACE(lines);
    ScratchDir dir;
    write_file(dir / "auto.krn", many_lines(lines));
    KernSources sources;
    const std::string path = dos_name(dir / "auto.krn");
    sources.find_auto_table = [&]() { return path; };
    SoftFontHeader header;
    header.height = 200;
    KernPairs pairs{};
    ScriptedConsole console;
    EXPECT_EQ(load_kern_pairs(header, pairs, 2, "FONT.USP", sources),
              4 * std::min(lines, 512));
    EXPECT_EQ(console.text(), "Adding KERN information for FONT.USP from AUTO.KRN\n");
    if (lines >= 512) {
      EXPECT_EQ(pairs[511].adjustment, -(511 % 9 + 1));
    }
  }
}

TEST(KernLoader, ShippedAutoKrnReadsCleanly) {
  const std::string path = dos_name(std::string(SOURCE_DIR) + "/data/AUTO.KRN");
  const std::string bytes = testing_support::read_file(std::string(SOURCE_DIR) + "/data/AUTO.KRN");
  size_t lines = 0;
  // Counts line ends, and the check on k below wants one pair for each of them. A blank, short or
  // malformed line in the shipped table therefore fails the test, even if the loader would skip it
  // silently.
  for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  ASSERT_GT(lines, 24u);
  KernSources sources;
  sources.find_auto_table = [&]() { return path; };
  SoftFontHeader header;
  header.height = 200;
  KernPairs pairs{};
  ScriptedConsole console;
  const int k = load_kern_pairs(header, pairs, 2, "FONT.USP", sources);
  EXPECT_EQ(console.text(), "Adding KERN information for FONT.USP from AUTO.KRN\n");
  EXPECT_EQ(k, static_cast<int>(4 * lines));
  bool has_av = false;
  for (int i = 0; i < k / 4; ++i) {
    // Each shipped pair has to move its letters closer at 12 points. An entry so small that it
    // truncates to 0 dots fails too.
    EXPECT_LT(pairs[i].adjustment, 0) << pairs[i].first << pairs[i].second;
    if (pairs[i].first == 'A' && pairs[i].second == 'V') has_av = true;
  }
  EXPECT_TRUE(has_av);
}

}  // namespace
