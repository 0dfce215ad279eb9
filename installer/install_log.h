// What the installation log ZUL.LOG says: its header with the settings the run works
// with, the row pieces the run itself writes, the closing lines, and the time stamp of
// "Last usage". Every writer takes the log stream (log_file.h) and does nothing without
// one.
#pragma once

#include <cstdio>
#include <string>

#include "dos/machine.h"
#include "installer/settings.h"

namespace installer {

// The stamp: the date text "Tue Jan 01 00:00:00" with the hour 13-23 shown as 1-11,
// then " AM" (hour below 12) or " PM"; on 2 July the 16-character birthday greeting.
std::string time_stamp(const dos::LocalTime& now);

// Writes the header: title and stamp, action (and " Portrait and Landscape"), printer
// type, printer name ("none" when empty: no printer list), kerning, the Windows and font
// directories, then the table head of the action (font rows, or removed fonts).
void write_log_header(FILE* log, const Settings& settings, const std::string& printer_name,
                      const dos::LocalTime& now);

// One font's row: the font's name (cut to 12 characters), the columns its steps filled
// (each "" when the step did not come to it), and the last column.
struct FontRow {
  std::string name;
  std::string face;            // face name of the portrait PFM (cut to 13 characters)
  int point_size = 0;
  char style = 'R';
  std::string kern;            // "  name", "  AUTO", "  off "; "" without a portrait PFM
  bool pfm = false;            // the portrait PFM was made: face, size and kern columns
  bool screen_font = false;    // a screen font was asked for: the two screen columns
  std::string screen_source;   // the file the screen font is made from; "" not yet
  std::string screen_made;     // the FON file, or "none"; "" not yet
  std::string installed;       // the last column: the installed file, or "none" when the
                               // font program was not made; "" gives "not installed"
  std::string left_out;        // what an installed font goes without; "" when nothing
};

// Writes a font's row and its line end: name, the PFM's face, size, style and kern
// columns, the screen columns (both "none" when no screen font was asked for), then the
// installed file, or "not installed" for a font that was not, then for an installed font
// without a part asked for "  left out: " and the parts.
void log_font_row(FILE* log, const FontRow& row);
// The totals after the rows: "Installed" for action 0, "ReInstalled" otherwise, with the
// number of fonts installed; when some selected fonts were not, one more line with their
// number ("Not Installed", "Not ReInstalled").
void log_totals(FILE* log, int16_t action, int installed, int not_installed);
// After the totals, when some fonts were installed without a part asked for, the line
// with their number ("Installed in part", "ReInstalled in part").
void log_installed_in_part(FILE* log, int16_t action, int in_part);
// The line before the totals of a run whose fonts could not be registered in win.ini.
void log_not_registered(FILE* log);
// The only line after the header when no font was selected.
void log_no_fonts_selected(FILE* log);
// One line of a removal: the removed font's file name.
void log_removed_font(FILE* log, const std::string& file_name);

}  // namespace installer
