// The bitmap font scaler: redraws every character of an HP soft font or of a
// translation-format font for another resolution and writes a font of the same format,
// reporting progress on the console and stopping early when the user presses Esc.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screenfont/glyph_grid.h"
#include "softfont/soft_font.h"

// The kinds of font file the scaler reads.
enum class ScaleInputKind { unknown, hp_soft_font, translation };

// The kind of the font at `path`: by its extension (".fon" translation format, ".??p"
// and ".??l" HP soft fonts, without regard to case), else by its first bytes ("Tra" or
// ESC ")s"). `opened` is false when the file had to be read and could not be opened.
ScaleInputKind scale_input_kind(const std::string& path, bool& opened);

// Scales the font at `input_path` by x (horizontal) and y (vertical) into `output_path`,
// in the input's format; a translation-format output is created under its lowercased
// path. 0 when an output font was produced (also after a stop with Esc: the rest is
// copied unscaled), -1 when it gave up before writing one, the reason reported. A write
// to the output that fails (a full disk) gives -1 after "\nError:  Disk Full, cannot
// continue.\n" on the error stream, and the output is removed.
int16_t reduce_font(const std::string& input_path, const std::string& output_path, double x,
                    double y);

// Reads the waiting key: Esc asks "ABORT(Y/N)?" on the error stream; "y" or "Y" gives 1,
// another Esc sounds a tone and asks again, anything else (end of input too) gives 0.
int ask_abort();

// Work state of an HP font being scaled: the grid and one raster row of the input and
// of the output.
struct HpScaleState {
  GlyphGrid grid;
  std::vector<uint8_t> row;
  double x = 1, y = 1;
};

// Sizes the work area for the largest character of the font read into `header` from
// `in`. False when it cannot be had.
bool reserve_hp_work_area(FILE* in, const SoftFontHeader& header, HpScaleState& state);

// Unpacks character `code` into the grid, its bitmap read across the continuation
// blocks that carry a big one. The space takes the header's pitch as its advance,
// present or not. 1 when loaded; 0 when the code is absent or does not fit the
// work area (message shown by grid_prepare).
int load_hp_glyph(FILE* in, int code, const SoftFontHeader& header, CharDescriptor& cd,
                  HpScaleState& state);

// Writes the grid's character as `code`: its bitmap trimmed to the ink box, blank space
// moved into the advance, wide rows padded, a blank character as 1 x 1, a bitmap bigger
// than one PCL block split into continuation blocks (converter rules of `writer`). A
// blank space is not written: its advance becomes the header's pitch. `cd` holds the
// character's descriptor as loaded.
void write_hp_glyph(FILE* out, SoftFontWriter& writer, int code, CharDescriptor& cd,
                    SoftFontHeader& header, HpScaleState& state);

// Recomputes baseline, cell width and height, height and spacing from the characters of
// the font open in `font` (read into `header`).
void update_hp_header(FILE* font, SoftFontHeader& header);

// The typeface and style that the output's file name implies: a typeface code from the
// name's first two letters when they differ from the input's, and style, stroke weight
// and height from names of the product line's size-and-style form.
void apply_name_rules(SoftFontHeader& header, const std::string& input_path,
                      const std::string& output_path);
