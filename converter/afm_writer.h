// The Adobe Font Metrics file written beside the font program: the same glyph boxes in
// the same 1/1000-em units, and the kerning pairs of the font's kerning file.
#pragma once

#include <string>
#include <vector>

#include "converter/conversion.h"

namespace kormat {

// "StartFontMetrics 2.0", the names (FontName: the name the font program defines;
// FullName, FamilyName) and Weight, "ItalicAngle", "IsFixedPitch", the Notice line and
// "EncodingScheme".
void write_afm_head(Conversion& run);
// FontBBox (the font program's), UnderlinePosition (from the baseline), UnderlineThickness
// and (when x_height is set) XHeight, all in 1/1000 em.
void write_afm_measures(Conversion& run);
// "StartCharMetrics" and the fixed line for code 32.
void write_afm_char_metrics_start(Conversion& run);
// "C <code> ;", the start of a glyph's line.
void write_afm_char_start(Conversion& run, int code);
// The rest of the glyph's line: the advance and box the font program shows for the code,
// and its glyph name.
void write_afm_char_rest(Conversion& run, int code);
// "EndCharMetrics".
void write_afm_char_metrics_end(Conversion& run);

// One pair of the kerning file: codes and amount in dots.
struct KernPair {
  unsigned char left = 0;
  unsigned char right = 0;
  int amount = 0;
};
// Parses one kerning line, "AV=>A\i-3dV": left, right, "=>", the left again, "\i", the
// amount, "d", the right again. False for a line that holds no such pair.
bool parse_kern_line(const std::string& line, KernPair& pair);
// The pairs of a kerning file's lines, the first line (a title) skipped.
std::vector<KernPair> parse_kern_lines(const std::vector<std::string>& lines);

// The kerning section from kern_path when that file can be opened, then
// "EndFontMetrics".
void write_afm_tail(Conversion& run);

}  // namespace kormat
