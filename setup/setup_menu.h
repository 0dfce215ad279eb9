// The setup menu: one full-screen form where the user sets every value a run needs, tags
// the fonts of the action, saves the settings to the profile and starts the run or quits.
// Below the menu itself are the steps that do not draw (working values, the checks made
// before a run starts, completing a typed directory), kept apart so they can be used and
// tested on values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/font_entry.h"
#include "common/run_settings.h"
#include "setup/menu_tables.h"
#include "winconfig/printer_sections.h"

namespace setup {

// The menu's working copies of the settings it edits, and the display type derived from
// the resolution pair.
struct MenuValues {
  int action = 0;
  int kern_mode = 0;
  int landscape = 0;     // 0 or 1
  int screen_fonts = 0;  // 0 or 1
  int min_point_size = 0;
  int max_point_size = 0;
  int h_resolution = 0;
  int v_resolution = 0;
  int printer_type = 0;
  int printer_index = 0;
  int windows_version = 0;
  int display_type = 0;
  std::string font_dir;
  std::string windows_dir;
};

// Drops a trailing backslash of font_dir and windows_dir in the settings themselves, then
// gives their working copies (landscape and screen_fonts as 0 or 1).
MenuValues take_working_values(common::Settings& settings);

// The settings with the working values and directories in place of their own; the run
// flags are kept. Config saves these; OK writes them back.
common::Settings settings_with_values(const common::Settings& settings,
                                         const MenuValues& values);

// Completes a directory typed into a directory field: a name without a colon gets the
// current drive's letter and a colon in front, and a drive alone ("X:") a backslash.
std::string complete_typed_directory(const std::string& typed);

// A drive's root "X:\" as the settings keep it, "X:"; other names unchanged.
std::string cut_drive_root(const std::string& directory);

// True when the directory holds a win.ini (the run's win.ini path is not touched).
bool has_win_ini(const std::string& directory);

// One message to show on the help lines.
struct HelpRequest {
  int number = 0;
  HelpArgs args;
};

// The checks OK makes before it asks to start, in order: min above max with screen fonts
// on (500), a Windows directory without win.ini (502), a missing font directory (501).
// A working directory "X:" gets its backslash first, and a font directory "X:\" is then
// cut back to "X:". Empty when the run may start.
std::vector<HelpRequest> start_checks(MenuValues& values);

// The warning for a resolution typed in: 407 above 300, 408 below 1 (the value is kept
// either way), nothing otherwise.
std::vector<HelpRequest> resolution_warnings(int value, const std::string& direction);

// Case-insensitive comparison of two DOS names.
bool same_dos_name(const std::string& a, const std::string& b);

// The lines of console text as the help lines show them: split at line ends, control
// characters (bells, carriage returns) dropped, empty lines left out, longer lines cut
// into pieces of `width`.
std::vector<std::string> printed_lines(const std::string& printed, size_t width);

// The directories the installer started with: Enter on an empty directory field takes
// them.
struct StartDirectories {
  std::string font_dir;
  std::string windows_dir;
};

// What the menu needs of the installer around it: the run's win.ini (its printers, read
// again for another Windows directory), the run's font lists (the box shows and tags the
// list of the action) and the steps that rebuild them and save the profile.
struct MenuHooks {
  winconfig::WinIni* win_ini = nullptr;
  // Reads the win.ini of another Windows directory into win_ini (winconfig::load_win_ini).
  std::function<int(const std::string& windows_dir)> load_win_ini;
  common::FontLists* lists = nullptr;
  // NewFonts rebuilt from AllFonts (scanned afresh from the font directory when
  // `rescan`), leaving out what InstalledFonts has for that printer type.
  std::function<void(common::FontLists& lists, bool rescan, const std::string& font_dir,
                     int printer_type)>
      build_lists;
  // InstalledFonts as the win.ini of these settings names them.
  std::function<common::FontList(const common::Settings& settings)> read_installed;
  // Saves the settings to the profile.
  std::function<int(const common::Settings& settings)> save_profile;
};

// Shows the setup menu and runs it until the user starts or quits. 1 when the user
// confirmed OK: the working values are written back into the settings, the working
// directories replace font_dir and windows_dir, and every entry of the action's list gets
// selected = 1 when tagged, else 0. 0 when the user quit, or saved in configuration mode;
// then nothing is written back (a profile saved with Config stays saved).
// kMenuInputEnded when the input ended before the user did either (nothing written back
// either). The font lists and the win.ini document may be rebuilt on the way (directory
// and printer changes). kMenuRefused, before anything is drawn, when the terminal cannot
// show the menu (why is printed): the program must then end.
constexpr int kMenuRefused = -1;
constexpr int kMenuInputEnded = -2;
int run_setup_menu(common::Settings& settings, const StartDirectories& start,
                   const MenuHooks& hooks);

// Draws a message on the help lines (rows 22-24). While help is off every request shows
// message 100 instead, and nothing waits. A number below 200 equal to the last one shown
// is not drawn again. Warnings and errors (400 and above, unknown numbers) sound the alarm
// and wait for a key or a click, then clear the lines. 1 when it drew, 0 when it skipped.
int show_help(int number, const HelpArgs& args = {});

// Shows console text that other steps printed while the menu is on the screen (held back
// so that it does not draw over the menu) on the help lines, two lines at a time under
// the press-a-key text, each time as a warning that waits; with help off only message 100
// shows. Nothing for text without a line to show.
void show_printed_lines(const std::string& printed);

// Turns the help lines on or off (F1) and tells whether they are on.
void set_help_on(bool on);
bool help_on();

}  // namespace setup
