/*
 * Turns the command line into Settings in two passes over one argument vector, both starting after
 * the program name. preparse_options has to run first: it takes the switches that parse_one does
 * not know and would report as illegal. parse_options then hands each option still there to
 * parse_one and stops at the first failure. Handled options are erased from the vector, so after a
 * successful second pass only the program name and the plain arguments are left.
 */
#include "installer/options.h"

#include <climits>
#include <cstdint>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/files.h"

namespace installer {

namespace {

// Folds A to Z only and does not depend on the locale; other bytes pass through unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A lone "/" or "-" counts too: its letter then reads as '\0', which parse_one reports as illegal.
bool is_option(const std::string& arg) { return !arg.empty() && (arg[0] == '/' || arg[0] == '-'); }

// Character at `i`, or '\0' past the end (the argument read as a C string).
char at(const std::string& arg, std::size_t i) { return i < arg.size() ? arg[i] : '\0'; }

// The bounds test matters because substr throws when the start lies past the end, as with
// from("/", 2).
std::string from(const std::string& arg, std::size_t i) {
  return i < arg.size() ? arg.substr(i) : std::string();
}

// A decimal number as the C run-time's atoi reads it: leading blanks, an optional sign,
// digits up to the first non-digit, 0 without digits. Saturates instead of wrapping.
long read_number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The index steps over either sign, but only '-' sets the flag.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Testing before multiplying keeps the sum from overflowing. LONG_MAX / 2 is itself above the
    // limit, so further digits take the else branch again, and negating the result cannot
    // overflow.
    if (value < (LONG_MAX - 9) / 10) value = value * 10 + (text[i] - '0');
    else value = LONG_MAX / 2;
  }
  return negative ? -value : value;
}

