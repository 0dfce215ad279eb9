// pelvue: hand-made soft and translation-format fonts drawn byte for byte (half blocks,
// shared baseline, numbers, all codes, reduced scale for wide characters); every
// character of the real fonts read back from its picture equals its bitmap; the paged
// screen shows the same strips with a prompt after each page and stops on Esc or the
// end of input; unreadable files and faulty command lines end with a message.
#include "tools/pelvue/font_view.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/drives.h"
#include "dos/codepage.h"
#include "tests/softfont/pcl_builder.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/tmux_test.h"
#include "tests/tools/translation_fixture.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

// A scratch folder (see ScratchFolderTest) with a folder FONTS.
class Pelvue : public testing_support::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    testing_support::make_dirs(at("FONTS"));
  }
  // Runs pelvue on the scratch drive C:, or with host_paths on the drives the tests
  // themselves see (C: the host root), so that its view matches one drawn here.
  RunResult pelvue(const std::vector<std::string>& args, const std::string& input = "",
                   bool host_paths = false) {
    RunOptions options;
    options.cwd = root();
    options.env["DOSDRIVES"] = host_paths ? "" : "C=" + root();
    options.input = input;
    options.stdin_closed = input.empty();
    return testing_support::run_program(testing_support::product_program("pelvue"), args, options);
  }
};

pcl_test::Glyph glyph(int code, int width, int height, int top, std::vector<uint8_t> bitmap) {
  pcl_test::Glyph g = pcl_test::glyph(code, 0, top, width, height, (width + 1) * 4);
  g.bitmap = std::move(bitmap);
  return g;
}

// A: 3 x 4 above the baseline; B: 2 x 3 with two rows below it; a space; code 1 and
// code 200, shown only with -a.
std::string small_font() {
  return pcl_test::font({
      glyph(1, 1, 1, 1, {0x80}),
      glyph(32, 0, 0, 0, {}),
      glyph(65, 3, 4, 4, {0xA0, 0xE0, 0x80, 0x40}),   // #.#  ###  #..  .#.
      glyph(66, 2, 3, 1, {0xC0, 0x40, 0x80}),         // ##  .#  #.
      glyph(200, 2, 2, 0, {0xC0, 0x40}),              // ##  .#
  });
}

