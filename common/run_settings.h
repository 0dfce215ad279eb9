// The run's settings: everything a run of the installer can be told, filled from start
// values, the profile and the command line, and edited by the setup menu. Numbers are
// 16-bit signed as the profile and the menu expect; the two directories hold at most
// kDirectoryMax characters, enforced by store_directory.
#pragma once

#include <cstdint>
#include <string>

#include "common/run_choices.h"

namespace common {

struct Settings {
  int16_t action = 0;           // kActionInstall, kActionRemove, kActionReinstall
  std::string font_dir;         // directory of the soft-font files (DOS path)
  std::string windows_dir;      // directory that holds win.ini (DOS path)
  int16_t kern_mode = 0;        // kKernOff, kKernNamed, kKernAuto
  int16_t landscape = 0;        // 1: also install a landscape copy of each font
  int16_t screen_fonts = 0;     // 1: make matching Windows screen fonts
  int16_t min_point_size = 0;   // smallest point size that gets a screen font
  int16_t max_point_size = 0;   // largest point size that gets a screen font
  int16_t h_resolution = 0;     // display dots per inch, horizontal
  int16_t v_resolution = 0;     // display dots per inch, vertical
  int16_t printer_type = 0;     // kPrinterLaserJetPlus, kPrinterSeriesII, kPrinterPostScript
  int16_t printer_index = 0;    // 0-based index into the printer list of printer_type
  int16_t windows_version = 0;  // 0: Windows 1 display files, 1: Windows 2 or 3
  int16_t mouse_enabled = 1;    // the setup menu may use the mouse
  int16_t keep_intermediate = 0;  // keep the intermediate screen-font files
  int16_t configure_only = 0;     // the menu edits and saves the profile, nothing else
  int16_t command_line_mode = 0;  // the arguments decide the run, no setup menu
};

// Stores `value` in a directory field. False, leaving the field unchanged, when the
// value is longer than kDirectoryMax characters.
bool store_directory(std::string& field, const std::string& value);

}  // namespace common
