// The PFM writer: every test font in both layouts read back field by field from the
// Windows PFM layout, the cases at the edges of the measurements, the console questions
// for a missing typeface, failures of the file, and the log columns.
#include "metrics/pfm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "dos/files.h"
#include "installer/pfm_file.h"
#include "metrics/typeface_file.h"
#include "metrics_fixtures.h"
#include "pfm_reader.h"
#include "softfont/soft_font.h"
#include "test_support.h"

using metrics_test::dos_name;
using metrics_test::ReadPair;
using metrics_test::ReadPfm;
using metrics_test::ScriptedConsole;
using metrics_test::TestChar;
using metrics_test::TestFont;
using testing_support::read_file;
using testing_support::ScratchDir;
using testing_support::write_file;
namespace etm = metrics_test;

namespace {

// What the measurements of a font must give, worked out from its characters here.
struct FontFacts {
  // Point size rounded to the nearest whole point; it is also the size that em-based kerning is
  // worked out with.
  int point_size = 0;
  int first = 0, last = 0;
  std::vector<int> widths;  // last - first + 2 entries
  // Both leave out the space and absent characters. `widest` is the divisor of the PostScript
  // scale.
  int average = 0, widest = 0;
  int cap_height = 0, x_height = 0;
  int underline_offset = 0, underline_width = 0;
  int strike_offset = 0, strike_width = 0;
};

// Works the expected measurements out from the header and the character descriptors alone, without
// calling the PFM builder, so that the two can disagree. Dimensions come out in whole dots; the
// descriptors hold advances in quarter dots, hence the divisions by 4.
FontFacts facts_of(FILE* font, const SoftFontHeader& h) {
  FontFacts f;
  // The height is in quarter dots at 300 per inch, with the extension counting 1/256 of one.
  // Height 200 is 50 dots, a sixth of an inch: 200 * 3 / 50 gives 12 points. The added 0.5 turns
  // truncation into rounding.
  f.point_size = static_cast<int>((h.height + h.height_extended / 256.0) * 3 / 50 + 0.5);
  // The range starts at the lowest code present up to 32, and at 32 if there is none. A font whose
  // lowest character is 33 therefore still describes a space.
  f.first = 32;
  for (int c = 0; c <= 32; ++c) {
    if (h.char_pos[c]) {
      f.first = c;
      break;
    }
  }
  f.last = 32;
  for (int c = 255; c >= 32; --c) {
    if (h.char_pos[c]) {
      f.last = c;
      break;
    }
  }
  // A range of fewer than 111 codes is stretched to 255. Codes 32 to 126 are 95, so last becomes
  // 255; 0 to 255 are 256 and stay as they are.
  if (f.last - f.first + 1 < 111) f.last = 255;
  CharDescriptor cd;
  long sum = 0;
  int count = 0;
  for (int c = f.first; c <= f.last; ++c) {
    int w = 0;
    // The space takes its width from the pitch even when the font has a character 32, and it stays
    // out of the sum, the count and the widest advance.
    if (c == 32) {
      w = h.pitch / 4;
    } else if (read_char_descriptor(font, c, h, cd) != 0) {
      w = cd.delta_x / 4;
      sum += w;
      ++count;
      f.widest = std::max(f.widest, w);
    }
    // Absent codes get an entry of 0, because the table is indexed by code minus first and a gap
    // would shift the widths behind it.
    f.widths.push_back(w);
  }
  // One entry more than there are codes, again pitch / 4. For 32 to 255 this makes 224 + 1 = 225
  // entries.
  f.widths.push_back(h.pitch / 4);
  f.average = count ? static_cast<int>(sum / count) : 0;
  // Without an H, three quarters of the cell height stand in, with the quarter truncated first: 50
  // - 12 = 38.
  f.cap_height = read_char_descriptor(font, 'H', h, cd) ? cd.char_height : h.cell_height - h.cell_height / 4;
  if (read_char_descriptor(font, 'x', h, cd)) {
    f.x_height = h.orientation != 0 ? -cd.char_height : cd.char_height;
  } else {
    f.x_height = f.cap_height * 2 / 3;
    if (h.orientation == 1) f.x_height = -f.x_height;
  }
  // The bars as they print: top above the baseline and thickness, read from the turned
  // bitmap in a landscape font. The underline's offset is measured down from the baseline.
  const bool landscape = h.orientation == 1;
  // In the edge-case font the underscore's top is at -5 and it is 3 dots high, so the portrait
  // values are offset 5 and width 3. A font without the character keeps 0 for both; the same goes
  // for the hyphen below.
  if (read_char_descriptor(font, '_', h, cd)) {
    f.underline_offset = landscape ? cd.left_offset : -cd.top_offset;
    f.underline_width = landscape ? cd.char_width : cd.char_height;
  }
  if (read_char_descriptor(font, '-', h, cd)) {
    f.strike_offset = landscape ? -cd.left_offset : cd.top_offset;
    f.strike_width = landscape ? cd.char_width : cd.char_height;
  }
  return f;
}

// Maps the soft font's stroke weight to the Windows weight. Two steps share a value (3 and 4 give
// 700, 5 and 6 give 800), and anything outside 0 to 7, negative weights included, falls back to
// 400.
int expected_weight(int stroke) {
  static const int table[] = {400, 500, 600, 700, 700, 800, 800, 900};
  return stroke >= 0 && stroke <= 7 ? table[stroke] : 400;
}

// The pairs a table gives a font of `point_size` points: "XY...X\i<v>mY" lines in ems.
std::vector<ReadPair> em_pairs_of(const std::string& table, int point_size) {
  std::vector<ReadPair> pairs;
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find("\r\n", at);
    // A last line without a line end runs to the end of the table.
    if (end == std::string::npos) end = table.size();
    const std::string line = table.substr(at, end - at);
    // Moves on before the length test below; otherwise a skipped short line would be found again
    // without end.
    at = end + 2;
    if (line.size() < 10) continue;
    // Starts behind the two pair letters. The number after the mark is read up to its unit letter,
    // and that letter is not checked, so the table must use ems throughout. At 12 points -0.25
    // gives -12.5 dots, truncated to -12.
    const size_t mark = line.find("\\i", 2);
    const double v = std::stod(line.substr(mark + 2));
    // The casts to uint8_t keep codes above 127 positive where char is signed, as the reader's int
    // fields expect.
    pairs.push_back({static_cast<uint8_t>(line[0]), static_cast<uint8_t>(line[1]),
                     static_cast<int>(v * point_size * 300 / 72)});
  }
  return pairs;
}

// Everything the run's PFM step needs: a scratch drive with the shipped typeface file and
// general kerning table, the font, and captured console and log.
class PfmRun {
 public:
  // Opening the typeface file hands back no handle, so the open file is state shared beyond this
  // object. The tests keep one PfmRun alive at a time, and the destructor closes the file for the
  // next.
  PfmRun() {
    testing_support::copy_host_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT", dir_ / "ZUL.DAT");
    testing_support::copy_host_file(std::string(SOURCE_DIR) + "/data/AUTO.KRN", dir_ / "AUTO.KRN");
    EXPECT_TRUE(open_typeface_file(dos_name(dir_ / "ZUL.DAT")));
  }
  ~PfmRun() {
    close_typeface_file();
    // Runs before the members are destroyed, so the font is closed before its scratch folder goes.
    if (font_) std::fclose(font_);
  }