TEST_F(Pelvue, DrawsHandMadeSoftFontByteForByte) {
  write_file(at("FONTS/SMALL.USP"), small_font());
  const std::string head = "C:\\FONTS\\SMALL.USP: HP soft font \"TESTFONT\", 5 characters\n\n";
  struct Case {
    std::vector<std::string> options;
    std::string picture;
  } cases[] = {
      {{}, "█▄█\n▀▄  ▄▄\n    ▄▀\n"},
      {{"-n"}, "█▄█\n▀▄  ▄▄\n    ▄▀\n65  66\n"},
      {{"-a", "-N"}, "     █▄█\n▄    ▀▄  ▄▄\n         ▄▀ ▀█\n1 32 65  66 200\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"C:\\FONTS\\SMALL.USP"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult r = pelvue(args);
    EXPECT_EQ(r.status, 0) << c.picture;
    EXPECT_EQ(r.out, head + c.picture);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Pelvue, CharacterWiderThanTheScreenIsShownReduced) {
  // 100 columns of ink in two rows: half as many columns, both rows in one upper half.
  std::vector<uint8_t> rows(26, 0xFF);
  rows[12] = 0xF0;
  rows[25] = 0xF0;
  write_file(at("FONTS/WIDE.USP"), pcl_test::font({glyph(65, 100, 2, 2, rows)}));
  const RunResult r = pelvue({"C:\\FONTS\\WIDE.USP"});
  EXPECT_EQ(r.status, 0);
  std::string bar;
  for (int i = 0; i < 50; ++i) bar += "▀";
  EXPECT_EQ(r.out, "C:\\FONTS\\WIDE.USP: HP soft font \"TESTFONT\", 1 character, shown 1:2\n\n" +
                       bar + "\n");
}

TEST_F(Pelvue, DrawsTranslationFontByteForByte) {
  using translation_fixture::Glyph;
  for (int version : {1, 3}) {
    write_file(at("FONTS/TINY.FON"),
               translation_fixture::translation_font(
                   version, "Tiny", {Glyph{65, 3, 0, 2, {"#.", "##", ".#"}},
                                     Glyph{66, 2, 0, 1, {"#", "#", "#"}},
                                     Glyph{32, 3, 0, 0, {}}}));
    const RunResult r = pelvue({"C:\\FONTS\\TINY.FON", "-n"});
    EXPECT_EQ(r.status, 0) << version;
    EXPECT_EQ(r.out,
              "C:\\FONTS\\TINY.FON: translation font \"Tiny\", 3 characters\n\n"
              "█▄ ▄\n ▀ █\n65 66\n")
        << version;
  }
}

// ---- real fonts: the pictures read back -------------------------------------------------

struct Bitmap {
  int width = 0, height = 0, top = 0;
  std::vector<uint8_t> bits;
  bool ink(int r, int c) const {
    const int row_bytes = (width + 7) / 8;
    return bits[static_cast<size_t>(r * row_bytes + c / 8)] & (0x80 >> (c % 8));
  }
};

// The characters of a soft font without continuation blocks, parsed here from the escape
// stream: ESC * c <code> E, then ESC ( s <count> W with the 16-byte descriptor.
std::map<int, Bitmap> parse_soft_font(const std::string& f) {
  std::map<int, Bitmap> chars;
  int code = -1;
  for (size_t i = 0; i + 3 < f.size(); ++i) {
    if (f[i] != '\x1b') continue;
    size_t j = i + 3;
    long n = 0;
    while (j < f.size() && isdigit(static_cast<unsigned char>(f[j]))) n = n * 10 + (f[j++] - '0');
    if (f.compare(i + 1, 2, "*c") == 0 && j < f.size() && f[j] == 'E') {
      code = static_cast<int>(n);
    } else if (f.compare(i + 1, 2, "(s") == 0 && j < f.size() && f[j] == 'W' && code >= 0) {
      const std::string d = f.substr(j + 1, 16);
      auto be = [&](int at) { return static_cast<int16_t>((static_cast<uint8_t>(d[at]) << 8) | static_cast<uint8_t>(d[at + 1])); };
      Bitmap b;
      b.top = be(8);
      b.width = static_cast<uint16_t>(be(10));
      b.height = static_cast<uint16_t>(be(12));
      const std::string raster = f.substr(j + 17, static_cast<size_t>(n - 16));
      b.bits.assign(raster.begin(), raster.end());
      chars[code] = b;
      code = -1;
      i = j + static_cast<size_t>(n);
    }
  }
  return chars;
}

// The landscape copy of each test font, made by vexilo, shows as its portrait font does:
// every character turned back upright on the same baseline.
TEST(PelvueRealFonts, LandscapeCopyShowsAsItsPortraitFont) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    testing_support::copy_host_file(testing_support::test_data(name), dir / "F.USP");
    RunResult made = testing_support::run_on_drive_c(testing_support::product_program("vexilo"), dir.path(),
                                                     {"C:\\F.USP", "/q"});
    ASSERT_EQ(made.status, 0) << made.out;
    pelvue::ViewOptions options;
    options.numbers = true;
    options.all_codes = true;
    pelvue::FontView portrait, landscape;
    std::string error;
    ASSERT_EQ(pelvue::draw_font(dir / "F.USP", options, portrait, error), 0) << error;
    ASSERT_EQ(pelvue::draw_font(dir / "F.USL", options, landscape, error), 0) << error;
    ASSERT_GT(portrait.strips.size(), 1u);
    EXPECT_EQ(landscape.strips, portrait.strips);
    std::string heading = portrait.heading;
    heading.replace(heading.find("F.USP"), 5, "F.USL");
    heading.insert(heading.find("\", ") + 3, "landscape, ");
    EXPECT_EQ(landscape.heading, heading);
  }
}

