// The PostScript Type 3 font program: a font whose glyphs are the soft font's bitmaps,
// painted with imagemask by one shared BuildChar procedure, and the optional sample page.
// Each function writes one piece, in the order the driver calls them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "converter/conversion.h"

namespace kormat {

// The printable ASCII bytes (32-126) of the font header's trailing data.
std::string notice_text(const SoftFontHeader& header);

// A box in 1/1000 em from the character origin on the baseline.
struct GlyphBox {
  double llx = 0, lly = 0, urx = 0, ury = 0;
};
// A glyph as the font program gives it to the interpreter: advance and box, 1/1000 em.
struct GlyphNumbers {
  double advance = 0;
  GlyphBox box;
};

// The numbers of the CharData entry made from a character descriptor.
GlyphNumbers glyph_numbers(const CharDescriptor& cd, double unit_scale);
// Sets run.shown_code from the codes in the font (first pass done).
void note_shown_codes(Conversion& run);
// The numbers the finished font program shows for `code`, a code in the font
// (note_shown_codes done): those of the last entry under the code's glyph name, as a
// later code of the same name replaces an earlier one's entry, or for the name space the
// pitch-wide empty entry that replaces them all.
GlyphNumbers shown_glyph(const Conversion& run, int code);
// The box that encloses every glyph of the font program (first pass done).
GlyphBox font_bbox(const Conversion& run);

// The end-of-job byte (sample page only), the comment lines, the opening of the font
// dictionary, the placeholder CharStrings entries and " Encoding".
void write_ps_head(Conversion& run);
// " dup <code> /<name> put".
void write_encoding_line(Conversion& run, int code);
// " 32 /space put" and the FontBBox line.
void write_ps_bbox(Conversion& run);
// BuildChar, the image matrix (from unit_scale, which compute_scales must have set) and
// the opening of the CharData dictionary.
void write_build_char(Conversion& run);
// The numbers of a glyph's CharData entry, up to its opening "<".
void write_char_data_start(Conversion& run, int code);
// Copies the glyph's bitmap (size bytes, the input standing at its first byte) as
// hexadecimal, following it into continuation blocks. False when the input ends or a
// needed continuation block is missing: the soft font is damaged.
bool write_bitmap_hex(Conversion& run, uint32_t size);
// ">] def".
void write_char_data_end(Conversion& run);
// The space, placeholder and .notdef entries, the closing lines, definefont and, when
// wanted, the sample page.
void write_ps_tail(Conversion& run);

}  // namespace kormat
