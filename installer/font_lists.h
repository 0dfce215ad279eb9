// The installer's font lists: AllFonts (every usable font of the font directory),
// NewFonts (those not yet installed) and InstalledFonts (filled by the removal module),
// the scan that recognises soft fonts and translation-format fonts, and the naming rules
// that tie a font to its screen companion, landscape copy, converted copy and kern file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "installer/settings.h"

namespace installer {

// Values of FontEntry::kind.
constexpr int16_t kKindTranslation = 1;  // translation-format screen font (*.FON)
constexpr int16_t kKindSoftFont = 2;     // HP LaserJet soft font (*.??P)

// One font of a list.
struct FontEntry {
  std::string file_name;         // the font's file name in font_dir
  uint8_t selected = 0;          // nonzero when the font is chosen for the action
  std::string face_name;         // from the typeface file, or "Unknown"
  std::string family_name;       // "Roman", "Swiss", "Modern", "Script", "Decor" or 5 blanks
  int16_t point_size = 0;        // nominal size in points
  int16_t has_screen_font = 0;   // 1 when the screen companion exists
  int16_t style_letter = 'R';    // R, B, I, X, L; 'r' for an installed font not read
  int16_t kind = 0;              // kKindSoftFont or kKindTranslation
  std::string unusable;          // why the file is no usable soft font; "" when it is one
};

using FontList = std::vector<FontEntry>;

// The run's three lists.
struct FontLists {
  FontList all_fonts;        // AllFonts
  FontList new_fonts;        // NewFonts
  FontList installed_fonts;  // InstalledFonts
};

// The lists of this run, shared by the driver, the setup menu, removal and the
// installation run.
FontLists& font_lists();

// The list an action works on: NewFonts for install (0), InstalledFonts for remove (1),
// AllFonts for reinstall (2 and anything else).
FontList& action_font_list(FontLists& lists, int action);

// What the lists need from the typeface file. Unset members find nothing.
struct TypefaceLookup {
  // True with the face name and the family value (16, 32, 48, 64, 80) when the code is
  // in the typeface file.
  std::function<bool(int code, std::string& face_name, int& family)> find;
  // The typeface code of a font known only by its file name (translation fonts).
  std::function<int(const std::string& file_name)> code_of_name;
};

// Sets the typeface lookup that the entry fillers use from now on.
void set_typeface_lookup(TypefaceLookup lookup);

// Makes the entry fillers look codes up in the run's open typeface file (ZUL.DAT), and
// take a translation font's code from its two-letter abbreviation.
void use_typeface_file();

// Empties NewFonts; when `rescan` is set AllFonts becomes scan_font_directory(font_dir).
// Then NewFonts gets, in order, every entry of AllFonts whose name (its converted name
// for a *.FON font; for a PostScript printer the base of that name with ".PSB", the font
// program registered there) no entry of InstalledFonts has, case ignored.
void init_font_lists(FontLists& lists, bool rescan, const std::string& font_dir,
                     int printer_type = kPrinterLaserJetPlus);

// Scans font_dir for soft fonts ("*.??P" with a soft-font header) and translation fonts
// ("*.FON" starting with the translation signature): soft fonts in name order, then
// translation fonts in name order, all selected. A soft font that is damaged (no
// characters, cut short) is listed with the reason in `unusable`, so that the run says
// why it is not installed. The programs' working files and other files are left out
// silently; a file that cannot be opened is reported and left out.
FontList scan_font_directory(const std::string& font_dir);

// For a font named on the command line that the list lacks: when `name` in font_dir is
// a file but no usable soft font (no soft-font header, say), adds it to the list,
// selected, with the reason in `unusable`, so that the run names it and logs it as not
// installed. False, adding nothing, when there is no such file or it is a usable one.
bool add_unusable_font(FontList& list, const std::string& name, const std::string& font_dir);

// Fills `entry` for the soft font `name` (full path `path`). With a file and
// skip_header false the typeface, size and style come from its header; otherwise the
// code is unknown, size 0 and style 'r'.
void fill_hp_entry(FontEntry& entry, const std::string& name, const std::string& path,
                   FILE* file, int selected, bool skip_header);

// Fills `entry` for the translation font `name` (full path `path`) from its name.
void fill_translation_entry(FontEntry& entry, const std::string& name,
                            const std::string& path, int selected);

// 1 when the open file starts (after bytes up to the first 's') with a number and 'W',
// as a soft-font header does; 0 otherwise. The file is left at its start.
int is_soft_font(FILE* file);

// 1 when the open file's first 30 bytes are "Translation" and 19 blanks; else 0.
int is_translation_font(FILE* file);

// Point size and style letter from the soft-font header of the open file; false when
// the header is not found or is cut short.
bool read_size_and_style(FILE* file, int16_t& point_size, int16_t& style_letter);

// Face name and family word of a typeface code (-1: unknown): "Unknown" and five blanks
// when the typeface file does not have it.
void face_and_family(int code, std::string& face_name, std::string& family_name);

// The base of a file name used for the typeface code table; false when it has none.
bool font_base_name(const std::string& name, std::string& base);

// The two-letter typeface code of a file name: from the code table by the name's base,
// else the name's first two characters ('x' standing in for a missing one).
std::string typeface_code_of(const std::string& name);

// The typeface code of a font known only by its file name: its two-letter code
// (typeface_code_of) looked up in the typeface abbreviation table, else the sum of the
// two characters' codes.
int typeface_of_name(const std::string& name);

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

}  // namespace installer