  // Opens the font (bytes) and reads its header.
  void load(const std::string& bytes) {
    // A test may load a second font into the same run; the earlier handle is closed before
    // FONT.USP is written anew.
    if (font_) std::fclose(font_);
    write_file(dir_ / "FONT.USP", bytes);
    font_ = dos::open_file(dos_name(dir_ / "FONT.USP"), "rb");
    // A failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_NE(font_, nullptr);
    ASSERT_GT(read_soft_font_header(font_, header, SoftFontRules::installer), 0);
  }

  // Writes the PFM; the console answers are `input`, or come from `source` when given.
  int write(int printer_type, int kern_mode, const std::string& input = "",
            FILE* source = nullptr) {
    installer::PfmOptions options;
    options.printer_type = printer_type;
    options.kern_mode = kern_mode;
    const std::string dir = dos_name(dir_.path());
    options.kern.font_dir = dir;
    // The folder is captured by value, so the finders don't depend on this function's locals. The
    // own table is offered only if FONT.KRN exists, which a test arranges by writing it before the
    // call.
    options.kern.find_own_table = [dir](const std::string&) {
      return dos::file_exists(dir + "\\FONT.KRN") ? dir + "\\FONT.KRN" : std::string();
    };
    // The path is handed over without looking for the file. A test that deletes AUTO.KRN thus
    // reaches the loader's failed open and not the case of no table found.
    options.kern.find_auto_table = [dir]() { return dir + "\\AUTO.KRN"; };
    // Starts from an empty result, so nothing of an earlier write in the same run can satisfy a
    // check.
    made = installer::PfmMade{};
    bool result;
    {
      ScriptedConsole console(input);
      // Has to follow the ScriptedConsole, whose own input it replaces. The output is still
      // captured.
      if (source) dos::set_console_source(source);
      result = installer::make_pfm_file(font_, header, pfm_path(), "FONT.USP", options, made);
      console_text = console.text();
    }
    // The log row's face, size and style and kern columns of a portrait font.
    log_text.clear();
    // A failed write and a landscape font leave log_text empty.
    if (result && header.orientation != 1) {
      char columns[64];
      // The face is padded or cut to 13 characters. The size takes at least three columns and
      // always a leading space, so 12 prints as " 12" and 102 as " 102", one column wider.
      std::snprintf(columns, sizeof columns, "  %-13.13s% 3d%c", made.pfm.face.c_str(),
                    made.pfm.point_size, made.pfm.style);
      log_text = columns + made.kern_column;
    }
    // Read after failures too: bytes shows what is on disk, which is how the tests see that an old
    // PFM survived.
    bytes = read_file(dir_ / "FONT.PFM");
    return result ? 1 : 0;
  }

  std::string pfm_path() const { return dos_name(dir_ / "FONT.PFM"); }
  FontFacts facts() { return facts_of(font_, header); }

  ScratchDir dir_;
  // Owned by the run: opened by load, closed by the next load or by the destructor.
  FILE* font_ = nullptr;
  SoftFontHeader header;
  installer::PfmMade made;
  std::string console_text, log_text, bytes;
};

