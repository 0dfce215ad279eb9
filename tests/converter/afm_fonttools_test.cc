// The AFM file against its consumers and against the font program written beside it:
// fontTools reads its names, header values, glyphs and kerning pairs; every glyph it
// names is a glyph of the font program with the advance and box the program gives it;
// every box lies inside FontBBox; Ghostscript measures the same advances from the font
// program; afm2tfm names the font by the name the program defines and makes a TFM whose
// widths are those advances.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <map>
#include <sstream>

#include "converter/glyph_names.h"
#include "softfont/soft_font.h"
#include "tests/support/test_support.h"

using namespace testing_support;

namespace {

const char* const kPython = "/usr/bin/python3";
const char* const kGs = "/usr/bin/gs";
const char* const kAfm2tfm = "/usr/bin/afm2tfm";
const char* const kTftopl = "/usr/bin/tftopl";

bool present(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

bool have_fonttools() {
  return present(kPython) && run_program(kPython, {"-c", "import fontTools.afmLib"}).status == 0;
}

// Rounds to the nearest whole number, and a small negative value such as -0.4 becomes "-0". The
// report is compared as text, so the reader's output has to agree even in that.
std::string f0(double v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// A box: left, bottom, right, top.
using Box = std::array<double, 4>;

bool inside(const Box& inner, const Box& outer) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

std::string box_text(const Box& b) {
  return f0(b[0]) + " " + f0(b[1]) + " " + f0(b[2]) + " " + f0(b[3]);
}

// What the font program says: the name it defines, its FontBBox and, per glyph name, the
// advance and box of the entry that stands last in CharData (a later entry replaces an
// earlier one of the same name).
struct FontProgram {
  std::string defined_name;
  Box bbox{};
  std::map<std::string, std::pair<double, Box>> char_data;
};

FontProgram read_font_program(const std::string& ps) {
  FontProgram p;
  size_t at = ps.find("newfont definefont pop");
  size_t slash = at == std::string::npos ? std::string::npos : ps.rfind('/', at);
  if (slash != std::string::npos) p.defined_name = ps.substr(slash + 1, at - slash - 2);
  at = ps.find(" /FontBBox [");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) {
    std::istringstream in(ps.substr(at + 12, 80));
    in >> p.bbox[0] >> p.bbox[1] >> p.bbox[2] >> p.bbox[3];
  }
  size_t begin = ps.find(" CharData begin\r\n");
  size_t end = ps.find("\r\n end\r\nend\r\n");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  for (at = ps.find("\n", begin); at != std::string::npos && at < end; at = ps.find("\n", at + 1)) {
    size_t name_start = ps.find_first_not_of(' ', at + 1);
    if (name_start == std::string::npos || ps[name_start] != '/') continue;
    size_t open = ps.find(" [", name_start);
    std::string name = ps.substr(name_start + 1, open - name_start - 1);
    std::istringstream in(ps.substr(open + 2, 80));
    double advance = 0;
    Box box{};
    in >> advance >> box[0] >> box[1] >> box[2] >> box[3];
    EXPECT_FALSE(in.fail()) << name;
    p.char_data[name] = {advance, box};
  }
  return p;
}

// One "C" line of the AFM file.
struct AfmChar {
  int code = 0;
  double wx = 0;
  std::string name;
  Box box{};
};

std::vector<AfmChar> afm_chars(const std::string& afm) {
  std::vector<AfmChar> chars;
  for (size_t at = afm.find("\nC "); at != std::string::npos; at = afm.find("\nC ", at + 1)) {
    std::istringstream in(afm.substr(at + 1, afm.find('\n', at + 1) - at - 1));
    AfmChar c;
    std::string C, semi, WX, N, B;
    in >> C >> c.code >> semi >> WX >> c.wx >> semi >> N >> c.name >> semi >> B >> c.box[0] >> c.box[1] >>
        c.box[2] >> c.box[3];
    EXPECT_TRUE(!in.fail() && WX == "WX" && N == "N" && B == "B") << afm.substr(at + 1, 60);
    chars.push_back(c);
  }
  return chars;
}

// The advance of every code, in 1/1000 em, as Ghostscript measures it from the font program.
std::map<int, double> gs_advances(const std::string& psb, const std::string& name) {
  std::map<int, double> advances;
  RunResult r = run_program(kGs, {"-q", "-dSAFER", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", psb, "-c",
                                  "/" + name + " findfont 1000 scalefont setfont 0 1 255 { /c exch def "
                                  "c =only ( ) print ( ) dup 0 c put stringwidth pop = } for"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::istringstream in(r.out);
  int code;
  double width;
  while (in >> code >> width) advances[code] = width;
  EXPECT_EQ(advances.size(), 256u) << r.out;
  return advances;
}

// The widths of a TFM file as tftopl gives them: code -> width in design sizes.
std::map<int, double> tfm_widths(const std::string& tfm) {
  std::map<int, double> widths;
  RunResult r = run_program(kTftopl, {tfm});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::string line;
  int code = -1;
  while (std::getline(in, line)) {
    if (line.rfind("(CHARACTER C ", 0) == 0) {
      code = static_cast<unsigned char>(line[13]);
    } else if (line.rfind("(CHARACTER O ", 0) == 0) {
      code = std::stoi(line.substr(13), nullptr, 8);
    } else if (line.rfind("(CHARACTER D ", 0) == 0) {
      code = std::stoi(line.substr(13));
    } else if (line.rfind("   (CHARWD R ", 0) == 0 && code >= 0) {
      widths[code] = std::stod(line.substr(13));
    }
  }
  return widths;
}

struct AfmCase {
  const char* font;
  const char* name_flag;  // the -F argument, nullptr for none
  const char* font_name, *full_name, *family_name, *weight;
};

const AfmCase kCases[] = {
    {"TR100RPN.USP", "-FTimes-Roman-10", "Times-Roman-10", "Times Roman 10", "Times Roman", "Medium"},
    {"TR100BPN.USP", "-FTimes-Roman-Bold-10", "Times-Roman-Bold-10", "Times Roman Bold 10", "Times Roman",
     "Bold"},
    {"CO100RPN.USP", "-FCourier-10", "Courier-10", "Courier 10", "Courier", "Medium"},
    // A blank cannot stand in a PostScript name: the font program defines it without.
    {"HV120RPN.USP", "-FHelvetica 12", "Helvetica12", "Helvetica12", "Helvetica12", "Medium"},
    {"4X6.SFP", nullptr, "Bitfont", "Bitfont", "Bitfont", "Medium"},
};

const std::vector<std::array<int, 3>> kPairs = {{'A', 'V', -3}, {'T', 'o', -2}, {'V', 'A', -3}, {'f', 'i', 1}};

std::string kerning_file() {
  std::string krn = "Kerning pairs for the test\n";
  for (const auto& p : kPairs) {
    krn += std::string(1, static_cast<char>(p[0])) + static_cast<char>(p[1]) + "=>" + static_cast<char>(p[0]) +
           "\\i" + std::to_string(p[2]) + "d" + static_cast<char>(p[1]) + "\n";
  }
  return krn;
}

// What fontTools must report for the AFM of a soft font converted under `c`, the glyph
// numbers being those of the font program.
std::string expected_report(const std::string& font_path, const AfmCase& c, const FontProgram& program) {
  SoftFontHeader h;
  FILE* in = fopen(font_path.c_str(), "rb");
  EXPECT_NE(in, nullptr);
  EXPECT_GT(read_soft_font_header(in, h, SoftFontRules::converter), 0);
  double s = h.height / 4000.0;
  if (s == 0) s = 100;
  // fontTools keeps the last line of a name; the line for 32 comes first.
  std::map<std::string, std::string> chars;
  auto add = [&](int code) {
    const std::string name = kormat::glyph_name(code);
    const auto& entry = program.char_data.at(name);
    chars[name] = std::to_string(code) + " " + f0(entry.first) + " " + box_text(entry.second);
  };
  add(32);
  for (int code = 0; code < 256; ++code) {
    CharDescriptor cd;
    uint32_t size = read_char_descriptor(in, code, h, cd);
    if (size != 0 || cd.delta_x != 0) add(code);
  }
  fclose(in);
  std::ostringstream out;
  out << "FontName " << c.font_name << "\n";
  out << "FullName " << c.full_name << "\n";
  out << "FamilyName " << c.family_name << "\n";
  out << "Weight " << c.weight << "\n";
  out << "IsFixedPitch " << (h.spacing == 0 ? "True" : "False") << "\n";
  out << "ItalicAngle 0.000000\n";
  std::string notice;
  for (size_t i = 0; i < h.trailing_data_len; ++i)
    if (h.trailing_data[i] >= 32 && h.trailing_data[i] <= 126) notice += static_cast<char>(h.trailing_data[i]);
  // fontTools strips the blanks around a value.
  while (!notice.empty() && notice.back() == ' ') notice.pop_back();
  while (!notice.empty() && notice.front() == ' ') notice.erase(0, 1);
  out << "Notice " << notice << "\n";
  out << "EncodingScheme FontSpecific\n";
  out << "FontBBox " << box_text(program.bbox) << "\n";
  // Dots from the baseline, negative below it; the x-height is in quarter-dots.
  out << "UnderlinePosition " << f0(h.underline_distance / s) << "\n";
  out << "UnderlineThickness " << f0(static_cast<int8_t>(h.underline_height) / s) << "\n";
  if (h.x_height != 0) out << "XHeight " << f0(h.x_height / 4.0 / s) << "\n";
  for (const auto& [name, values] : chars) out << "C " << name << " " << values << "\n";
  std::map<std::pair<std::string, std::string>, std::string> kern;
  for (const auto& p : kPairs) kern[{kormat::glyph_name(p[0]), kormat::glyph_name(p[1])}] = f0(p[2] / s);
  for (const auto& [names, value] : kern) out << "KPX " << names.first << " " << names.second << " " << value << "\n";
  return out.str();
}

int count_of(const std::string& text, const std::string& needle) {
  int n = 0;
  // Moving on by one character would count overlapping hits too; the needles used here begin with
  // a line feed and so match at line starts.
  for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1)) ++n;
  return n;
}

// Converts the case's font with -A in a fresh folder holding it and its kerning file.
void convert(const ScratchDir& dir, const AfmCase& c) {
  const std::string name = c.font;
  const std::string base = name.substr(0, name.find('.'));
  copy_host_file(test_data(name), dir / name);
  write_file(dir / (base + ".KRN"), kerning_file());
  std::vector<std::string> args = {"-Z", "-A"};
  if (c.name_flag) args.push_back(c.name_flag);
  args.push_back(name);
  ASSERT_EQ(run_on_drive_c(product_program("kormat"), dir.path(), args).status, 0) << name;
}

std::string base_of(const AfmCase& c) {
  const std::string name = c.font;
  return name.substr(0, name.find('.'));
}

// A case converted in a folder of its own, with the font program read back.
struct Converted {
  explicit Converted(const AfmCase& c) : base(base_of(c)) {
    convert(dir, c);
    program = read_font_program(read_file(dir / (base + ".PSB")));
  }
  ScratchDir dir;
  std::string base;
  FontProgram program;
};

TEST(AfmWithFontTools, EveryTestFont) {
  if (!have_fonttools()) GTEST_SKIP() << "fontTools is not installed";
  for (const AfmCase& c : kCases) {
    SCOPED_TRACE(c.font);
    const Converted run(c);
    const ScratchDir& dir = run.dir;
    const std::string& base = run.base;
    const FontProgram& program = run.program;
    EXPECT_EQ(program.defined_name, c.font_name);
    const std::string afm_path = dir / (base + ".AFM");
    RunResult r = run_program(kPython, {std::string(SOURCE_DIR) + "/tests/converter/read_afm.py", afm_path});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, expected_report(dir / c.font, c, program));
    // The declared counts match the lines that follow them.
    const std::string afm = read_file(afm_path);
    const int char_lines = count_of(afm, "\nC ");
    EXPECT_TRUE(afm.find("StartCharMetrics " + std::to_string(char_lines) + "\r\n") != std::string::npos);
    EXPECT_EQ(count_of(afm, "\nKPX "), 4);
    EXPECT_TRUE(afm.find("StartKernPairs 4\r\n") != std::string::npos);
  }
}

TEST(AfmAndFontProgram, SameGlyphsAdvancesAndBoxesInsideFontBBox) {
  for (const AfmCase& c : kCases) {
    SCOPED_TRACE(c.font);
    const Converted run(c);
    const ScratchDir& dir = run.dir;
    const std::string& base = run.base;
    const FontProgram& program = run.program;
    const std::string afm = read_file(dir / (base + ".AFM"));
    ASSERT_TRUE(contains(afm, "\r\nFontBBox " + box_text(program.bbox) + "\r\n")) << afm.substr(0, 400);
    // Every glyph of the program, the empty ones too, lies inside its FontBBox.
    ASSERT_GT(program.char_data.size(), 100u);
    for (const auto& [name, entry] : program.char_data) EXPECT_TRUE(inside(entry.second, program.bbox)) << name;
    const std::vector<AfmChar> chars = afm_chars(afm);
    ASSERT_GT(chars.size(), 90u);
    std::map<int, double> wx;
    for (const AfmChar& ch : chars) {
      SCOPED_TRACE("code " + std::to_string(ch.code) + " " + ch.name);
      auto entry = program.char_data.find(ch.name);
      ASSERT_NE(entry, program.char_data.end());
      EXPECT_EQ(ch.wx, entry->second.first);
      EXPECT_EQ(ch.box, entry->second.second);
      EXPECT_TRUE(inside(ch.box, program.bbox));
      wx[ch.code] = ch.wx;
    }
    EXPECT_EQ(chars.front().code, 32);
    EXPECT_EQ(chars.front().name, "space");
    if (!present(kGs)) continue;
    // Ghostscript sets each code of the AFM with the advance the AFM gives it.
    const std::map<int, double> advances = gs_advances(dir / (base + ".PSB"), c.font_name);
    for (const auto& [code, width] : wx) EXPECT_NEAR(advances.at(code), width, 1e-6) << code;
  }
}

TEST(AfmWithAfm2tfm, NamedByTheFontProgramAndWidthsAreItsAdvances) {
  if (!present(kAfm2tfm) || !present(kTftopl)) GTEST_SKIP() << "afm2tfm and tftopl are not installed";
  for (const AfmCase& c : kCases) {
    SCOPED_TRACE(c.font);
    const Converted run(c);
    const ScratchDir& dir = run.dir;
    const std::string& base = run.base;
    RunOptions in_dir;
    in_dir.cwd = dir.path();
    RunResult r = run_program(kAfm2tfm, {base + ".AFM"}, in_dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // The map line: the TFM's name, then the PostScript name of the font it stands for.
    EXPECT_EQ(r.out, base + " " + c.font_name + "\n");
    const std::map<int, double> widths = tfm_widths(dir / (base + ".tfm"));
    std::map<int, double> wx;
    for (const AfmChar& ch : afm_chars(read_file(dir / (base + ".AFM")))) wx[ch.code] = ch.wx;
    ASSERT_EQ(widths.size(), wx.size());
    const std::map<int, double> advances =
        present(kGs) ? gs_advances(dir / (base + ".PSB"), c.font_name) : std::map<int, double>{};
    for (const auto& [code, width] : widths) {
      ASSERT_EQ(wx.count(code), 1u) << code;
      EXPECT_NEAR(width * 1000, wx.at(code), 0.002) << code;
      if (!advances.empty()) {
        EXPECT_NEAR(width * 1000, advances.at(code), 0.002) << code;
      }
    }
  }
}

}  // namespace
