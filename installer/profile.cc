#include "installer/profile.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>

#include "common/file_helpers.h"
#include "common/working_file.h"
#include "common/support_files.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "installer/fatal_stop.h"
#include "winconfig/display_detect.h"
#include "winconfig/printer_sections.h"
#include "winconfig/win_ini.h"

namespace installer {

namespace {

constexpr std::size_t kTextLimit = 75;  // a text value holds fewer kept characters
constexpr std::size_t kLongestKey = 21; // "Horizontal Resolution"

using dos::File;

// Reads up to the next colon and compares what came before it with the key.
bool read_key(FILE* in, const char* key) {
  std::string seen;
  bool too_long = false;
  int c;
  while ((c = std::getc(in)) != EOF && c != ':') {
    if (seen.size() < kLongestKey)
      seen += static_cast<char>(c);
    else
      too_long = true;
  }
  return c == ':' && !too_long && common::same_name(seen, key);
}

// Reads the rest of the line, keeping printable characters other than the blank. False
// when the file ends before the line end. `kept` counts every kept character, the text
// holds at most kTextLimit of them.
bool read_value(FILE* in, std::string& text, std::size_t& kept) {
  text.clear();
  kept = 0;
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') {
    if (c > ' ' && c != 0x7F) {
      if (text.size() < kTextLimit) text += static_cast<char>(c);
      ++kept;
    }
  }
  return c == '\n';
}

bool read_text(FILE* in, const char* key, std::string& text) {
  if (!read_key(in, key)) return false;
  std::size_t kept = 0;
  if (!read_value(in, text, kept)) return false;
  if (kept >= kTextLimit) {
    dos::con_printf("\nERROR: String exceeds %d characters in ZUL.PRO\n\n",
                    static_cast<int>(kTextLimit));
    return false;
  }
  return true;
}

// A word value: its index among `words` (compared without case), or -1.
int read_word(FILE* in, const char* key, std::initializer_list<const char*> words) {
  std::string text;
  if (!read_text(in, key, text)) return -1;
  int index = 0;
  for (const char* w : words) {
    if (common::same_name(text, w)) return index;
    ++index;
  }
  return -1;
}

// A number value: only its digits count ("-5" is 5, "ten" is 0). False on a bad line.
bool read_number(FILE* in, const char* key, int16_t& value) {
  std::string text;
  if (!read_text(in, key, text)) return false;
  long n = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') n = std::min(32767L, n * 10 + (c - '0'));
  }
  value = static_cast<int16_t>(n);
  return true;
}

// A directory value: "C:" becomes "C:\"; taken only when the field is still empty.
bool read_directory(FILE* in, const char* key, std::string& field) {
  std::string text;
  if (!read_text(in, key, text)) return false;
  if (text.size() == 2 && text[1] == ':') text += '\\';
  if (field.empty()) field = text;
  return true;
}

// Word readers store only a known word.
bool store_word(int index, int16_t& field) {
  if (index < 0) return false;
  field = static_cast<int16_t>(index);
  return true;
}

std::string current_dir_without_root_backslash() {
  std::string dir = dos::current_directory();
  if (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\') dir.resize(2);
  return dir;
}

}  // namespace

std::string profile_path() {
  std::string found;
  common::find_on_path("zul.pro", found);
  return found;
}

int read_profile(Settings& s) {
  File in(dos::open_file(profile_path(), "r"));
  if (!in) return -1;
  FILE* f = in.get();
  bool ok = true;
  ok = store_word(read_word(f, "Action", {"Install", "Remove", "ReInstall"}), s.action) && ok;
  ok = read_directory(f, "Font Directory", s.font_dir) && ok;
  ok = read_directory(f, "Windows Directory", s.windows_dir) && ok;
  ok = store_word(read_word(f, "Kern Tables", {"OFF", "NAME", "AUTO"}), s.kern_mode) && ok;
  int16_t on = 0;
  const bool landscape = store_word(read_word(f, "Landscape", {"OFF", "ON"}), on);
  if (landscape) s.landscape = on;
  ok = landscape && ok;
  const bool screen = store_word(read_word(f, "Screen Fonts", {"OFF", "ON"}), on);
  if (screen) s.screen_fonts = on;
  ok = screen && ok;
  ok = read_number(f, "Min point size", s.min_point_size) && ok;
  ok = read_number(f, "Max point size", s.max_point_size) && ok;
  ok = read_number(f, "Horizontal Resolution", s.h_resolution) && ok;
  ok = read_number(f, "Vertical Resolution", s.v_resolution) && ok;
  ok = store_word(read_word(f, "Printer", {"HP+", "HPII", "PostScript"}), s.printer_type) && ok;
  int16_t version = 0;
  const bool have_version = read_number(f, "Windows Version", version);
  if (have_version) s.windows_version = static_cast<int16_t>(version - 1);
  ok = have_version && ok;
  if (!read_number(f, "Printer Index", s.printer_index)) s.printer_index = 0;
  return ok ? 1 : -1;
}