// Checks a PCL-layout file against the font's header and measurements.
void check_pcl_values(const ReadPfm& p, const SoftFontHeader& h, const FontFacts& f,
                      const std::string& face, int family, const std::vector<ReadPair>& pairs) {
  EXPECT_EQ(p.dfVersion, 0x0100);
  EXPECT_EQ(p.dfType, 0x0080);
  EXPECT_EQ(p.dfPoints, f.point_size);
  EXPECT_EQ(p.dfVertRes, 300);
  EXPECT_EQ(p.dfHorizRes, 300);
  EXPECT_EQ(p.dfAscent, h.baseline);
  EXPECT_EQ(p.dfInternalLeading, 0);
  EXPECT_EQ(p.dfExternalLeading, 0);
  EXPECT_EQ(p.dfItalic, h.style);
  EXPECT_EQ(p.dfUnderline, 0);
  EXPECT_EQ(p.dfStrikeOut, 0);
  EXPECT_EQ(p.dfWeight, expected_weight(h.stroke_weight));
  EXPECT_EQ(p.dfCharSet, 0);
  if (h.spacing == 1) {
    EXPECT_EQ(p.dfPixWidth, 0);
  } else {
    // Whole dots of the pitch plus its extension, truncated. Pitch 121 with extension 200 is 30 +
    // 0.195, so 30; the extension is below a quarter dot and cannot raise the result.
    EXPECT_EQ(p.dfPixWidth, static_cast<int>(h.pitch / 4 + h.pitch_extended / 1024.0));
  }
  EXPECT_EQ(p.dfPixHeight, f.point_size * 300 / 72);
  // The family sits in the high bits and the lowest bit marks proportional spacing: a family of 16
  // reads 17 when proportional and 16 when fixed.
  EXPECT_EQ(p.dfPitchAndFamily, family | (h.spacing == 1 ? 1 : 0));
  EXPECT_EQ(p.dfAvgWidth, f.average);
  EXPECT_EQ(p.dfMaxWidth, f.widest);
  EXPECT_EQ(p.dfFirstChar, f.first);
  EXPECT_EQ(p.dfLastChar, f.last);
  // Default and break character are stored relative to the first code. With a range of 32 to 255
  // they are 127 - 32 = 95 and 0; with 0 to 255 they are 127 and 32.
  EXPECT_EQ(p.dfDefaultChar, f.first < 127 ? std::min(127, f.last) - f.first : 0);
  EXPECT_EQ(p.dfBreakChar, f.first <= 32 ? 32 - f.first : 0);
  EXPECT_EQ(p.dfWidthBytes, 0);
  EXPECT_EQ(p.dfBitsPointer, 0u);
  EXPECT_EQ(p.dfBitsOffset, 0u);
  EXPECT_EQ(p.face, face);
  EXPECT_EQ(p.device, "PCL / HP LaserJet");
  if (h.spacing == 1) {
    EXPECT_EQ(std::vector<int>(p.widths.begin(), p.widths.end()), f.widths);
  } else {
    EXPECT_TRUE(p.widths.empty());
    // Without a width table the face name follows the fixed parts directly: 117 bytes of header
    // and 30 of extension.
    EXPECT_EQ(p.dfFace, 147u);
  }
  EXPECT_EQ(p.dfExtentTable, 0u);
  ASSERT_EQ(p.etm.size(), 26u);
  const int cell = h.cell_height;
  // The cell height in twips, 1440 to the inch: 50 dots give 240.
  EXPECT_EQ(p.etm[etm::etmPointSize], static_cast<int>(cell * 1440.0 / 300 + 0.5));
  EXPECT_EQ(p.etm[etm::etmOrientation], h.orientation + 1);
  EXPECT_EQ(p.etm[etm::etmMasterHeight], cell);
  EXPECT_EQ(p.etm[etm::etmMinScale], cell);
  EXPECT_EQ(p.etm[etm::etmMaxScale], cell);
  EXPECT_EQ(p.etm[etm::etmMasterUnits], cell);
  EXPECT_EQ(p.etm[etm::etmCapHeight], f.cap_height);
  EXPECT_EQ(p.etm[etm::etmXHeight], f.x_height);
  EXPECT_EQ(p.etm[etm::etmLowerCaseAscent], 0);
  EXPECT_EQ(p.etm[etm::etmLowerCaseDescent], 0);
  EXPECT_EQ(p.etm[etm::etmSlant], 0);
  // The x-height is negative in landscape, so this difference grows there: the edge-case font has
  // 33 - 21 = 12 in portrait and 33 + 21 = 54 in landscape.
  EXPECT_EQ(p.etm[etm::etmSuperScript], f.cap_height - f.x_height);
  EXPECT_EQ(p.etm[etm::etmSubScript], cell);
  EXPECT_EQ(p.etm[etm::etmSuperScriptSize], cell);
  EXPECT_EQ(p.etm[etm::etmSubScriptSize], cell);
  EXPECT_EQ(p.etm[etm::etmUnderlineOffset], f.underline_offset);
  EXPECT_EQ(p.etm[etm::etmUnderlineWidth], f.underline_width);
  // The upper line of the double underline has the larger offset: with offset 5 and width 3 it is
  // 11, while the lower line keeps the single underline's 5.
  EXPECT_EQ(p.etm[etm::etmDoubleUpperUnderlineOffset], 2 * f.underline_width + f.underline_offset);
  EXPECT_EQ(p.etm[etm::etmDoubleLowerUnderlineOffset], f.underline_offset);
  EXPECT_EQ(p.etm[etm::etmDoubleUpperUnderlineWidth], f.underline_width);
  EXPECT_EQ(p.etm[etm::etmDoubleLowerUnderlineWidth], f.underline_width);
  EXPECT_EQ(p.etm[etm::etmStrikeOutOffset], f.strike_offset);
  EXPECT_EQ(p.etm[etm::etmStrikeOutWidth], f.strike_width);
  EXPECT_EQ(p.etm[etm::etmKernPairs], static_cast<int>(pairs.size()));
  EXPECT_EQ(p.etm[etm::etmKernTracks], 0);
  EXPECT_EQ(p.epVersion, 1);
  EXPECT_EQ(p.epMemUsage, 0u);
  EXPECT_EQ(p.epEscape, 0u);
  // The font type gives the code only for symbol sets outside the four below; for those four it
  // has no influence.
  int code = h.font_type == 0 ? 16 : 17;
  if (h.symbol_set == 5) code = 8;
  if (h.symbol_set == 21) code = 4;
  if (h.symbol_set == 53) code = 7;
  if (h.symbol_set == 277) code = 1;
  EXPECT_EQ(p.xtbl_sym_set, code);
  EXPECT_EQ(p.xtbl_offset, 0u);
  EXPECT_EQ(p.xtbl_len, 0);
  EXPECT_EQ(p.xtbl_first, 0);
  EXPECT_EQ(p.xtbl_last, 0);
  EXPECT_EQ(p.pairs, pairs);
  // The table's offset is nonzero exactly when there are pairs.
  EXPECT_EQ(p.dfPairKernTable != 0, !pairs.empty());
}

int scaled(int v, int widest) {
  // The widest character becomes 1000 units. Adding 0.5 and truncating rounds positive values to
  // the nearest but pulls negative ones toward zero: at a widest of 40, 6 dots give 150 and -6
  // give -149. `widest` must not be 0.
  return static_cast<int>(v * (1000.0 / widest) + 0.5);
}

// Checks a PostScript-layout file against the same font.
void check_postscript_values(const ReadPfm& p, const SoftFontHeader& h, const FontFacts& f,
                             const std::string& face, int family,
                             const std::vector<ReadPair>& pairs) {
  const int w = f.widest;
  ASSERT_GT(w, 0);
  EXPECT_EQ(p.dfVersion, 0x0100);
  EXPECT_EQ(p.dfPoints, f.point_size);
  EXPECT_EQ(p.dfAscent, scaled(h.baseline, w));
  EXPECT_EQ(p.dfWeight, expected_weight(h.stroke_weight));
  EXPECT_EQ(p.dfPitchAndFamily, family | (h.spacing == 1 ? 1 : 0));
  EXPECT_EQ(p.dfAvgWidth, scaled(f.average, w));
  EXPECT_EQ(p.dfMaxWidth, 1000);
  EXPECT_EQ(p.dfFirstChar, f.first);
  EXPECT_EQ(p.dfLastChar, f.last);
  const std::string sized = face + " " + std::to_string(f.point_size);
  // The PostScript name: the face with dashes, weight and posture unless medium
  // upright (the test fonts are medium or bold), then the size.
  std::string ps_name = face;
  for (char& c : ps_name) {
    if (c == ' ') c = '-';
  }
  // Only weights 0 and 3 are spelled out. Any other weight yields a text that no file holds, so a
  // new test font with such a weight fails here instead of passing unchecked.
  if (h.stroke_weight != 0) ps_name += h.stroke_weight == 3 ? "-Bold" : "-(weight not in the test)";
  if (h.style != 0) ps_name += "-Italic";
  ps_name += "-" + std::to_string(f.point_size);
  EXPECT_EQ(p.device, "Postscript");
  EXPECT_EQ(p.face, sized);
  EXPECT_EQ(p.postscript_name, ps_name);
  // The extent table has one entry per code, without the extra one that ends the PCL width table.
  ASSERT_EQ(p.widths.size(), f.widths.size() - 1);
  int widest = 0;
  for (size_t i = 0; i < p.widths.size(); ++i) {
    EXPECT_EQ(p.widths[i], scaled(f.widths[i], w)) << "code " << f.first + i;
    widest = std::max(widest, static_cast<int>(p.widths[i]));
  }
  // Holds as long as the space is no wider than the widest character, since the space has a width
  // entry but doesn't take part in finding the widest.
  EXPECT_EQ(widest, 1000);
  ASSERT_EQ(p.etm.size(), 26u);
  // The point size stays in twips of the cell height here; the 1000-unit scale doesn't apply to
  // it.
  EXPECT_EQ(p.etm[etm::etmPointSize], static_cast<int>(h.cell_height * 1440.0 / 300 + 0.5));
  EXPECT_EQ(p.etm[etm::etmMasterHeight], 300);
  EXPECT_EQ(p.etm[etm::etmMinScale], 3);
  EXPECT_EQ(p.etm[etm::etmMaxScale], 1000);
  EXPECT_EQ(p.etm[etm::etmMasterUnits], 1000);
  EXPECT_EQ(p.etm[etm::etmCapHeight], scaled(f.cap_height, w));
  EXPECT_EQ(p.etm[etm::etmXHeight], scaled(f.x_height, w));
  EXPECT_EQ(p.etm[etm::etmSuperScript], scaled(f.cap_height - f.x_height, w));
  EXPECT_EQ(p.etm[etm::etmSubScript], scaled(h.cell_height, w));
  EXPECT_EQ(p.etm[etm::etmUnderlineOffset], scaled(f.underline_offset, w));
  EXPECT_EQ(p.etm[etm::etmUnderlineWidth], scaled(f.underline_width, w));
  EXPECT_EQ(p.etm[etm::etmStrikeOutOffset], scaled(f.strike_offset, w));
  EXPECT_EQ(p.etm[etm::etmStrikeOutWidth], scaled(f.strike_width, w));
  EXPECT_EQ(p.etm[etm::etmKernPairs], static_cast<int>(pairs.size()));
  std::vector<ReadPair> scaled_pairs = pairs;
  // The scale is applied to whole dots that were already truncated, so both roundings show in the
  // expected value.
  for (ReadPair& pair : scaled_pairs) pair.adjustment = scaled(pair.adjustment, w);
  EXPECT_EQ(p.pairs, scaled_pairs);
}

