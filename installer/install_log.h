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

// The first column of a font row: the font's name, left-justified, cut to 12 characters.
void log_font_name(FILE* log, const std::string& name);
// Both screen columns of a font row that gets no screen font.
void log_no_screen_font(FILE* log);
// The installed-screen column of a font row whose screen font could not be made.
void log_screen_font_not_made(FILE* log);
// The last column of a font row, the installed file's name, and the row's line end.
void log_installed_file(FILE* log, const std::string& file_name);
// The end of the row of a font that was not installed, so the next row starts on its own
// line.
void log_not_installed(FILE* log);
// The totals after the rows: "Installed" for action 0, "ReInstalled" otherwise, with the
// number of fonts installed; when some selected fonts were not, one more line with their
// number ("Not Installed", "Not ReInstalled").
void log_totals(FILE* log, int16_t action, int installed, int not_installed);
// The only line after the header when no font was selected.
void log_no_fonts_selected(FILE* log);
// One line of a removal: the removed font's file name.
void log_removed_font(FILE* log, const std::string& file_name);

}  // namespace installer
