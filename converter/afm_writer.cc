/*
 * Writes the metrics file as text in pieces, interleaved with the passes of run_kormat. The head
 * needs just the font header; the measures and what follows need the box and glyph count of the
 * first pass and the scale from compute_scales. Each glyph's line is written in two halves during
 * the second pass, and the tail adds the kerning pairs. Lengths in dots are divided by unit_scale:
 * for a header height of 200 it is 0.05, so 30 dots become 600.
 */
#include "converter/afm_writer.h"

#include <cctype>

#include "converter/glyph_names.h"
#include "converter/type3_writer.h"
#include "dos/files.h"

namespace kormat {

void write_afm_head(Conversion& run) {
  FILE* afm = run.afm;
  fputs("StartFontMetrics 2.0\n", afm);
  fputs("ItalicAngle 0.000000\n", afm);
  fprintf(afm, "IsFixedPitch %s\n", run.header.spacing == 0 ? "True" : "False");
  fprintf(afm, "Notice %s \n", notice_text(run.header).c_str());
}

void write_afm_measures(Conversion& run) {
  const FontExtent& e = run.extent;
  const SoftFontHeader& h = run.header;
  double s = run.unit_scale;
  fprintf(run.afm, "FontBBox %.0f %.0f %.0f %.0f\n", e.min_left / s,
          (e.min_bottom + run.cell_descent) / s, e.max_right / s,
          (e.max_top + run.cell_descent) / s);
  fprintf(run.afm, "UnderlinePosition %.0f\n",
          (h.cell_height - h.underline_distance - h.baseline) / s);
  fprintf(run.afm, "UnderlineThickness %.0f\n",
          static_cast<int8_t>(h.underline_height) / s);
  if (h.x_height != 0) fprintf(run.afm, "XHeight %.0f\n", h.x_height / s);
}

void write_afm_char_metrics_start(Conversion& run) {
  // run_kormat adds 2 to the glyph count after the first pass, so taking 1 off leaves the glyphs
  // plus the fixed line below: 95 glyphs give 97, written as 96.
  fprintf(run.afm, "StartCharMetrics %d\n", run.extent.glyph_count - 1);
  fprintf(run.afm, "C 32 ; WX %.0f ; N c0032 ; B 0 0 0 0 ;\n",
          (run.header.pitch / 4) / run.unit_scale);
}

// Leaves the line open: write_afm_char_rest has to follow for the same code, before another
// descriptor is read into run.cd.
void write_afm_char_start(Conversion& run, int code) { fprintf(run.afm, "C %d ;", code); }

// The lower edge of the box is top minus height: 20 and 25 dots give -5, or -100 units at a scale
// of 0.05.
void write_afm_char_rest(Conversion& run, int code) {
  const CharDescriptor& cd = run.cd;
  double s = run.unit_scale;
  fprintf(run.afm, " WX %.0f ; N %s ; B %.0f %.0f %.0f %.0f ;\n", cd.char_width / s,
          glyph_name(code), cd.left_offset / s, (cd.top_offset - cd.char_height) / s,
          (cd.left_offset + cd.char_width) / s, cd.top_offset / s);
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
