#include "converter/afm_writer.h"

#include <algorithm>
#include <cctype>

#include "common/stroke_weight.h"
#include "converter/glyph_names.h"
#include "converter/type3_writer.h"
#include "dos/files.h"

namespace kormat {

namespace {

// The parts of a name between its dashes.
std::vector<std::string> dash_words(const std::string& name) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t dash; (dash = name.find('-', start)) != std::string::npos; start = dash + 1)
    words.push_back(name.substr(start, dash - start));
  words.push_back(name.substr(start));
  return words;
}

bool all_digits(const std::string& word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return isdigit(static_cast<unsigned char>(c)); });
}

// The words of a font name the installer's way, "Face-Words[-Weight][-Italic]-Size", less
// the size and the weight and posture words that the header's stroke weight and style
// give: the face. A name made some other way keeps what is left of it.
std::string family_of(const std::string& font_name, const SoftFontHeader& h) {
  std::vector<std::string> words = dash_words(font_name);
  if (words.size() > 1 && all_digits(words.back())) words.pop_back();
  if (words.size() > 1 && h.style == 1 && words.back() == "Italic") words.pop_back();
  const char* weight = common::stroke_weight_name(h.stroke_weight);
  if (words.size() > 1 && h.stroke_weight != 0 && words.back() == weight) words.pop_back();
  std::string family;
  for (const std::string& word : words) family += (family.empty() ? "" : " ") + word;
  return family;
}

}  // namespace

void write_afm_head(Conversion& run) {
  FILE* afm = run.afm;
  const std::string& name = run.options.ps_font_name;
  std::string full_name = name;
  std::replace(full_name.begin(), full_name.end(), '-', ' ');
  fputs("StartFontMetrics 2.0\n", afm);
  fprintf(afm, "FontName %s\n", name.c_str());
  fprintf(afm, "FullName %s\n", full_name.c_str());
  fprintf(afm, "FamilyName %s\n", family_of(name, run.header).c_str());
  fprintf(afm, "Weight %s\n", common::stroke_weight_name(run.header.stroke_weight));
  fputs("ItalicAngle 0.000000\n", afm);
  fprintf(afm, "IsFixedPitch %s\n", run.header.spacing == 0 ? "True" : "False");
  fprintf(afm, "Notice %s \n", notice_text(run.header).c_str());
  // The encoding is the converter's own table, not Adobe's standard one.
  fputs("EncodingScheme FontSpecific\n", afm);
}

void write_afm_measures(Conversion& run) {
  const SoftFontHeader& h = run.header;
  double s = run.unit_scale;
  const GlyphBox b = font_bbox(run);
  fprintf(run.afm, "FontBBox %.0f %.0f %.0f %.0f\n", b.llx, b.lly, b.urx, b.ury);
  // The header's underline distance is in dots from the baseline, negative below it.
  fprintf(run.afm, "UnderlinePosition %.0f\n", h.underline_distance / s);
  fprintf(run.afm, "UnderlineThickness %.0f\n", static_cast<int8_t>(h.underline_height) / s);
  // The header's x-height is in quarter-dots.
  if (h.x_height != 0) fprintf(run.afm, "XHeight %.0f\n", h.x_height / 4.0 / s);
}

void write_afm_char_metrics_start(Conversion& run) {
  fprintf(run.afm, "StartCharMetrics %d\n", run.extent.glyph_count - 1);
  fprintf(run.afm, "C 32 ; WX %.0f ; N %s ; B 0 0 0 0 ;\n", shown_glyph(run, 32).advance,
          glyph_name(32));
}

// Leaves the line open: write_afm_char_rest has to follow for the same code, before another
// descriptor is read into run.cd.
void write_afm_char_start(Conversion& run, int code) { fprintf(run.afm, "C %d ;", code); }

void write_afm_char_rest(Conversion& run, int code) {
  // What the font program shows for the code: the advance its entry gives, and that
  // entry's box.
  const GlyphNumbers g = shown_glyph(run, code);
  fprintf(run.afm, " WX %.0f ; N %s ; B %.0f %.0f %.0f %.0f ;\n", g.advance, glyph_name(code),
          g.box.llx, g.box.lly, g.box.urx, g.box.ury);
}

void write_afm_char_metrics_end(Conversion& run) { fputs("EndCharMetrics\n", run.afm); }

bool parse_kern_line(const std::string& line, KernPair& pair) {
  // Left, right, "=>", left again, "\i": seven fixed places before the amount.
  if (line.size() < 7 || line[0] == ' ' || line[0] == '\t') return false;
  if (line.compare(2, 2, "=>") != 0 || line[5] != '\\' || line[6] != 'i') return false;
  size_t i = 7;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
  size_t digits_start = i;
  long amount = 0;
  while (i < line.size() && isdigit(static_cast<unsigned char>(line[i]))) {
    // Digits are passed over once the value reaches a million, so it stays at or below 9,999,999
    // and cannot overflow.
    if (amount < 1000000) amount = amount * 10 + (line[i] - '0');
    ++i;
  }
  if (i == digits_start || i >= line.size() || line[i] != 'd') return false;
  // `pair` is written only after the tests have passed, so a rejected line leaves it unchanged.
  pair.left = static_cast<unsigned char>(line[0]);
  pair.right = static_cast<unsigned char>(line[1]);
  pair.amount = static_cast<int>(negative ? -amount : amount);
  return true;
}

std::vector<KernPair> parse_kern_lines(const std::vector<std::string>& lines) {
  std::vector<KernPair> pairs;
  for (size_t i = 1; i < lines.size(); ++i) {
    KernPair pair;
    if (parse_kern_line(lines[i], pair)) pairs.push_back(pair);
  }
  return pairs;
}

namespace {

// Longest kerning-file line kept; the rest of a longer line is dropped.
constexpr size_t kMaxKernLine = 127;

// The next line of a text stream without its line end; false at end of file with
// nothing read.
bool read_kern_line(FILE* in, std::string& line) {
  line.clear();
  bool any = false;
  int ch;
  while ((ch = getc(in)) != EOF) {
    any = true;
    if (ch == '\n') return true;
    if (line.size() < kMaxKernLine) line += static_cast<char>(ch);
  }
  // A last line without a line end still counts; an empty line has already returned true above and
  // does not end the reading.
  return any;
}

// Calls `each` for every pair of the kerning file, its first line (a title) skipped.
template <typename Each>
void for_each_kern_pair(FILE* in, Each each) {
  rewind(in);
  std::string line;
  if (!read_kern_line(in, line)) return;
  KernPair pair;
  while (read_kern_line(in, line)) {
    if (parse_kern_line(line, pair)) each(pair);
  }
}

}  // namespace

void write_afm_tail(Conversion& run) {
  FILE* krn = dos::open_file(run.options.kern_path, "r");
  if (krn) {
    // Two passes over the file, as the count comes before the pairs.
    int count = 0;
    for_each_kern_pair(krn, [&](const KernPair&) { ++count; });
    fputs("StartKernData\n", run.afm);
    fprintf(run.afm, "StartKernPairs %d\n", count);
    // An amount of -3 dots at a scale of 0.05 is written as -60.
    for_each_kern_pair(krn, [&](const KernPair& p) {
      fprintf(run.afm, "KPX %s %s %.0f\n", glyph_name(p.left), glyph_name(p.right),
              p.amount / run.unit_scale);
    });
    fclose(krn);
    fputs("EndKernPairs\n", run.afm);
    fputs("EndKernData\n", run.afm);
  }
  fputs("EndFontMetrics\n", run.afm);
}

}  // namespace kormat