std::string log_row(const std::string& face, int points, char style, const std::string& kern) {
  char text[64];
  std::snprintf(text, sizeof text, "  %-13.13s% 3d%c", face.c_str(), points, style);
  return text + kern;
}

// What the typeface file and the header should yield for one font. `face` is null for a font
// without listed expectations, and the test then fills in the rest. `family` is given without the
// bit for proportional spacing.
struct RealFont {
  const char* file;
  const char* face;
  int family;
  bool kernable;
  char style;
};

const RealFont kRealFonts[] = {
    {"TR100RPN.USP", "Times Roman", 16, true, 'R'},
    {"TR100BPN.USP", "Times Roman", 16, true, 'B'},
    {"CO100RPN.USP", "Courier", 48, false, 'R'},
    {"HV120RPN.USP", "Helvetica", 32, true, 'R'},
    {"4X6.SFP", "Line Printer", 48, false, 'R'},
};

// Every soft font of the test data: the expectations above for the fonts known here, the
// shipped typeface file's entry for any other.
std::vector<RealFont> test_data_fonts(std::vector<std::string>& names) {
  std::vector<RealFont> fonts;
  dos::FindState state;
  dos::FindEntry entry;
  // The last letter has to be P, which takes in both the .USP and the .SFP fonts.
  const std::string pattern = dos_name(testing_support::test_data("")) + "\\*.??P";
  for (bool more = dos::find_first(pattern, 0, state, entry); more;
       more = dos::find_next(state, entry)) {
    names.push_back(entry.name);
  }
  // The names are complete before this loop starts. Entries for unlisted fonts point into these
  // strings, so the caller has to keep `names` alive and unchanged for as long as it uses the
  // result.
  for (const std::string& name : names) {
    bool known = false;
    for (const RealFont& font : kRealFonts) {
      if (name == font.file) {
        fonts.push_back(font);
        known = true;
      }
    }
    if (!known) fonts.push_back({name.c_str(), nullptr, 0, false, 0});
  }
  return fonts;
}

TEST(PfmWriter, EveryTestFontInBothLayouts) {
  const std::string auto_table = read_file(std::string(SOURCE_DIR) + "/data/AUTO.KRN");
  std::vector<std::string> names;
  const std::vector<RealFont> fonts = test_data_fonts(names);
  for (const RealFont& font : kRealFonts) {
    // Guards the expectations: a listed font that the search doesn't find would otherwise drop out
    // of the test unnoticed.
    EXPECT_NE(std::find(names.begin(), names.end(), font.file), names.end()) << font.file;
  }
  for (const RealFont& listed : fonts) {
    for (int printer_type : {1, 2}) {
      for (int kern_mode : {0, 2}) {
        SCOPED_TRACE(std::string(listed.file) + (printer_type == 2 ? " PostScript" : " PCL") +
                     " kern mode " + std::to_string(kern_mode));
        PfmRun run;
        run.load(read_file(testing_support::test_data(listed.file)));
        RealFont font = listed;
        // Declared outside the block below because font.face points into it until the end of the
        // pass.
        std::string face;
        if (!font.face) {
          // Not one of the fonts above: the typeface file and the header say what to expect.
          int kernable = 0;
          // Looks the typeface up in the file that the PfmRun above has opened, so the run has to
          // exist first.
          ASSERT_EQ(find_typeface(run.header.typeface, &kernable, &face, &font.family), 1);
          font.face = face.c_str();
          font.kernable = kernable != 0;
          const bool italic = run.header.style == 1, bold = run.header.stroke_weight >= 3;
          font.style = italic && bold ? 'X' : italic ? 'I' : bold ? 'B' : 'R';
        }
        const FontFacts facts = run.facts();
        ASSERT_EQ(run.write(printer_type, kern_mode), 1);
        // Pairs need both a kern mode and a face that may be kerned. If either is missing the
        // console stays silent and a portrait font's log column says off.
        const bool kerned = kern_mode != 0 && font.kernable;
        const std::vector<ReadPair> pairs =
            kerned ? em_pairs_of(auto_table, facts.point_size) : std::vector<ReadPair>{};
        if (kerned) {
          EXPECT_EQ(run.console_text, "Adding KERN information for FONT.USP from AUTO.KRN\n");
        } else {
          EXPECT_EQ(run.console_text, "");
        }
        const bool portrait = run.header.orientation != 1;
        EXPECT_EQ(run.log_text, portrait ? log_row(font.face, facts.point_size, font.style,
                                                   kerned ? "  AUTO" : "  off ")
                                         : "");
        if (printer_type == 2) {
          check_postscript_values(etm::read_postscript_pfm(run.bytes), run.header, facts,
                                  font.face, font.family, pairs);
          EXPECT_EQ(run.made.pfm.postscript_name,
                    etm::read_postscript_pfm(run.bytes).postscript_name);
        } else {
          check_pcl_values(etm::read_pcl_pfm(run.bytes), run.header, facts, font.face,
                           font.family, pairs);
          EXPECT_EQ(run.made.pfm.postscript_name, "");
        }
        EXPECT_EQ(run.made.pfm.face, font.face);
        EXPECT_EQ(run.made.pfm.header.dfPoints, facts.point_size);  // the FNT writer reads it
        // The bytes handed back must be those on disk, so a caller can use them without reading
        // the file again.
        EXPECT_EQ(run.made.pfm.bytes, std::vector<uint8_t>(run.bytes.begin(), run.bytes.end()));
      }
    }
  }
}