TEST(PelvueRealFonts, EveryPictureEqualsItsBitmap) {
  for (const char* name : {"TR100RPN.USP", "TR100BPN.USP", "CO100RPN.USP", "HV120RPN.USP", "4X6.SFP"}) {
    SCOPED_TRACE(name);
    const std::map<int, Bitmap> chars = parse_soft_font(testing_support::read_file(testing_support::test_data(name)));
    ASSERT_FALSE(chars.empty());
    pelvue::ViewOptions options;
    options.numbers = true;
    options.all_codes = true;
    pelvue::FontView view;
    std::string error;
    ASSERT_EQ(pelvue::draw_font(testing_support::test_data(name), options, view, error), 0) << error;
    const int k = view.scale;
    int top = -100000;
    for (const auto& [code, b] : chars)
      if (b.width > 0 && b.height > 0) top = std::max(top, b.top);
    size_t shown = 0;
    for (const std::vector<std::string>& strip : view.strips) {
      ASSERT_GE(strip.size(), 2u);
      const size_t lines = strip.size() - 1;
      // Each number on the last line starts its character's block.
      std::vector<uint8_t> expect(lines * pelvue::kStripColumns, 0);
      const std::string& labels = strip.back();
      for (size_t x = 0; x < labels.size();) {
        if (labels[x] == ' ') { ++x; continue; }
        size_t end = labels.find(' ', x);
        if (end == std::string::npos) end = labels.size();
        const int code = std::stoi(labels.substr(x, end - x));
        ASSERT_EQ(chars.count(code), 1u) << code;
        const Bitmap& b = chars.at(code);
        ++shown;
        for (int r = 0; r < b.height; ++r) {
          for (int c = 0; c < b.width; ++c) {
            if (!b.ink(r, c)) continue;
            const int row = top - b.top + r;
            ASSERT_GE(row, 0);
            const size_t line = static_cast<size_t>(row / (2 * k));
            ASSERT_LT(line, lines) << code;
            expect[line * pelvue::kStripColumns + x + static_cast<size_t>(c / k)] |= (row % (2 * k)) < k ? 1 : 2;
          }
        }
        x = end;
      }
      for (size_t line = 0; line < lines; ++line) {
        std::string text;
        for (int column = 0; column < pelvue::kStripColumns; ++column) {
          const uint8_t v = expect[line * pelvue::kStripColumns + static_cast<size_t>(column)];
          text += v == 3 ? '\xdb' : v == 1 ? '\xdf' : v == 2 ? '\xdc' : ' ';
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        EXPECT_EQ(strip[line], text) << "line " << line << " of the strip labelled " << labels;
      }
    }
    EXPECT_EQ(shown, chars.size());
    EXPECT_NE(view.heading.find(", " + std::to_string(chars.size()) + " characters"), std::string::npos) << view.heading;
  }
}

TEST_F(Pelvue, ProgramWritesTheViewAsUtf8) {
  testing_support::copy_host_file(testing_support::test_data("CO100RPN.USP"), at("FONTS/CO100RPN.USP"));
  pelvue::ViewOptions options;
  options.numbers = true;
  pelvue::FontView view;
  std::string error;
  // The program takes a host path through its drive, and names the font by that DOS path.
  ASSERT_EQ(pelvue::draw_font(dos::argument_path(at("FONTS/CO100RPN.USP")), options, view, error), 0);
  const RunResult r = pelvue({at("FONTS/CO100RPN.USP"), "-n"}, "", true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, dos::cp437_to_utf8(pelvue::listing_text(view)));
  EXPECT_GT(view.strips.size(), 3u);
}

// ---- the paged screen -------------------------------------------------------------------

std::string page_text(const pelvue::FontView& view, size_t from, size_t to) {
  std::string text = "\x1b[H\x1b[2J" + view.heading + "\n";
  for (size_t i = from; i < to; ++i) {
    if (i > from) text += "\n";
    for (const std::string& line : view.strips[i]) text += line + "\n";
  }
  return text;
}

TEST_F(Pelvue, FullScreenPagesWaitForAKeyAndStopOnEscOrEndOfInput) {
  testing_support::copy_host_file(testing_support::test_data("4X6.SFP"), at("FONTS/4X6.SFP"));
  pelvue::ViewOptions options;
  options.numbers = true;
  options.all_codes = true;
  pelvue::FontView view;
  std::string error;
  ASSERT_EQ(pelvue::draw_font(dos::argument_path(at("FONTS/4X6.SFP")), options, view, error), 0);
  // Strips of three picture lines and a number line: four to a page of 22 lines.
  ASSERT_EQ(view.strips[0].size(), 4u);
  const std::vector<size_t> starts = pelvue::page_starts(view);
  ASSERT_GE(starts.size(), 3u);
  ASSERT_EQ(starts[1], 4u);
  const size_t pages = starts.size();
  auto page = [&](size_t p) {
    const size_t to = p + 1 < pages ? starts[p + 1] : view.strips.size();
    std::string prompt = "Page " + std::to_string(p + 1) + " of " + std::to_string(pages) + ".  " +
                         (p + 1 < pages ? "Strike a key for the next page, Esc to stop." : "Strike a key to return.");
    return dos::cp437_to_utf8(page_text(view, starts[p], to)) + prompt;
  };
  std::string all;
  for (size_t p = 0; p < pages; ++p) all += page(p);
  const std::string clear = "\x1b[H\x1b[2J";
  struct Case {
    std::string input;
    std::string expected;
  } cases[] = {
      {std::string(pages, ' '), all + clear},
      {" \x1b", page(0) + page(1) + clear},
      {"", page(0) + clear},
  };
  for (const Case& c : cases) {
    const RunResult r = pelvue({at("FONTS/4X6.SFP"), "-n", "-a", "-zap"}, c.input, true);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.expected) << "input of " << c.input.size() << " keys";
  }
}

