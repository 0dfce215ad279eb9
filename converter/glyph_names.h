// Glyph names of the converter's fixed encoding and its placeholder codes: the codes that
// always get an encoding slot and a CharStrings entry, empty when the font lacks them.
#pragma once

namespace kormat {

// The PostScript name of a character code 0-255: the fixed table's name, the letter
// itself for A-Z and a-z, otherwise "c" and the code in four digits (c0127). The text
// stays valid for the whole run.
const char* glyph_name(int code);

// True for the 110 placeholder codes (2, 3, 5, 6, 8, 10-13, 39, 96, 124, 145-151, 164,
// 166-255).
bool is_placeholder(int code);

}  // namespace kormat