// A font for the edge cases: the printable ASCII characters, H, x, _ and - with their
// own boxes.
TestFont edge_font() {
  // An advance of 80 quarter dots is 20 dots, and W with 160 is the only wider one at 40.
  // PostScript values of this font are therefore dots times 25.
  TestFont f = metrics_test::ascii_font(80);
  for (TestChar& c : f.chars) {
    if (c.code == 'H') c.char_height = 33;
    if (c.code == 'x') c.char_height = 21;
    if (c.code == '_') c = {'_', -2, -5, 24, 3, 100};
    if (c.code == '-') c = {'-', 3, 12, 14, 4, 60};
    if (c.code == 'W') c.delta_x = 160;
  }
  return f;
}

struct EdgeCase {
  const char* what;
  // Alters the base font before it is built, so a case states only what differs.
  std::function<void(TestFont&)> change;
  int kern_mode;
  // Runs after the general PCL check and names the numbers of this case outright, independently of
  // facts_of.
  std::function<void(const ReadPfm&, const PfmRun&)> check;
};

TEST(PfmWriter, EdgeCases) {
  const EdgeCase cases[] = {
      {"fixed pitch: no width table, face at 147",
       [](TestFont& f) {
         f.spacing = 0;
         f.pitch = 121;
         f.pitch_extended = 200;
       },
       0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_TRUE(p.widths.empty());
         EXPECT_EQ(p.dfPixWidth, 30);
         EXPECT_EQ(p.dfFace, 147u);
         EXPECT_EQ(p.dfPitchAndFamily, 16);
       }},
      {"7-bit codes 32-127 describe up to 255",
       [](TestFont& f) {
         // Character 32 has no bitmap here and the range 32 to 127 covers only 96 codes, so it is
         // stretched to 255.
         f.chars.push_back({32, 0, 0, 0, 0, 100});
         f.chars.push_back({127, 0, 20, 8, 8, 40});
       },
       0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.dfFirstChar, 32);
         EXPECT_EQ(p.dfLastChar, 255);
         ASSERT_EQ(p.widths.size(), 225u);
         EXPECT_EQ(p.widths[127 - 32], 10);
         for (int c = 128; c <= 255; ++c) EXPECT_EQ(p.widths[c - 32], 0) << c;
         EXPECT_EQ(p.widths.back(), 25);  // the extra entry is pitch / 4
         EXPECT_EQ(p.dfDefaultChar, 95);
         EXPECT_EQ(p.dfBreakChar, 0);
       }},
      {"lowest code 33: the space comes from the pitch", [](TestFont& f) { f.pitch = 103; }, 0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.dfFirstChar, 32);
         EXPECT_EQ(p.widths[0], 25);
         EXPECT_EQ(p.widths[1], 20);
       }},
      {"codes 0-255",
       [](TestFont& f) {
         for (int c = 0; c <= 255; ++c) {
           // Fills in what the base font lacks below 33 and above 126. Character 32 would be 10
           // dots wide by its own descriptor, while the check expects 25 from the pitch.
           if (c < 33 || c > 126) f.chars.push_back({c, 0, 10, 4, 4, 40});
         }
       },
       0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.dfFirstChar, 0);
         EXPECT_EQ(p.dfLastChar, 255);
         EXPECT_EQ(p.dfBreakChar, 32);
         EXPECT_EQ(p.dfDefaultChar, 127);
         EXPECT_EQ(p.widths.size(), 257u);
         EXPECT_EQ(p.widths[32], 25);  // the space's own character is not used
       }},
      {"empty bitmap counts as absent",
       [](TestFont& f) {
         for (TestChar& c : f.chars) {
           if (c.code == 'A') {
             // An advance of 1000 dots, which would become the widest if the character were
             // counted; the check expects W's 40.
             c.char_width = 0;
             c.delta_x = 4000;
           }
         }
       },
       0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.widths['A' - 32], 0);
         EXPECT_EQ(p.dfMaxWidth, 40);  // W
         // 92 characters of 20 and W of 40 over 93 counted.
         EXPECT_EQ(p.dfAvgWidth, (92 * 20 + 40) / 93);
       }},
      {"stroke weight 4 is 700", [](TestFont& f) { f.stroke_weight = 4; }, 0,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.dfWeight, 700);
         EXPECT_EQ(r.log_text, "  Times Roman   12B  off ");
       }},
      {"stroke weight -3 is 400", [](TestFont& f) { f.stroke_weight = -3; }, 0,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.dfWeight, 400);
         EXPECT_EQ(r.log_text, "  Times Roman   12R  off ");
       }},
      {"italic with weight 3 logs X",
       [](TestFont& f) {
         f.style = 1;
         f.stroke_weight = 3;
       },
       0,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.dfItalic, 1);
         EXPECT_EQ(r.log_text, "  Times Roman   12X  off ");
       }},
      {"italic alone logs I", [](TestFont& f) { f.style = 1; }, 0,
       [](const ReadPfm&, const PfmRun& r) { EXPECT_EQ(r.log_text, "  Times Roman   12I  off "); }},
      {"height 200 is 12 points", [](TestFont& f) { f.height = 200; }, 0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.dfPoints, 12);
         EXPECT_EQ(p.dfPixHeight, 50);
       }},
      {"height extension rounds up", [](TestFont& f) {
         f.height = 166;
         f.height_extended = 200;
       }, 0,
       [](const ReadPfm& p, const PfmRun&) { EXPECT_EQ(p.dfPoints, 10); }},
      {"a large size widens the log column", [](TestFont& f) { f.height = 1700; }, 0,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.dfPoints, 102);
         EXPECT_EQ(r.log_text, "  Times Roman   102R  off ");
       }},
      {"face cut to 13 in the log", [](TestFont& f) { f.typeface = 37; }, 0,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.face, "Helvetica Extra Compressed");
         EXPECT_EQ(r.log_text, "  Helvetica Ext 12R  off ");
       }},
      {"face that must not be kerned, automatic mode", [](TestFont& f) { f.typeface = 7; }, 2,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(p.etm[etm::etmKernPairs], 0);
         EXPECT_EQ(p.dfPairKernTable, 0u);
         EXPECT_EQ(r.console_text, "");
         EXPECT_EQ(r.log_text, "  Script        12R  off ");
         // Family 64 plus the bit for proportional spacing.
         EXPECT_EQ(p.dfPitchAndFamily, 65);
       }},
      {"landscape writes no log and negates the x-height", [](TestFont& f) { f.orientation = 1; },
       2,
       [](const ReadPfm& p, const PfmRun& r) {
         EXPECT_EQ(r.log_text, "");
         EXPECT_EQ(r.console_text, "");
         EXPECT_EQ(p.etm[etm::etmOrientation], 2);
         EXPECT_EQ(p.etm[etm::etmXHeight], -21);
         // Landscape silences the console and the log but not the kerning itself.
         EXPECT_GT(p.etm[etm::etmKernPairs], 0);
       }},
      {"without H and x", [](TestFont& f) {
         f.chars.erase(std::remove_if(f.chars.begin(), f.chars.end(),
                                      [](const TestChar& c) { return c.code == 'H' || c.code == 'x'; }),
                       f.chars.end());
         f.cell_height = 50;
       }, 0,
       [](const ReadPfm& p, const PfmRun&) {
         EXPECT_EQ(p.etm[etm::etmCapHeight], 38);  // 50 - 50 / 4
         EXPECT_EQ(p.etm[etm::etmXHeight], 25);    // 38 * 2 / 3
       }},
      {"symbol set 0U", [](TestFont& f) { f.symbol_set = 21; }, 0,
       [](const ReadPfm& p, const PfmRun&) { EXPECT_EQ(p.xtbl_sym_set, 4); }},
      {"other symbol set, 8-bit font", [](TestFont& f) {
         f.symbol_set = 14;
         f.font_type = 1;
       }, 0,
       [](const ReadPfm& p, const PfmRun&) { EXPECT_EQ(p.xtbl_sym_set, 17); }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestFont font = edge_font();
    font.height = 200;
    c.change(font);
    PfmRun run;
    run.load(metrics_test::build_soft_font(font));
    const FontFacts facts = run.facts();
    ASSERT_EQ(run.write(1, c.kern_mode), 1);
    std::string face;
    int family = 0;
    ASSERT_EQ(find_typeface(font.typeface, nullptr, &face, &family), 1);
    const ReadPfm p = etm::read_pcl_pfm(run.bytes);
    std::vector<ReadPair> pairs;
    // The expected pairs are taken from the file itself, so for these cases the general check
    // covers only their count and offset. Their values are compared in EveryTestFontInBothLayouts.
    for (const ReadPair& pair : p.pairs) pairs.push_back(pair);
    check_pcl_values(p, run.header, facts, face, family, pairs);
    c.check(p, run);
  }
}