// ---- on a real terminal -----------------------------------------------------------------

// pelvue inside a detached tmux session of 80 x 25 (a server of its own, ended with the
// test), keys sent to it and the pane's text read back.
class PelvueTerminal : public testing_support::TmuxTest {
 protected:
  PelvueTerminal() : TmuxTest("pv") {}
};

TEST_F(PelvueTerminal, PagesOnTheTerminalAndGivesItBack) {
  // The font lies in a short scratch folder so that the heading, which names its path, fits
  // on one line wherever the project is checked out.
  testing_support::ScratchDir dir;
  const std::string font = dir / "4X6.SFP";
  testing_support::copy_host_file(testing_support::test_data("4X6.SFP"), font);
  pelvue::ViewOptions options;
  options.numbers = true;
  options.all_codes = true;
  pelvue::FontView view;
  std::string error;
  ASSERT_EQ(pelvue::draw_font(dos::argument_path(font), options, view, error), 0);
  const std::vector<size_t> starts = pelvue::page_starts(view);
  ASSERT_EQ(starts.size(), 3u);
  const std::string command = "LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + testing_support::product_program("pelvue") +
                              "' '" + font + "' -n -a -zap; echo \"status $?\"; stty -a; echo 'end of modes'; sleep 60";
  ASSERT_EQ(tmux({"-u", "new-session", "-d", "-s", "pv", "-x", "80", "-y", "25", "/bin/sh", "-c", command}).status, 0);
  ASSERT_TRUE(wait_for("Page 1 of 3."));
  // The first page as drawn: heading, strips, the prompt.
  std::vector<std::string> expected = {dos::cp437_to_utf8(view.heading)};
  for (size_t i = starts[0]; i < starts[1]; ++i) {
    if (i > starts[0]) expected.push_back("");
    for (const std::string& line : view.strips[i]) expected.push_back(dos::cp437_to_utf8(line));
  }
  expected.push_back("Page 1 of 3.  Strike a key for the next page, Esc to stop.");
  EXPECT_EQ(capture(), expected);
  tmux({"send-keys", "-t", "pv", "x"});
  ASSERT_TRUE(wait_for("Page 2 of 3."));
  EXPECT_EQ(capture()[0], dos::cp437_to_utf8(view.heading)) << "each page on a cleared screen";
  tmux({"send-keys", "-t", "pv", "Escape"});
  ASSERT_TRUE(wait_for("status 0"));
  const std::vector<std::string> after = capture();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0], "status 0") << "the screen is cleared for the caller";
  const std::string modes = modes_after();
  EXPECT_NE(modes.find(" icanon "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
}

// Full screen, a font pelvue cannot read leaves its message up until a key, which the
// caller (the setup menu) would otherwise wipe at once by redrawing its screen.
TEST_F(PelvueTerminal, AFontItCannotReadIsReportedUntilAKey) {
  testing_support::ScratchDir dir;
  const std::string font = dir / "BAD.FON";
  write_file(font, "Translation" + std::string(19, ' ') + "\x03");
  const std::string command = "'" + testing_support::product_program("pelvue") + "' '" + font +
                              "' -zap; echo \"status $?\"; sleep 60";
  ASSERT_EQ(tmux({"-u", "new-session", "-d", "-s", "pv", "-x", "80", "-y", "25", "/bin/sh", "-c", command}).status, 0);
  ASSERT_TRUE(wait_for("Strike a key to return."));
  std::vector<std::string> screen = capture();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.back(), "Strike a key to return.");
  for (const std::string& line : screen) EXPECT_EQ(line.find("status"), std::string::npos) << line;
  tmux({"send-keys", "-t", "pv", "x"});
  ASSERT_TRUE(wait_for("status 1"));
}

