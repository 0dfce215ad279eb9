// Display and Windows version detection: the Windows version from the files that the
// installation holds (system.ini, win100.ovl, win200.ovl) and the display's resolution
// from the description text inside the display driver or overlay file.
#pragma once

#include <cstdio>
#include <string>

namespace winconfig {

// What the last detection found; every value -1 when it failed or has not run.
struct DetectedDisplay {
  int h_resolution = -1;     // dots per inch
  int v_resolution = -1;
  int windows_version = -1;  // 0: Windows 1 display files, 1: Windows 2 or 3
};
const DetectedDisplay& detected_display();

// Looks at the Windows directory: system.ini and the driver it names in [boot]
// display.drv (under SYSTEM\), else win100.ovl, else win200.ovl. 1 with the three
// values; -1 when none of the three files exists; -2 when the driver cannot be opened
// or holds no "DISPLAY" description with two resolutions (1 to 5 digits, not 0).
int probe_windows_files(const std::string& windows_dir, int& h_resolution, int& v_resolution,
                        int& windows_version);

// Reads system.ini for `key` in the lines after its [boot] line (case ignored, leading
// white space skipped) and copies the value's letters, digits and dots. 0 when copied;
// -1 without a [boot] line; -2 when the key does not follow it.
int read_boot_value(FILE* system_ini, const std::string& key, std::string& value);

// Prints "\nHit any key to continue...", waits for one key (not echoed; the end of input
// ends the wait), then ends the line.
void wait_for_key();

// Shows a setup menu message by number (the menu installs it while on screen).
using MenuMessageHook = void (*)(int message);
void set_menu_message_hook(MenuMessageHook hook);

// Detects into detected_display(). 1 when found; -1 after a warning, with every value
// -1. With menu_flag 0, or in command-line mode, the warning is printed (and waited on
// unless in command-line mode); otherwise the menu shows message 412 or 413.
int detect_display(const std::string& windows_dir, bool menu_flag, bool command_line_mode);

}  // namespace winconfig