TEST(PfmWriter, PostScriptWidestIsExactly1000AndPairsScale) {
  TestFont font = edge_font();
  font.height = 200;
  PfmRun run;
  // Needs the run's folder, so it comes after the constructor, and it must be there before write
  // looks for the table. Kern mode 1 makes the loader use it.
  write_file(run.dir_ / "FONT.KRN", "AV  A\\i-6dV\r\nTo  T\\i-3do\r\n");
  run.load(metrics_test::build_soft_font(font));
  ASSERT_EQ(run.write(2, 1), 1);
  const ReadPfm p = etm::read_postscript_pfm(run.bytes);
  EXPECT_EQ(p.widths['W' - 32], 1000);
  EXPECT_EQ(p.widths['A' - 32], 500);
  // -6 dots at a widest of 40: -150 + 0.5 truncated toward zero.
  EXPECT_EQ(p.pairs, (std::vector<ReadPair>{{'A', 'V', -149}, {'T', 'o', -74}}));
  EXPECT_EQ(run.log_text, "  Times Roman   12R  name");
}

TEST(PfmWriter, MissingTypefaceAskedOnTheConsole) {
  const std::string intro = "Shouldn't happen: Typeface code should be in zul.dat file.\n\n";
  const std::string face_q = "Enter the facename of the font: ";
  const std::string family_q = "Enter the Family of the font in Dec. (e.g. 16 = roman): ";
  const std::string kern_q = "Enter 1 if this font can be kerned otherwise enter 0: ";
  const struct {
    // Each row gives the typed input, the whole console text, what is added to the typeface file,
    // and the face and family in the PFM. An unfinished dialogue still produces a PFM: answers
    // already given are kept, the family defaults to 16, and nothing is added to the file.
    const char* what;
    std::string input;
    std::string console;
    std::string appended;
    std::string face;
    int family;
  } cases[] = {
      {"answered", "Odd Face\n32\n1\n",
       intro + face_q + "Odd Face\n" + family_q + "32\n" + kern_q + "1\n" +
           "adding 250 1 Odd Face 32 to the .dat file\n",
       "250 1 \"Odd Face\" W\r\n", "Odd Face", 33},
      {"no family number is roman, quote refused", "A\"B\nAB\n\n0\n",
       intro + face_q + "A\"B\n" + "A face name can't hold a double quote.  Try again.\n" +
           face_q + "AB\n" + family_q + "\n" + kern_q + "0\n" +
           "adding 250 0 AB 16 to the .dat file\n",
       "250 0 \"AB\" R\r\n", "AB", 17},
      {"family without a letter asked again", "Deco\n17\n80\n1\n",
       intro + face_q + "Deco\n" + family_q + "17\n" +
           "Illegal font family type!  Try again.\n" + family_q + "80\n" + kern_q + "1\n" +
           "adding 250 1 Deco 80 to the .dat file\n",
       "250 1 \"Deco\" D\r\n", "Deco", 81},
      {"input ends: Unknown, nothing appended", "", intro + face_q, "", "Unknown", 17},
      {"input ends at the family", "Half\n", intro + face_q + "Half\n" + family_q, "", "Half", 17},
  };
  const std::string shipped = read_file(std::string(SOURCE_DIR) + "/data/ZUL.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestFont font = edge_font();
    font.typeface = 250;
    PfmRun run;
    run.load(metrics_test::build_soft_font(font));
    ASSERT_EQ(run.write(1, 0, c.input), 1);
    EXPECT_EQ(run.console_text, c.console);
    // Each run starts from a fresh copy of the shipped file, so the appended line is the whole
    // difference and rows can't see each other's answers.
    EXPECT_EQ(read_file(run.dir_ / "ZUL.DAT"), shipped + c.appended);
    const ReadPfm p = etm::read_pcl_pfm(run.bytes);
    EXPECT_EQ(p.face, c.face);
    EXPECT_EQ(p.dfPitchAndFamily, c.family);
    EXPECT_EQ(run.made.pfm.face, c.face);
  }
}

// The PFM is a function of its inputs: built twice from the same font, answer and pairs
// it gives the same bytes and values, asks nothing, says nothing and writes no file;
// the pairs and the answer given are the ones it uses.
TEST(PfmBuilder, BuildsFromItsInputsAlone) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  TypefaceAnswer answer;
  answer.face = "Given Face";
  answer.family = kFamilySwiss;
  KernPairs pairs{};
  // The 4 passed to build_pfm is the loader's way of counting: 4 for each pair, so one pair.
  pairs[0] = {'A', 'V', -40};
  for (int printer_type : {1, 2}) {
    SCOPED_TRACE(printer_type);
    // Offers input so that an unwanted question would find an answer and show up in the console
    // text.
    ScriptedConsole console("input that must not be read\n");
    const PfmBuild first = build_pfm(run.font_, run.header, answer, pairs, 4, printer_type);
    // Uses the same open font again, so the result must not depend on where the first build left
    // the file position.
    const PfmBuild again = build_pfm(run.font_, run.header, answer, pairs, 4, printer_type);
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(first.bytes, again.bytes);
    EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.PFM"));
    EXPECT_EQ(first.face, "Given Face");
    const std::string bytes(first.bytes.begin(), first.bytes.end());
    const ReadPfm p = printer_type == 2 ? etm::read_postscript_pfm(bytes) : etm::read_pcl_pfm(bytes);
    EXPECT_EQ(p.dfPitchAndFamily, kFamilySwiss | 1);
    EXPECT_EQ(p.dfPoints, first.header.dfPoints);
    EXPECT_EQ(p.etm[etm::etmKernPairs], 1);
    EXPECT_EQ(first.postscript_name, printer_type == 2 ? p.postscript_name : "");
    if (printer_type == 2) {
      EXPECT_EQ(p.postscript_name.rfind("Given-Face-", 0), 0u);
    }
  }
}

