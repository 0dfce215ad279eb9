// The HP LaserJet soft-font form of a translation-format font (or of a scaled screen
// companion, which has the same format): every character unpacked from its bands and
// written as a PCL character at one dot per column and row, under a font header whose
// typeface, size and style come from the source's file name.
#pragma once

#include <string>

namespace drumel {

// Which printers the soft font is for.
enum class Printer {
  laserjet_plus,  // font types 0 and 1 only (codes 32-127, 160-255)
  series_two,     // font type 2 as well (every code)
};

// Outcome of convert_to_soft_font.
struct ConversionResult {
  bool written = false;  // the target holds the complete soft font
  int characters = 0;    // characters written (a blank space counts only as the pitch)
  int left_out = 0;      // characters the printer's font type cannot hold
};

// Font type for the codes that carry a character: 0 when all lie in 32-127, else 1 when
// all lie in 32-127 or 160-255 or the printer is a LaserJet Plus, else 2.
int font_type_for(const bool (&present)[256], Printer printer);

// True when font type `type` prints code `code`.
bool code_printable(int type, int code);

// Converts the translation-format font at `source` (a DOS path) into the soft font
// `target`. The font is written under the first free working name beside the target
// (.$$$ to .$$9) and put in the target's place in one step once complete; on a failure
// or an ending signal only the working file is removed, so a file the user had under
// the target's name stays as it was. The messages of a failure are shown on the console.
ConversionResult convert_to_soft_font(const std::string& source, const std::string& target,
                                      Printer printer);

}  // namespace drumel