// ---- failures ---------------------------------------------------------------------------

TEST_F(Pelvue, RefusesWhatItCannotShow) {
  write_file(at("FONTS/NOTES.TXT"), "these are not characters\r\n");
  write_file(at("FONTS/BAD.FON"), "Translation" + std::string(19, ' ') + "\x03");
  const std::string header_only = small_font();
  write_file(at("FONTS/HEADER.USP"), header_only.substr(0, header_only.find("\x1b*c")));
  const std::string usage =
      "usage: pelvue <font> [-n] [-a] [-zap]\n"
      "  shows the characters of an HP soft font or a translation-format font\n"
      "  -n    the code of each character under its picture\n"
      "  -a    every character, not only the printable ones\n"
      "  -zap  page by page on a cleared screen, a key after each page\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"C:\\FONTS\\GONE.USP"}, 1, "pelvue: can't open C:\\FONTS\\GONE.USP\n"},
      {{"C:\\FONTS\\NOTES.TXT", "-a"}, 1,
       "pelvue: C:\\FONTS\\NOTES.TXT is neither a soft font nor a translation font\n"},
      {{"C:\\FONTS\\HEADER.USP"}, 1, "pelvue: C:\\FONTS\\HEADER.USP is not a soft font with characters\n"},
      {{"C:\\FONTS\\BAD.FON"}, 1,
       "Error:  Bad translation font file 'C:\\FONTS\\BAD.FON'.\n"
       "pelvue: can't read the translation font C:\\FONTS\\BAD.FON\n"},
      {{"C:\\FONTS\\BAD.FON", "-zap"}, 1,
       "Error:  Bad translation font file 'C:\\FONTS\\BAD.FON'.\n"
       "pelvue: can't read the translation font C:\\FONTS\\BAD.FON\n"
       "Strike a key to return."},
      {{"C:\\FONTS\\GONE.USP", "-ZAP"}, 1, "pelvue: can't open C:\\FONTS\\GONE.USP\nStrike a key to return."},
      {{}, 2, usage},
      {{"C:\\FONTS\\A.USP", "-x"}, 2, "pelvue: unknown option -x\n" + usage},
      {{"C:\\FONTS\\A.USP", "C:\\FONTS\\B.USP"}, 2, "pelvue: one font at a time (C:\\FONTS\\B.USP)\n" + usage},
  };
  for (const Case& c : cases) {
    for (const char* input : {"", "x"}) {  // at the end of input, or a key waiting
      const RunResult r = pelvue(c.args, input);
      EXPECT_EQ(r.status, c.status) << c.out;
      EXPECT_EQ(r.out, c.out);
    }
  }
}