// The value as a 16-bit field holds it, saturated at its bounds.
int16_t to_field(long value) {
  // 70000 becomes 32767 here, where a bare cast would typically wrap it to 4464, a number that
  // looks plausible.
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

bool exists(const std::string& path) {
  return !path.empty() && (dos::file_exists(path) || dos::directory_exists(path));
}

bool has_win_ini(const std::string& dir) {
  return dos::file_exists(common::join_path(dir, "win.ini"));
}

// A drive root written X:\ is kept as X:.
std::string without_root_backslash(const std::string& dir) {
  // Only a bare root matches: "C:\" becomes "C:", while "C:\FONTS\" stays as it is.
  if (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\') return dir.substr(0, 2);
  return dir;
}

// Returns -1 so that a switch case can print the message and fail in one statement.
int illegal_option(const std::string& arg) {
  dos::con_printf("***\a Illegal Option: %s\n\n\r", arg.c_str());
  return -1;
}

int cant_access_windows(const std::string& dir) {
  dos::con_printf("***\a Can't access Windows directory: %s.\n", dir.c_str());
  return -1;
}

int cant_access_fonts(const std::string& dir) {
  dos::con_printf("***\a Can't access Fonts directory: %s\n", dir.c_str());
  return -1;
}

// The one-character value of a switch such as /l+; '\0' when the value is missing or
// longer than one character, which no switch accepts.
char switch_value(const std::string& arg, std::size_t i) {
  // With i = 2, "/l+" has size 3 and gives '+'; "/l" and "/l+x" give '\0' and so reach the
  // caller's default case.
  return arg.size() == i + 1 ? arg[i] : '\0';
}

// Handles one option of the second pass; 0, or -1 after its message.
int parse_one(const std::string& arg, Settings& s) {
  const char letter = ascii_lower(at(arg, 1));
  switch (letter) {
    case 'a':
      switch (ascii_lower(switch_value(arg, 2))) {
        case 'i': s.action = kActionInstall; return 0;
        case 'x': s.action = kActionRemove; return 0;
        case 'r': s.action = kActionReinstall; return 0;
        default: return illegal_option(arg);
      }
    case 'f': {
      std::string dir = from(arg, 2);
      // "C:" alone means the current directory of that drive, so the backslash is added to make
      // the checks below look at its root.
      if (dir.size() == 2 && dir[1] == ':') dir += '\\';
      if (!store_directory(s.font_dir, dir)) return cant_access_fonts(dir);
      if (!exists(dir)) return cant_access_fonts(dir);
      // Written again after the checks, because the kept form of a root has no backslash: /fC: is
      // checked as "C:\" and kept as "C:".
      s.font_dir = without_root_backslash(dir);
      return 0;
    }
    case 'k':
      switch (ascii_lower(switch_value(arg, 2))) {
        case 'a': s.kern_mode = kKernAuto; return 0;
        case 'o':
        // The digit zero is accepted as well as the letter o.
        case '0': s.kern_mode = kKernOff; return 0;
        case 'n': s.kern_mode = kKernNamed; return 0;
        default: return illegal_option(arg);
      }
    case 'l':
      switch (switch_value(arg, 2)) {
        case '+': s.landscape = 1; return 0;
        case '-': s.landscape = 0; return 0;
        default: return illegal_option(arg);
      }
    case 'p':
      switch (switch_value(arg, 2)) {
        case '+': s.printer_type = kPrinterLaserJetPlus; return 0;
        case '2': s.printer_type = kPrinterSeriesII; return 0;
        case 'p': s.printer_type = kPrinterPostScript; return 0;
        default:
          dos::con_printf("***\a Illegal printer type: %s\n", from(arg, 2).c_str());
          return -1;
      }
    case 'r': {
      const char axis = ascii_lower(at(arg, 2));
      if (axis != 'h' && axis != 'v') return illegal_option(arg);
      // In "/rh96" the axis is at index 2 and the number starts at index 3; without digits it
      // reads as 0, which the range check refuses.
      const long value = read_number(from(arg, 3));
      if (axis == 'h') {
        s.h_resolution = to_field(value);
      } else {
        s.v_resolution = to_field(value);
      }
      // Tests the full number, not the saturated field, so the message shows what was typed. The
      // field has already been set by then, even when -1 is returned.
      if (value < 1 || value > 300) {
        dos::con_printf(axis == 'h' ? "***\a Illegal horizontal resolution: %ld\n"
                                    : "***\a Illegal vertical resolution: %ld\n",
                        value);
        return -1;
      }
      return 0;
    }
    case 's':
      switch (switch_value(arg, 2)) {
        case '+': s.screen_fonts = 1; return 0;
        case '-': s.screen_fonts = 0; return 0;
        default: return illegal_option(arg);
      }
    case 'w': {
      const std::string dir = from(arg, 2);
      if (!store_directory(s.windows_dir, dir)) return cant_access_windows(dir);
      if (!has_win_ini(dir)) return cant_access_windows(dir);
      return 0;
    }
    case 'z': {
      const char which = ascii_lower(at(arg, 2));
      if (which != 'm' && which != 'x') return illegal_option(arg);
      const long value = read_number(from(arg, 3));
      if (which == 'm') {
        s.min_point_size = to_field(value);
      } else {
        s.max_point_size = to_field(value);
      }
      // The upper bound is the field's own maximum, so an accepted size was stored unchanged.
      if (value < 1 || value > INT16_MAX) {
        dos::con_printf(which == 'm' ? "***\a Illegal minimum point size: %ld\n"
                                     : "***\a Illegal maximum point size: %ld\n",
                        value);
        return -1;
      }
      return 0;
    }
    default:
      return illegal_option(arg);
  }
}

}  // namespace

// Later arguments move down one place, so a loop must look at the same index again. A position
// past the end is ignored.
void drop_argument(std::vector<std::string>& args, std::size_t position) {
  if (position < args.size()) args.erase(args.begin() + static_cast<std::ptrdiff_t>(position));
}

int preparse_options(std::vector<std::string>& args, Settings& s) {
  std::size_t i = 1;
  while (i < args.size()) {
    // This reference points into the vector and is invalid after an erase, which is why the
    // branches only set consumed and the erase waits until the end.
    const std::string& arg = args[i];
    bool consumed = false;
    if (is_option(arg)) {
      const char letter = ascii_lower(at(arg, 1));
      if (letter == '*') {
        // Affects the /w options that follow: they are then taken in this pass. A /w placed before
        // this switch goes through the later branch and stays for the second pass.
        s.configure_only = 1;
        const std::string dir = without_root_backslash(from(arg, 2));
        // A refused directory is only reported; the pass goes on and the option is still consumed.
        if (!store_directory(s.font_dir, dir)) cant_access_fonts(dir);
        consumed = true;
      } else if (letter == 'n' && arg.size() == 2) {
        // Needs exactly two characters; "/nx" stays in the list and the second pass reports it as
        // illegal.
        s.mouse_enabled = 0;
        consumed = true;
      } else if (letter == 'w' && s.configure_only == 1) {
        const std::string dir = from(arg, 2);
        if (!store_directory(s.windows_dir, dir) || !has_win_ini(dir)) cant_access_windows(dir);
        consumed = true;
      } else if (letter == 'w' && has_win_ini(from(arg, 2))) {
        // Known before the profile is read, so that a run without a profile uses it
        // instead of asking; the second pass takes the option again (and reports a bad
        // one).
        store_directory(s.windows_dir, from(arg, 2));
      } else if (letter == 'x' && arg.size() == 3 && arg[2] == 's') {
        s.keep_intermediate = 1;
        consumed = true;
      }
    }
    if (consumed) {
      drop_argument(args, i);
    } else {
      ++i;
    }
  }
  return static_cast<int>(args.size());
}

int parse_options(std::vector<std::string>& args, Settings& s) {
  std::size_t i = 1;
  while (i < args.size()) {
    if (!is_option(args[i])) {
      ++i;
      continue;
    }
    // Options before the failing one are already applied and erased; it and those after it remain
    // in args.
    if (parse_one(args[i], s) < 0) return -1;
    drop_argument(args, i);
  }
  return static_cast<int>(args.size());
}

// Gives the raw text of the /w and /f options in command line order, unchecked, with "" for a bare
// "/w". Options that a pass has already erased are not found.
std::vector<std::string> directory_options(const std::vector<std::string>& args) {
  std::vector<std::string> dirs;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const char letter = ascii_lower(at(args[i], 1));
    if (is_option(args[i]) && (letter == 'w' || letter == 'f')) dirs.push_back(from(args[i], 2));
  }
  return dirs;
}

