// The steps of an installer run that other modules carry out: support files, profile,
// win.ini and printers, font lists, setup menu, command-line selection, log header,
// removal and the installation run. main calls them in order; each is a thin call into
// the module that does the work.
#pragma once

#include <string>
#include <vector>

#include "installer/settings.h"
#include "winconfig/printer_sections.h"

namespace installer {
namespace steps {

// The font and Windows directories as they stood after the command line; the setup
// menu compares its edits against them.
struct StartDirs {
  std::string font_dir;
  std::string windows_dir;
};

// Drops the win.ini document and empties the printer lists.
void reset_printer_counts(winconfig::WinIni& win_ini);

// Finds the support files along the PATH and opens the typeface file for the run.
// 0, or -1 after the messages of the missing files.
int find_support_files();

// Loads the profile into the settings, or makes and saves its defaults.
void load_profile(Settings& settings);

// Reads win.ini of settings.windows_dir and builds the printer lists. 1 when read,
// 0 when win.ini is not there (empty printer lists), -1 when no HP PCL or PostScript
// printer is installed. Ends the process with status 1 when win.ini cannot be read.
int load_win_ini(winconfig::WinIni& win_ini, const Settings& settings);

// Chooses the printer list for settings.printer_type (may change printer_type and
// printer_index) and gives the number of printers in it.
int choose_printer_list(winconfig::WinIni& win_ini, Settings& settings);

// Builds InstalledFonts from the chosen printer's section, then AllFonts from
// settings.font_dir and NewFonts from the difference.
void build_font_lists(winconfig::WinIni& win_ini, const Settings& settings);

// Clears the screen and runs the setup menu, which edits the settings and the font
// selection in place. 1 when the user starts a run, 0 when the user quits, -1 when the
// menu's input ended before the user did either.
int setup_menu(winconfig::WinIni& win_ini, Settings& settings, const StartDirs& start_dirs);

// Marks the fonts named on the command line (args[1] on) in the action's list. True when
// every name was taken; false when a name was refused or selected nothing (each said so).
bool select_named_fonts(const Settings& settings, std::vector<std::string>& args);

// Writes the log header to the open log.
void write_log_header(const winconfig::WinIni& win_ini, const Settings& settings);

// Removes the selected installed fonts and writes win.ini back (keeping a backup).
// 0, or -1 when removal could not be carried out.
int remove_fonts(winconfig::WinIni& win_ini, const Settings& settings);

// Releases the font list the action does not need and runs the installation on the
// action's list; closes the log. Gives the program's exit status.
int run_installation(winconfig::WinIni& win_ini, Settings& settings);

}  // namespace steps
}  // namespace installer
