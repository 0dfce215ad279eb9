// Screen-font production: makes the screen-resolution HP soft font that an FNT file is
// made from (copied from a screen companion, scaled from the font, or scaled in the
// translation format and converted by drumel), and measures a font's cell.
#pragma once

#include <cstdio>
#include <string>

#include "screenfont/file_handle.h"
#include "softfont/soft_font.h"

// The fixed name of the screen-resolution soft font, in the current directory.
constexpr const char* kScreenTempName = "temp$$$$.anp";

// One font's screen-source request: the installed font and the run's settings.
struct ScreenSourceRequest {
  std::string font_path;       // the font directory joined with the record's file name
  std::string temp_path = kScreenTempName;
  int h_resolution = 96;
  int v_resolution = 72;
  bool has_screen_font = false;  // the font has a screen companion
  bool keep_intermediate = false;
  std::string name;              // the font's file name as selected
  int kind = 2;                  // 2 = HP soft font, 1 = translation-format font
  int printer_type = 0;          // 0 = LaserJet+ (drumel without "/2")
  std::string font_dir;
  std::string companion_path;    // the screen companion found for font_path; "" when none
};

// The scale factor for a resolution: resolution / 300, rounded to single precision.
double screen_scale_factor(int resolution);

// The screen companion name of a path: its last character replaced by "S".
std::string screen_companion_name(const std::string& path);

// The name of the file the screen font is made from: the companion's, the font's, or for
// a translation-format font kept as such, its name as selected.
std::string screen_source_name(const ScreenSourceRequest& request);

// Produces temp_path for the font and opens it for reading bytes. Gives none after "***\a FILE copy failed.\n" (companion not
// found or not copied) or "***\a Can't reduce font.\n\r" (scaler failed), or when
// drumel left no file.
FileHandle make_screen_source(const ScreenSourceRequest& request);

// Over the characters of a portrait font: baseline = the largest top offset, cell
// height = baseline + the largest depth below it (both from 0). Sets both in the header
// and returns the cell height.
int measure_cell(SoftFontHeader& header, FILE* font);

// The same for a landscape font: baseline = the largest -left offset, depth = the
// largest char_width + left offset.
int measure_cell_landscape(SoftFontHeader& header, FILE* font);