void show_usage() {
  static const char* const kUsage[] = {
      "Usage:  ZUL [font names] [/w /f /k /a /l /s /rh /rv /p /zm /zx /n /xs]\n",
      "Glyphora! command line options: \n",
      "  Default values are the values set in ZUL.PRO.\n",
      "  /w    sets the Windows directory. ( e.g. /wc:\\windows )\n",
      "  /f    specifies the Font directory. ( e.g. /f\\SFDIR )\n",
      "  /k    specifies kerning mode as x. (/kA = AUTO, /kO = OFF, /kN = Named)\n",
      "  /a    specifies the action. (/aI = install, /aX = Remove, /aR = ReInstall)\n",
      "  /l    landscape on or off.  (/l+ = ON, /l- = OFF)\n",
      "  /s    specifies whether to make screen fonts (/s+ = Yes, /s- = No)\n",
      "  /rh   sets the horizontal resolution of the display. (e.g. /rh96)\n",
      "  /rv   sets the vertical resolution of the display. (e.g. /rv72)\n",
      "  /p    sets the printer type. (/p+ LaserJet+, /p2 Series II, /pp PostScript)\n",
      "  /zm   sets the minimum font point size to make screen fonts for.\n",
      "        (e.g.  zm6  says to make screen fonts for point sizes 6 and above)\n",
      "  /zx   sets the maximum font point size to make corresponding screen fonts.\n",
      "        (e.g. zx72 will make screen fonts for point sizes 72 and below)\n",
      "  /n    turns the mouse OFF.\n",
      "  /xs   save the intermediate screen font files.\n",
  };
  // Printed through "%s" so that a percent sign in the text could not be taken for a format.
  for (const char* line : kUsage) dos::con_printf("%s", line);
}

}  // namespace installer
