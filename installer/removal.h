// Installed fonts and their removal: InstalledFonts read back from the SoftFont lines of
// the chosen printer's section of win.ini, and the removal of the selected ones (their
// win.ini entries, the PFM, converted and screen-font files the installer made). The
// win.ini document is edited in memory; the caller writes it back.
#pragma once

#include <string>

#include "installer/font_lists.h"
#include "installer/settings.h"
#include "winconfig/printer_sections.h"

namespace installer {

// The fonts registered in the chosen printer's section, one unselected entry per
// soft-font line that is not a landscape copy, sorted by file name (case ignored). Each
// font file is read for its size and style unless the printer is PostScript (the file
// registered there is no soft font); a file that cannot be opened gives size 0 and style
// 'r'. Empty when there is no document or the section is missing.
FontList read_installed_fonts(winconfig::WinIni& win_ini, const Settings& settings);

// Removes the selected fonts of `installed` from the chosen printer's section: each
// removed font is named on the console and in the log, its SoftFont line goes, its
// portrait and landscape PFM files are deleted, and for a converted font (".HS!") the
// converted file and its landscape copy; the softfonts= count is lowered (never below
// a number still in use), the landscape copies' lines go, and the FontSummary= line.
// A file that a remaining soft-font line of any section still names is kept.
// With settings.screen_fonts the fonts' "Tamrix <base>=<screen name>" entries and their
// FON files in settings.windows_dir go too, unless a soft-font line (of another
// printer) still names the font; a FON file stays while another entry names it. The
// user's own font files are never deleted.
// 1; -1 with nothing changed when no win.ini document is loaded.
int remove_fonts(winconfig::WinIni& win_ini, const Settings& settings, const FontList& installed);

// The PFM file that belongs to a font path: the path's file name up to its first '.',
// its last character replaced by `letter` ('P' portrait, 'L' landscape), and ".PFM", in
// the font's directory. "" when the file name has nothing before its dot.
using softfont::pfm_path_of;

}  // namespace installer