TEST_F(Pelvue, CharacterCutShortIsLeftOutAndTheRestShown) {
  std::string f = small_font();
  // The last character (code 200) loses its last bitmap byte.
  f.pop_back();
  write_file(at("FONTS/CUT.USP"), f);
  const RunResult r = pelvue({"C:\\FONTS\\CUT.USP", "-a", "-n"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n1 32 65  66\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("200"), std::string::npos) << r.out;
}

// Character 65 marked compressed (class 2), with its block whole or as short as a
// compressed bitmap may be, or uncompressed with its block 1 byte short of its bitmap:
// it is left out, and the view is the one of the font without it, the count aside.
TEST_F(Pelvue, CharacterNotReadableFromItsBlockIsLeftOut) {
  const std::string font = small_font();
  const size_t block = font.find("\x1b*c65E\x1b(s20W") + 6;  // 4 bitmap bytes
  const size_t bits = block + 6 + 16;
  std::string compressed = font;
  compressed[block + 6 + 3] = '\x02';
  const std::string cases[] = {
      compressed,
      compressed.substr(0, block) + "\x1b(s18W" + compressed.substr(block + 6, 16 + 2) + compressed.substr(bits + 4),
      font.substr(0, block) + "\x1b(s19W" + font.substr(block + 6, 16 + 3) + font.substr(bits + 4),
  };
  write_file(at("FONTS/NO65.USP"), pcl_test::font({
                                       glyph(1, 1, 1, 1, {0x80}),
                                       glyph(32, 0, 0, 0, {}),
                                       glyph(66, 2, 3, 1, {0xC0, 0x40, 0x80}),
                                       glyph(200, 2, 2, 0, {0xC0, 0x40}),
                                   }));
  RunResult without = pelvue({"C:\\FONTS\\NO65.USP", "-a", "-n"});
  ASSERT_EQ(without.status, 0);
  const std::string head = "C:\\FONTS\\NO65.USP: HP soft font \"TESTFONT\", 4 characters\n";
  ASSERT_EQ(without.out.substr(0, head.size()), head);
  const std::string pictures = without.out.substr(head.size());
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    write_file(at("FONTS/X.USP"), cases[i]);
    const RunResult r = pelvue({"C:\\FONTS\\X.USP", "-a", "-n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "C:\\FONTS\\X.USP: HP soft font \"TESTFONT\", 5 characters\n" + pictures);
  }
}

TEST_F(Pelvue, DamagedFontsEndWithAStatusNeverACrash) {
  const std::string font = testing_support::read_file(testing_support::test_data("TR100RPN.USP"));
  const std::string translation = translation_fixture::translation_font(
      1, "Tiny", {translation_fixture::Glyph{65, 3, 0, 2, {"#.", "##", ".#"}},
                  translation_fixture::Glyph{66, 2, 0, 1, {"#", "#", "#"}}});
  std::vector<std::pair<std::string, std::string>> damaged;
  for (size_t cut : {size_t{0}, size_t{3}, size_t{40}, size_t{70}, size_t{71}, size_t{100}, font.size() / 2,
                     font.size() - 1})
    damaged.push_back({"font cut at " + std::to_string(cut), font.substr(0, cut)});
  for (size_t cut : {size_t{31}, size_t{45}, translation.size() - 1})
    damaged.push_back({"translation font cut at " + std::to_string(cut), translation.substr(0, cut)});
  // Character sizes made huge: the bitmaps they claim are not in the file.
  for (size_t at : {size_t{0x58}, size_t{0x5a}, size_t{0x5c}}) {
    std::string f = font;
    f[at] = '\x7f';
    f[at + 1] = '\xff';
    damaged.push_back({"descriptor byte " + std::to_string(at) + " made large", f});
  }
  for (const auto& [name, bytes] : damaged) {
    write_file(at("FONTS/DAMAGED.USP"), bytes);
    const RunResult r = pelvue({"C:\\FONTS\\DAMAGED.USP", "-a", "-n"});
    EXPECT_TRUE(r.status == 0 || r.status == 1) << name << ": status " << r.status;
    if (r.status == 1) {
      EXPECT_NE(r.out.find("pelvue: "), std::string::npos) << name;
    }
  }
}

TEST_F(Pelvue, ControlCharactersOfTheFontNameAreNotSentToTheTerminal) {
  pcl_test::Descriptor d;
  d.font_name = "EVIL\x1b]0;x\x07";
  write_file(at("FONTS/EVIL.USP"), pcl_test::font({glyph(65, 1, 1, 1, {0x80})}, d));
  const RunResult r = pelvue({"C:\\FONTS\\EVIL.USP"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "C:\\FONTS\\EVIL.USP: HP soft font \"EVIL?]0;x?\", 1 character\n\n▀\n");
}

}  // namespace
