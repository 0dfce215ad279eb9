// The run's PFM files: the typeface asked for when the typeface file lacks it, the font's
// kerning pairs loaded, the PFM built and put in its place under its name, and what
// fails said on the console. What the log row and the later steps need comes back.
#pragma once

#include <cstdio>
#include <string>

#include "metrics/kerning.h"
#include "metrics/pfm.h"
#include "softfont/soft_font.h"

namespace installer {

// What making a PFM needs besides the font.
struct PfmOptions {
  int printer_type = 0;  // 2 = PostScript layout, anything else = PCL layout
  int kern_mode = 0;     // 0 off, 1 named, 2 automatic
  KernSources kern;      // where the font's own table and auto.krn are found
};

// A PFM file made: the PFM and, for a portrait font, its log row's kern column
// ("  name", "  AUTO" or "  off "; "" for a landscape font).
struct PfmMade {
  PfmBuild pfm;
  std::string kern_column;
};

// Makes the PFM file `pfm_path` of the soft font read into `header` from `font`
// (read_soft_font_header and the cell measured); `font_name`, the installed font's file
// name, names its own kerning table. A read-only PFM or a folder of its name is refused
// before anything is asked; a typeface the typeface file lacks is asked for on the
// console (the log reaching its file first; a typeface file lost on the way ends the run
// with kTypefaceFileLostStatus); a font not kernable gets no pairs. The file
// is written beside its place under the first free working name and takes its name only
// when complete, so a failure leaves the PFM that was there. True with `made` filled;
// false after "***\a Can't open new pfm file %s." (with the names in the way when all
// working names are taken) or "***\a Can't write the pfm file %s.".
bool make_pfm_file(FILE* font, const SoftFontHeader& header, const std::string& pfm_path,
                   const std::string& font_name, const PfmOptions& options, PfmMade& made);

}  // namespace installer
