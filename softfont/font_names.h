// The naming rules of the fonts the programs make and find: a font's landscape, converted,
// screen-companion, kern-table and PFM names, the point size, style and two-letter
// typeface code written in a file name.
#pragma once

#include <string>

namespace softfont {

// The base of a file name used for the typeface code table; false when it has none.
bool font_base_name(const std::string& name, std::string& base);

// The two-letter typeface code of a file name: from the code table by the name's base,
// else the name's first two characters ('x' standing in for a missing one).
std::string typeface_code_of(const std::string& name);

// The point size written in a file name (the one or two digits before the dot); 10
// when there are none.
int point_size_from_name(const std::string& name);

// The style letter written in a file name: B, I or X as written, otherwise 'R'.
char style_from_name(const std::string& name);

// The 12-character name of a translation font converted to a soft font, e.g.
// HEB12.FON gives HW120RPP.HS!.
std::string converted_name(const std::string& name);

// 1 when the name's extension (the text after its first dot) is "fon" in any case.
int is_fon_name(const std::string& name);

// The name or path with its last character replaced by 'S'.
std::string screen_companion_name(const std::string& name);

// 1 when the screen companion of the bare name is in the current directory or that of
// the full path exists; else 0.
int has_screen_companion(const std::string& name, const std::string& path);

// The screen companion of `path`: its bare name when that is in the current directory,
// else the full path when it exists, else "".
std::string find_screen_companion(const std::string& path);

// The font's kern table, its base name plus ".KRN": the bare name when it is in the
// current directory, else `directory` joined with it when that exists, else "".
std::string find_kern_file(const std::string& name, const std::string& directory);

// The landscape name, in place: the last character becomes 'L'; for a name ending in
// ".HS!" the character before the dot does.
void landscape_name(std::string& name);

// The PFM name of a font file name: its base (up to the first '.') with the last
// character 'P', and ".PFM"; "P.PFM" for an empty base.
std::string pfm_name(const std::string& file_name);

// The landscape PFM path of a portrait one: the character before ".PFM" becomes 'L'.
std::string landscape_pfm_path(const std::string& pfm_path);

// The PFM file that belongs to a font path: the path's file name up to its first '.',
// its last character replaced by `letter` ('P' portrait, 'L' landscape), and ".PFM", in
// the font's directory. "" when the file name has nothing before its dot.
std::string pfm_path_of(const std::string& font_path, char letter);

}  // namespace softfont