TEST(PfmWriter, FileThatCannotBeCreated) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  // Set only after the font has been written and loaded, and switched off right after the call, so
  // that the failure hits the PFM alone.
  dos::inject_create_failure(1);
  const int result = run.write(1, 0);
  dos::inject_create_failure(0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(run.console_text, "***\a Can't open new pfm file " + run.pfm_path() + ".");
  EXPECT_EQ(run.log_text, "");
  EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.PFM"));
}

TEST(PfmWriter, FailedWriteLeavesNoFileAndReportsFailure) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  // The limit of 100 falls inside the 117-byte header, so the write fails partway through. Here -1
  // switches the failure off, since 0 is itself a usable limit.
  dos::inject_write_failure(100);
  const int result = run.write(1, 0);
  dos::inject_write_failure(-1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(run.console_text, "***\a Can't write the pfm file " + run.pfm_path() + ".");
  EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.PFM"));
}

// A rewrite that fails on the way keeps the PFM that was there byte for byte, and the
// working file is gone.
TEST(PfmWriter, ReinstallWhoseWriteFailsKeepsTheOldPfm) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  ASSERT_EQ(run.write(1, 0), 1);
  const std::string old = run.bytes;
  ASSERT_FALSE(old.empty());
  TestFont other = edge_font();
  // The space becomes 40 dots wide instead of 25, so the new PFM must differ from the old one and
  // a replaced file can't be mistaken for a kept one.
  other.pitch = 160;
  run.load(metrics_test::build_soft_font(other));
  // Failure at once, inside the header, and one byte short of the old file's length.
  for (long limit : {0L, 100L, static_cast<long>(old.size()) - 1}) {
    SCOPED_TRACE(limit);
    dos::inject_write_failure(limit);
    const int result = run.write(1, 0);
    dos::inject_write_failure(-1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(run.console_text, "***\a Can't write the pfm file " + run.pfm_path() + ".");
    EXPECT_EQ(run.bytes, old);
    EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.$$$"));
  }
  // With the failure switched off the same font goes through, which shows that the injected limit
  // caused the refusals above.
  ASSERT_EQ(run.write(1, 0), 1);
  EXPECT_NE(run.bytes, old);
}

// A console input that ends at once; at its first read it notes what the folder holds,
// which is what a run stopped at that question would leave.
struct SnapshotAtQuestion {
  std::string pfm_host_path, working_host_path;
  std::string pfm_bytes;
  bool working_present = false;
  int reads = 0;
};

ssize_t snapshot_read(void* cookie, char*, size_t) {
  auto* s = static_cast<SnapshotAtQuestion*>(cookie);
  // Only the first read takes the snapshot; later reads would overwrite it with a later state of
  // the folder. Returning 0 tells the stream that its input has ended.
  if (s->reads++ == 0) {
    s->pfm_bytes = read_file(s->pfm_host_path);
    s->working_present = testing_support::file_present(s->working_host_path);
  }
  return 0;
}

// While the face name of a missing typeface is asked, the old PFM is whole and no file
// has been made; the input's end gives "Unknown" and the new PFM.
TEST(PfmWriter, QuestionIsAskedBeforeThePfmIsTouched) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  ASSERT_EQ(run.write(1, 0), 1);
  const std::string old = run.bytes;
  TestFont missing = edge_font();
  missing.typeface = 250;
  run.load(metrics_test::build_soft_font(missing));
  SnapshotAtQuestion snapshot;
  snapshot.pfm_host_path = run.dir_ / "FONT.PFM";
  snapshot.working_host_path = run.dir_ / "FONT.$$$";
  cookie_io_functions_t io{};
  // Only the read hook is set, which is enough for an input stream. The snapshot is the cookie, so
  // it has to outlive the stream.
  io.read = snapshot_read;
  FILE* source = fopencookie(&snapshot, "r", io);
  ASSERT_NE(source, nullptr);
  const int result = run.write(1, 0, "", source);
  // By now write has dropped its captured console, so nothing reads from this stream any more.
  std::fclose(source);
  ASSERT_EQ(result, 1);
  // Without a read the snapshot would hold only its start values and the checks below would say
  // nothing.
  ASSERT_GE(snapshot.reads, 1);
  EXPECT_EQ(snapshot.pfm_bytes, old);
  EXPECT_FALSE(snapshot.working_present);
  EXPECT_EQ(run.console_text,
            "Shouldn't happen: Typeface code should be in zul.dat file.\n\n"
            "Enter the facename of the font: ");
  EXPECT_EQ(etm::read_pcl_pfm(run.bytes).face, "Unknown");
  EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.$$$"));
}

// Files of the user's under the working names are passed over and kept; when all of the
// names are taken the PFM is not made and the old one stays.
TEST(PfmWriter, UsersFilesUnderTheWorkingNamesAreKept) {
  PfmRun run;
  run.load(metrics_test::build_soft_font(edge_font()));
  write_file(run.dir_ / "FONT.$$$", "mine");
  ASSERT_EQ(run.write(1, 0), 1);
  EXPECT_EQ(read_file(run.dir_ / "FONT.$$$"), "mine");
  // With $$$ taken, the work moves on to $$1, which must be gone again after a successful write.
  EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.$$1"));
  const std::string old = run.bytes;
  ASSERT_EQ(etm::read_pcl_pfm(old).face.empty(), false);

  // Together with $$$ this occupies all ten working names.
  for (int i = 1; i <= 9; ++i) write_file(run.dir_ / ("FONT.$$" + std::to_string(i)), "mine");
  TestFont other = edge_font();
  other.pitch = 160;
  run.load(metrics_test::build_soft_font(other));
  EXPECT_EQ(run.write(1, 0), 0);
  const std::string stem = dos_name(run.dir_ / "FONT");
  EXPECT_EQ(run.console_text, "***\a Can't open new pfm file " + run.pfm_path() + ".\nFiles " +
                                  stem + ".$$$ to " + stem + ".$$9 are in the way.\n");
  EXPECT_EQ(run.bytes, old);
  EXPECT_EQ(run.log_text, "");
  EXPECT_EQ(read_file(run.dir_ / "FONT.$$$"), "mine");
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(read_file(run.dir_ / ("FONT.$$" + std::to_string(i))), "mine");
}

