// The installer's font lists: AllFonts (every usable font of the font directory),
// NewFonts (those not yet installed) and InstalledFonts (filled by the removal module),
// and the scan that recognises soft fonts and translation-format fonts, with the naming
// rules (softfont/) that tie a font to its screen companion, landscape copy, converted
// copy and kern file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/font_entry.h"
#include "installer/settings.h"
#include "screenfont/translation_font.h"
#include "softfont/font_names.h"
#include "softfont/header_glance.h"

namespace installer {

using common::FontEntry;
using common::FontList;
using common::FontLists;
using common::kKindSoftFont;
using common::kKindTranslation;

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

// Face name and family word of a typeface code (-1: unknown): "Unknown" and five blanks
// when the typeface file does not have it.
void face_and_family(int code, std::string& face_name, std::string& family_name);

// The typeface code of a font known only by its file name: its two-letter code
// (typeface_code_of) looked up in the typeface abbreviation table, else the sum of the
// two characters' codes.
int typeface_of_name(const std::string& name);

// The naming rules and the first look at a soft font's header that the lists use.
using softfont::converted_name;
using softfont::find_kern_file;
using softfont::find_screen_companion;
using softfont::font_base_name;
using softfont::has_screen_companion;
using softfont::is_fon_name;
using softfont::is_soft_font;
using softfont::landscape_name;
using softfont::point_size_from_name;
using softfont::read_size_and_style;
using softfont::screen_companion_name;
using softfont::style_from_name;
using softfont::typeface_code_of;

}  // namespace installer
