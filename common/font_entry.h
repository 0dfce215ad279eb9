// One font of the installer's lists: the plain record that the lists, the installation
// run, removal and the setup menu's font box share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace common {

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

}  // namespace common
