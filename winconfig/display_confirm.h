// The questions asked when a setting of the setup menu departs from what the Windows
// installation says: a display type or resolution other than the detected one, screen
// fonts for the other Windows version. Each shows a warning box and asks Yes or No.
#pragma once

#include <string>

namespace winconfig {

// Kinds of display value for confirm_display_type.
constexpr int kDisplayTypeKind = 0;   // a display type of the menu's table
constexpr int kHorizontalKind = 1;    // a horizontal resolution
constexpr int kVerticalKind = 2;      // a vertical resolution

// 1 to go ahead with `new_value` of that kind, -1 when the user declines (or for an
// unknown kind). Asks nothing (1) when detection found no resolution, when the value
// agrees with the detected one, and for display type Other.
int confirm_display_type(int new_value, int kind);

// 1 to go ahead and switch the screen-font format away from `current_version` (0: Windows
// 1, 1: Windows 2 or 3), -1 when the user declines. Asks only when the current value is
// the detected version, so moving towards the detected version never asks.
int confirm_windows_version(int current_version);

// The warning box on rows row..row+9, centred and as wide as the longer line (at least
// 10): "Warning!", "According to your Windows files,", the first line, the question and
// the buttons Yes and No (No chosen at first). Moving the pointer right chooses No, left
// Yes; Enter or a click takes the choice, a click of both buttons takes Yes. The screen,
// the cursor and the pointer come back as they were. Returns 'y' (121), 'n' (110) or Esc
// (27).
int warning_box(const std::string& first_line, const std::string& question, int row);

}  // namespace winconfig
