/*
 * Formats the text of the installation log, from the settings at its head to the totals at its
 * end. The header picks its table head by action, and the rows that follow must fit it: font rows
 * for an installation, bare file names for a removal. An installing run writes one row per font as
 * it is finished, then, if registration failed, the line saying so, and the totals last. Nothing
 * is kept between calls, so that order rests with the caller.
 */
#include "installer/install_log.h"

namespace installer {

namespace {

// Indexed from 0 for Sunday, while the month table below is reached with month - 1.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Shown instead of the date on the second of July; exactly 16 characters.
constexpr const char* kGreeting = "Happy Birthday!!";

// A value that matches neither case reads as REINSTALL; the two functions below also let their
// default stand for the remaining values.
const char* action_text(int16_t action) {
  switch (action) {
    case kActionInstall: return "INSTALL";
    case kActionRemove: return "REMOVE";
    default: return "REINSTALL";
  }
}

const char* printer_type_text(int16_t type) {
  switch (type) {
    case kPrinterPostScript: return "PostScript";
    case kPrinterSeriesII: return "HP Series II";
    default: return "HP LaserJet+";
  }
}

const char* kern_text(int16_t mode) {
  switch (mode) {
    case kKernOff: return "OFF";
    case kKernNamed: return "NAMED";
    default: return "AUTO";
  }
}

}  // namespace

std::string time_stamp(const dos::LocalTime& now) {
  if (now.month == 7 && now.day == 2) return kGreeting;
  // Out-of-range values from a broken clock show as "???" rather than read past a table.
  const char* weekday = now.weekday >= 0 && now.weekday <= 6 ? kWeekdays[now.weekday] : "???";
  const char* month = now.month >= 1 && now.month <= 12 ? kMonths[now.month - 1] : "???";
  // Hours 0 and 12 stay as they are: 00:05:00 is stamped "00:05:00 AM", 12:05:00 "12:05:00 PM" and
  // 15:04:05 "03:04:05 PM".
  int hour = now.hour > 12 ? now.hour - 12 : now.hour;
  char date[64];
  // The remainders hold normal fields to two digits, which keeps the text at 19 characters, the
  // length the next step cuts to.
  snprintf(date, sizeof date, "%.3s %.3s %02d %02d:%02d:%02d", weekday, month, now.day % 100,
           hour % 100, now.minute % 100, now.second % 100);
  char stamp[80];
  snprintf(stamp, sizeof stamp, "%.19s %s", date, now.hour < 12 ? "AM" : "PM");
  return stamp;
}

void write_log_header(FILE* log, const Settings& settings, const std::string& printer_name,
                      const dos::LocalTime& now) {
  if (!log) return;
  fprintf(log, "\n        ZUL Font Installation Log          (Last usage: %s)\n\n",
          time_stamp(now).c_str());
  // No line end here: the landscape note may still follow, and the printer type line begins with
  // the missing one.
  fprintf(log, "ACTION:\t\t\t%s selected fonts", action_text(settings.action));
  if (settings.landscape) fputs(" Portrait and Landscape", log);
  fprintf(log, "\nPrinter Type:\t\t%s\n", printer_type_text(settings.printer_type));
  fprintf(log, "Printer Index:\t\t%s\n", printer_name.empty() ? "none" : printer_name.c_str());
  fprintf(log, "Kern Info:\t\t%s\n", kern_text(settings.kern_mode));
  fprintf(log, "Windows Directory:\t%s\n", settings.windows_dir.c_str());
  fprintf(log, "Font Directory:\t\t%s\n", settings.font_dir.c_str());
  if (settings.action == kActionRemove) {
    fputs("\n\nFONT(S) REMOVED     \n", log);
    fputs("====================\n", log);
  } else {
    fputs("\n\nORIGINAL       FACE NAME,        KERN    ORIGINAL     INSTALLED     INSTALLED\n",
          log);
    fputs("  FONT         SIZE & FACE       INFO     SCREEN       SCREEN       PORTRAIT\n", log);
    fprintf(log, "%s\n", std::string(77, '=').c_str());
  }
}

void log_font_row(FILE* log, const FontRow& row) {
  if (!log) return;
  fprintf(log, "%-12.12s", row.name.c_str());
  if (row.pfm) {
    // The blank in the size format keeps a gap before three digits: 9 gives "  9", 12 gives " 12"
    // and 120 gives " 120", one column wider.
    fprintf(log, "  %-13.13s% 3d%c%s", row.face.c_str(), row.point_size, row.style,
            row.kern.c_str());
  }
  if (!row.screen_font && row.pfm) {
    // These 28 characters are as wide as the two columns below, each two blanks and 12 characters,
    // so the last column stays in line.
    fputs("     none          none     ", log);
  } else {
    // Columns never reached are not padded: a font stopped before its PFM file was made has just
    // its name and "not installed".
    if (!row.screen_source.empty()) fprintf(log, "  %-12.12s", row.screen_source.c_str());
    if (!row.screen_made.empty()) fprintf(log, "  %12s", row.screen_made.c_str());
  }
  // Only an empty text means not installed here; the "none" set when no font program was made is
  // printed like a file name.
  if (row.installed.empty()) {
    fputs("  not installed\n", log);
  } else {
    fprintf(log, "  %-12.12s", row.installed.c_str());
    if (!row.left_out.empty()) fprintf(log, "  left out: %s", row.left_out.c_str());
    fputc('\n', log);
  }
}

void log_totals(FILE* log, int16_t action, int installed, int not_installed) {
  if (!log) return;
  const char* done = action == kActionInstall ? "Installed" : "ReInstalled";
  fprintf(log, "\n           Total number of fonts %s (%d)\n", done, installed);
  // With 3 fonts installed and 1 not, the two lines end in (3) and (1); with none missing, the
  // second is not written.
  if (not_installed > 0)
    fprintf(log, "           Total number of fonts Not %s (%d)\n", done, not_installed);
}

void log_installed_in_part(FILE* log, int16_t action, int in_part) {
  if (!log || in_part <= 0) return;
  fprintf(log, "           Total number of fonts %s in part (%d)\n",
          action == kActionInstall ? "Installed" : "ReInstalled", in_part);
}

void log_not_registered(FILE* log) {
  if (log) fputs("\n           WIN.INI could not be updated: no font above is registered.\n", log);
}

void log_no_fonts_selected(FILE* log) {
  if (log) fputs("No fonts selected!\n", log);
}

void log_removed_font(FILE* log, const std::string& file_name) {
  if (log) fprintf(log, "%s\n", file_name.c_str());
}

}  // namespace installer
