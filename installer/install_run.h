// The installation run: checks the chosen fonts, estimates the disk space, makes sure
// their typefaces are known, converts translation-format fonts to soft fonts, then for
// each font writes its PFM files (portrait and landscape), its screen font and its
// PostScript program and its log row, and finally registers the installed fonts in
// win.ini in one edit. The outside programs are started without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "installer/font_lists.h"
#include "installer/settings.h"
#include "winconfig/printer_sections.h"

namespace installer {

// The parts asked for that an installed font goes without.
struct PartsLeftOut {
  bool landscape = false;    // its landscape copy and landscape PFM
  bool screen_font = false;  // its screen font (FON file)
  bool any() const { return landscape || screen_font; }
};

// One font of an installation run.
struct InstallItem {
  int16_t kind = 0;              // kKindSoftFont, or kKindTranslation until converted
  int16_t has_screen_font = 0;   // a screen companion exists
  int16_t make_screen_font = 0;  // a screen font was made for it (FON file written)
  std::string name;              // the font's file name as selected; never changes
  std::string file_name;         // the file installed: name, converted name or .PSB name
  std::string fnt_name;          // base of file_name + ".FNT"
  std::string pfm_name;          // base of file_name, last character 'P', + ".PFM"
  int entry_index = 0;           // position of the font's entry in the action's list
  bool installed = false;        // every file the printer needs was made
  bool not_converted = false;    // no soft font was made from it: it is not installed
  std::string postscript_name;   // PostScript printer: the name its font program defines
  std::string unusable;          // why the file is no usable soft font; "" when it is one
  PartsLeftOut left_out;         // what was asked for and not made for it
};

// Sets fnt_name and pfm_name from the item's current file_name.
void set_item_names(InstallItem& item);

// The portrait PFM path with the character before ".PFM" replaced by 'L'.
using softfont::landscape_pfm_path;

// Bytes a run needs on the font directory's drive and on the Windows directory's drive.
struct DiskEstimate {
  int32_t font_bytes = 0;
  int32_t windows_bytes = 0;
};

// Adds one font of `length` bytes to the estimate: on the font drive its converted copy
// (translation fonts), its PFM file (2000 bytes with kerning, else 700), its landscape
// copy and, when intermediate files are kept and it has no screen companion, the saved
// screen source (length / 4); on the Windows drive its screen font (length / 4).
void add_to_estimate(DiskEstimate& estimate, int32_t length, const InstallItem& item,
                     const Settings& settings);

// One argument of a command line for dos::run_command: as it is, or in double quotes
// when it holds a blank or a tab. False when it holds a double quote, which no command
// line can carry (the command is then not run).
bool command_argument(const std::string& value, std::string& argument);

// Runs the installation on the action's list (its selected entries) and closes the log.
// Every selected font ends with one outcome: installed, or not installed after a message
// saying why and a log row saying so. The totals count the fonts installed (none when
// win.ini could not be updated), when some were left out, how many, and when some were
// installed without a part asked for (landscape copy, screen font), how many. Gives the
// exit status: 0 when every selected font was installed whole and registered, else 1.
// Stops of the run (no font selected, disk space declined, a font that is no soft font,
// ...) end the process through fatal_stop. A font whose PFM file or screen font would
// overwrite that of another font (an earlier one of the run, or one that a line of win.ini
// registers for any printer) is refused with a message and not installed.
int install_fonts(winconfig::WinIni& win_ini, FontList& list, Settings& settings);

// Converts every translation-format item to an HP soft font with drumel (and its screen
// companion, when it has one); the item's file_name becomes the converted name. An item
// that drumel made no soft font for, or whose listed companion is gone, is marked
// not_converted after a message (a file of an earlier conversion under the converted
// name is neither used nor deleted); one whose companion was not converted makes its
// screen font from the converted font. The working names (.AN#, .AN%) are cleared
// before each start, so no file of a run that was cut off passes for drumel's output.
void convert_to_hp(const Settings& settings, std::vector<InstallItem>& items);

// Starts KORMAT for the installed soft font font_dir\file_name under `face_name`;
// file_name becomes the .PSB name. True when KORMAT made the font program: a file that
// was not there before the start, or that changed since.
bool convert_to_postscript(std::string& file_name, const std::string& font_dir,
                           const std::string& face_name);

}  // namespace installer