int write_profile(const Settings& s) {
  // The new profile is written beside the old one and takes its name only when it is
  // complete on the disk, so a full disk never leaves a truncated profile behind.
  const std::string path = profile_path();
  const std::size_t cut = path.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string name = path.substr(folder.size());
  dos::FindState found_state;
  dos::FindEntry found;
  if (dos::find_first(path, 0, found_state, found)) name = found.name;
  const std::string target = folder + name;
  common::WorkingFile out(target, folder + "zul", common::kWorkingExtensions, "w");
  if (!out) return -1;
  FILE* f = out.get();
  const char* action = s.action == kActionInstall  ? "Install"
                       : s.action == kActionRemove ? "Remove"
                                                   : "ReInstall";
  const char* kern = s.kern_mode == kKernOff     ? "OFF"
                     : s.kern_mode == kKernNamed ? "NAME"
                                                 : "AUTO";
  const char* printer = s.printer_type == kPrinterLaserJetPlus ? "HP+"
                        : s.printer_type == kPrinterSeriesII   ? "HPII"
                                                               : "PostScript";
  bool ok = std::fprintf(f, "Action: %s\n", action) > 0;
  ok = std::fprintf(f, "Font Directory: %s\n", s.font_dir.c_str()) > 0 && ok;
  ok = std::fprintf(f, "Windows Directory: %s\n", s.windows_dir.c_str()) > 0 && ok;
  ok = std::fprintf(f, "Kern Tables: %s\n", kern) > 0 && ok;
  ok = std::fprintf(f, "Landscape: %s\n", s.landscape ? "ON" : "OFF") > 0 && ok;
  ok = std::fprintf(f, "Screen Fonts: %s\n", s.screen_fonts ? "ON" : "OFF") > 0 && ok;
  ok = std::fprintf(f, "Min point size: %d\n", s.min_point_size) > 0 && ok;
  ok = std::fprintf(f, "Max point size: %d\n", s.max_point_size) > 0 && ok;
  ok = std::fprintf(f, "Horizontal Resolution: %d\n", s.h_resolution) > 0 && ok;
  ok = std::fprintf(f, "Vertical Resolution: %d\n", s.v_resolution) > 0 && ok;
  ok = std::fprintf(f, "Printer: %s\n", printer) > 0 && ok;
  ok = std::fprintf(f, "Windows Version: %d\n", s.windows_version + 1) > 0 && ok;
  ok = std::fprintf(f, "Printer Index: %d\n", s.printer_index) > 0 && ok;
  // The new profile keeps who may read and write the old one.
  return ok && out.commit() ? 1 : -1;
}

void load_profile(Settings& s) {
  std::string win_ini;
  const std::string given_windows_dir = s.windows_dir;  // from /w, or ""
  // A directory on a disk image that cannot be used ends the run rather than being
  // asked for again: typing cannot mend the image.
  if (read_profile(s) == 1) {
    if (!winconfig::win_ini_exists(s.windows_dir)) {
      stop_on_refused_drive(s.windows_dir);
      winconfig::ask_windows_dir(win_ini, s.windows_dir, true);
    }
    winconfig::detect_display(s.windows_dir, false, s.command_line_mode != 0);
    // An empty value names no directory (the host would take it as the working one).
    if (s.font_dir.empty() || !dos::directory_exists(s.font_dir)) {
      stop_on_refused_drive(s.font_dir);
      winconfig::ask_font_dir(s.font_dir);
    }
    return;
  }

  s.action = kActionInstall;
  s.landscape = 0;
  s.kern_mode = kKernAuto;
  s.screen_fonts = 1;
  s.min_point_size = 10;
  s.max_point_size = 36;
  s.printer_type = kPrinterLaserJetPlus;
  s.printer_index = 0;
  // A Windows directory given with /w is used and saved; only without one is it asked
  // (whatever a profile that could not be read held).
  s.windows_dir = given_windows_dir;
  if (s.windows_dir.empty()) {
    stop_on_refused_drive("C:\\");  // the drive of the default, C:\WINDOWS or C:\PM
    winconfig::ask_windows_dir(win_ini, s.windows_dir, true);
  }
  if (!s.configure_only) s.font_dir = current_dir_without_root_backslash();
  if (winconfig::detect_display(s.windows_dir, false, s.command_line_mode != 0) != 1) {
    dos::con_printf("Using defaults...\n");
    s.h_resolution = 96;
    s.v_resolution = 72;
    s.windows_version = 1;
  } else {
    const winconfig::DetectedDisplay& d = winconfig::detected_display();
    s.h_resolution = static_cast<int16_t>(d.h_resolution);
    s.v_resolution = static_cast<int16_t>(d.v_resolution);
    s.windows_version = static_cast<int16_t>(d.windows_version);
  }
  if (!s.configure_only) write_profile(s);
}

}  // namespace installer