// A read-only PFM is refused with the create message before any question is asked.
TEST(PfmWriter, ReadOnlyPfmIsRefusedBeforeTheQuestions) {
  PfmRun run;
  TestFont missing = edge_font();
  missing.typeface = 250;
  run.load(metrics_test::build_soft_font(missing));
  // Stands in for a PFM that is already there. The answers passed below are complete, so a
  // question asked too early would show in the console text.
  write_file(run.dir_ / "FONT.PFM", "the user's metrics");
  std::filesystem::permissions(run.dir_ / "FONT.PFM", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
  EXPECT_EQ(run.write(1, 0, "Deco\n80\n1\n"), 0);
  EXPECT_EQ(run.console_text, "***\a Can't open new pfm file " + run.pfm_path() + ".");
  EXPECT_EQ(run.log_text, "");
  EXPECT_EQ(run.bytes, "the user's metrics");
  EXPECT_FALSE(testing_support::file_present(run.dir_ / "FONT.$$$"));
}

// A typeface whose check met the end of the input is written with the answer taken
// then: no "Shouldn't happen" and no second question, not kerned even in automatic
// kern mode.
TEST(PfmWriter, TypefaceAnsweredAtTheEndOfInputIsNotAskedAgain) {
  PfmRun run;
  TestFont missing = edge_font();
  missing.typeface = 250;
  run.load(metrics_test::build_soft_font(missing));
  {
    ScriptedConsole console("");
    // Meets the end of the input at once and returns -1. The answer it settles on is remembered
    // outside this block, and the write below relies on that.
    ASSERT_EQ(check_typefaces({{"FONT.USP", 2, ""}}, dos_name(run.dir_.path())), -1);
  }
  // Ready answers that must stay unused: if the writer asked again, the PFM would carry this face
  // instead of "Unknown".
  ASSERT_EQ(run.write(1, 2, "Face typed later\n16\n1\n"), 1);
  EXPECT_EQ(run.console_text, "");
  const ReadPfm p = etm::read_pcl_pfm(run.bytes);
  EXPECT_EQ(p.face, "Unknown");
  EXPECT_EQ(p.dfPitchAndFamily, 17);
  EXPECT_EQ(p.etm[etm::etmKernPairs], 0);
  EXPECT_EQ(run.log_text, "  Unknown       12R  off ");
}

TEST(PfmRecords, HeaderImageIs117BytesInFieldOrder) {
  PfmHeader h;
  h.dfVersion = 0x0102;
  h.dfSize = 0x03040506;
  h.dfType = 0x0708;
  h.dfWeight = 0x0A0B;
  h.dfPitchAndFamily = 0x0C;
  h.dfFace = 0x0D0E0F10;
  h.dfBitsOffset = 0x11121314;
  std::vector<uint8_t> out;
  append_pfm_header(out, h);
  ASSERT_EQ(out.size(), kPfmHeaderSize);
  const std::string b(out.begin(), out.end());
  EXPECT_EQ(metrics_test::le16(b, 0), 0x0102);
  EXPECT_EQ(metrics_test::le32(b, 2), 0x03040506u);
  EXPECT_EQ(metrics_test::le16(b, 66), 0x0708);
  EXPECT_EQ(metrics_test::le16(b, 83), 0x0A0B);
  EXPECT_EQ(out[90], 0x0C);
  EXPECT_EQ(metrics_test::le32(b, 105), 0x0D0E0F10u);
  EXPECT_EQ(metrics_test::le32(b, 113), 0x11121314u);
  // The append functions add to what is there, so the buffer is emptied before each size check.
  out.clear();
  append_pfm_extension(out, PfmExtension{});
  EXPECT_EQ(out.size(), kPfmExtensionSize);
  out.clear();
  append_ext_text_metric(out, ExtTextMetric{});
  EXPECT_EQ(out.size(), kExtTextMetricSize);
  out.clear();
  append_pcl_driver_info(out, PclDriverInfo{});
  EXPECT_EQ(out.size(), kPclDriverInfoSize);
}

}  // namespace

namespace {

// FreeType reads a PostScript-driver PFM as the metrics of a Type 1 font: the pairs it
// finds are the ones written, in the 1000-unit scale.
TEST(PfmWriter, FreeTypeReadsThePostScriptPairs) {
  const std::string type1 = "/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1";
  if (!testing_support::file_present("/usr/bin/python3") || !testing_support::file_present(type1)) {
    GTEST_SKIP() << "python3-freetype or the URW Type 1 fonts are not installed";
  }
  TestFont font = edge_font();
  font.height = 200;
  PfmRun run;
  // Mixes dots, ems and points and includes one positive adjustment: 1.5 points come to 6 dots and
  // then 150 units.
  write_file(run.dir_ / "FONT.KRN",
             "AV  A\\i-6dV\r\nTo  T\\i-3do\r\nLT  L\\i-0.1mT\r\nYa  Y\\i1.5pa\r\n");
  run.load(metrics_test::build_soft_font(font));
  ASSERT_EQ(run.write(2, 1), 1);
  const ReadPfm p = etm::read_postscript_pfm(run.bytes);
  ASSERT_EQ(p.pairs.size(), 4u);

  testing_support::RunOptions options;
  const auto result = testing_support::run_program(
      "/usr/bin/python3",
      {std::string(SOURCE_DIR) + "/tests/metrics/read_pfm_kerning.py", type1,
       run.dir_ / "FONT.PFM", "AV", "To", "LT", "Ya", "VA"},
      options);
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  std::string expected;
  // The expected output comes from the test's own reader, so two independent readers have to agree
  // on pairs, order and values.
  for (const ReadPair& pair : p.pairs) {
    expected += std::string(1, static_cast<char>(pair.first)) + " " +
                std::string(1, static_cast<char>(pair.second)) + " " +
                std::to_string(pair.adjustment) + "\n";
  }
  expected += "V A 0\n";  // a pair the file does not hold
  EXPECT_EQ(result.out, expected);
  // -6 dots with the widest character 40 dots wide: -150 + 0.5, truncated.
  EXPECT_EQ(p.pairs[0], (ReadPair{'A', 'V', -149}));
}

}  // namespace

namespace {

// A kerning table that cannot be opened leaves the font without pairs; its log row still
// gets a kern column.
TEST(PfmWriter, UnopenedKernTableStillFillsTheKernColumn) {
  PfmRun run;
  // The run's finder still returns the path of the deleted file, so the loader fails on opening
  // it. The PFM is written all the same, and the column reads as for a font without kerning.
  std::remove((run.dir_ / "AUTO.KRN").c_str());
  TestFont font = edge_font();
  font.height = 200;
  run.load(metrics_test::build_soft_font(font));
  ASSERT_EQ(run.write(1, 2), 1);
  EXPECT_EQ(run.console_text, "***\a Can't open auto kern file: auto.krn.\n");
  EXPECT_EQ(run.log_text, "  Times Roman   12R  off ");
  const ReadPfm p = etm::read_pcl_pfm(run.bytes);
  EXPECT_EQ(p.etm[etm::etmKernPairs], 0);
  EXPECT_EQ(p.dfPairKernTable, 0u);
}

}  // namespace
