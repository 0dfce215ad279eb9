#include "winconfig/display_detect.h"

#include <cctype>
#include <memory>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"

namespace winconfig {

namespace {

// Five digits cap a number at 99999, so the running product in read_number cannot overflow a
// 32-bit int. Leading zeros count as digits too.
constexpr int kMaxDigits = 5;
constexpr int kMessageNoWindowsFiles = 412;
constexpr int kMessageNoResolution = 413;

DetectedDisplay& detected() {
  static DetectedDisplay d;
  return d;
}

MenuMessageHook& menu_hook() {
  static MenuMessageHook hook = nullptr;
  return hook;
}

using dos::File;

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `text` from `at` on begins with `key`, ignoring case.
bool begins_with_nocase(const std::string& text, std::size_t at, const std::string& key) {
  // The subtraction is unsigned, so `at` must not exceed the length of the text; skip_white
  // guarantees that.
  if (text.size() - at < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (ascii_lower(text[at + i]) != ascii_lower(key[i])) return false;
  return true;
}

std::size_t skip_white(const std::string& text, std::size_t at = 0) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// One line without its end; false at end of file with nothing read.
bool read_text_line(FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::getc(in)) != EOF && c != '\n') line += static_cast<char>(c);
  // An empty line still returns true, and so does a last line that lacks its newline.
  return !(c == EOF && line.empty());
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads a run of digits starting with `first`; false when it is longer than kMaxDigits.
// The byte after the run is consumed.
bool read_number(FILE* in, int first, int& value) {
  value = 0;
  int digits = 0;
  for (int c = first; is_digit(c); c = std::getc(in)) {
    if (++digits > kMaxDigits) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Skips to the next digit; EOF when the file ends first.
int skip_to_digit(FILE* in) {
  int c;
  while ((c = std::getc(in)) != EOF && !is_digit(c)) {
  }
  return c;
}

// Finds the word DISPLAY and reads the two numbers after its first comma.
int scan_description(FILE* in, int& h_resolution, int& v_resolution) {
  // Matching is case-sensitive and works on a plain byte stream. In "DDISPLAY" the second D breaks
  // the first match, stays in c and starts the next one without another read.
  static const char kTail[] = "ISPLAY";
  int c = std::getc(in);
  for (;;) {
    while (c != EOF && c != 'D') c = std::getc(in);
    if (c == EOF) return -2;
    int matched = 0;
    while (kTail[matched] && (c = std::getc(in)) == kTail[matched]) ++matched;
    if (kTail[matched] == '\0') break;
    // The mismatching byte may itself begin the word (the tail holds no D).
  }
  // Numbers before the first comma are ignored: "DISPLAY : 133,96,72" gives 96 horizontally and 72
  // vertically.
  while ((c = std::getc(in)) != EOF && c != ',') {
  }
  if (c == EOF) return -2;
  int h = 0, v = 0;
  if ((c = skip_to_digit(in)) == EOF || !read_number(in, c, h)) return -2;
  if ((c = skip_to_digit(in)) == EOF || !read_number(in, c, v)) return -2;
  if (h == 0 || v == 0) return -2;
  // The outputs are set only here, so a failed scan leaves the caller's values alone.
  h_resolution = h;
  v_resolution = v;
  return 1;
}

void warn(const std::string& windows_dir, bool menu_flag, bool command_line_mode, int result) {
  if (!menu_flag || command_line_mode || !menu_hook()) {
    if (result == -1)
      dos::con_printf("\n\aWarning: Can't find Windows files in %s: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n",
                      windows_dir.empty() ? "the current directory" : windows_dir.c_str());
    else
      dos::con_printf("\n\aCan't find the display resolution in the .DRV (.OVL) file.\n");
    if (!command_line_mode) wait_for_key();
  } else {
    menu_hook()(result == -1 ? kMessageNoWindowsFiles : kMessageNoResolution);
  }
}

}  // namespace

const DetectedDisplay& detected_display() { return detected(); }

int read_boot_value(FILE* system_ini, const std::string& key, std::string& value) {
  std::string line;
  bool in_boot = false;
  while (read_text_line(system_ini, line)) {
    if (begins_with_nocase(line, skip_white(line), "[boot]")) {
      in_boot = true;
      break;
    }
  }
  if (!in_boot) return -1;
  // The search goes on from the line after [boot] to the end of the file, and the first line that
  // begins with the key wins.
  while (read_text_line(system_ini, line)) {
    std::size_t at = skip_white(line);
    if (!begins_with_nocase(line, at, key)) continue;
    at += key.size();
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '='))
      ++at;
    value.clear();
    // The value ends at the first other character, so "display.drv = EGA.DRV ;x" yields "EGA.DRV".
    // The cast keeps bytes above 127 from reaching isalnum as negative numbers.
    while (at < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '.'))
      value += line[at++];
    return 0;
  }
  return -2;
}

// The order of the attempts decides the version: once system.ini opens, the overlay files are not
// tried, even if its driver turns out to be unusable. The version may therefore already be set
// when -2 is returned.
int probe_windows_files(const std::string& windows_dir, int& h_resolution, int& v_resolution,
                        int& windows_version) {
  File description;
  File system_ini(dos::open_file(common::join_path(windows_dir, "system.ini"), "r"));
  if (system_ini) {
    windows_version = 1;
    std::string driver;
    const int found = read_boot_value(system_ini.get(), "display.drv", driver);
    system_ini.reset();
    if (found != 0 || driver.empty()) return -2;
    description.reset(dos::open_file(common::join_path(windows_dir, "SYSTEM\\" + driver), "rb"));
    if (!description) return -2;
  } else if ((description = File(dos::open_file(common::join_path(windows_dir, "win100.ovl"), "rb")))) {
    windows_version = 0;
  } else if ((description = File(dos::open_file(common::join_path(windows_dir, "win200.ovl"), "rb")))) {
    windows_version = 1;
  } else {
    return -1;
  }
  return scan_description(description.get(), h_resolution, v_resolution);
}

void wait_for_key() {
  dos::con_printf("\nHit any key to continue...");
  // The prompt has no newline at its end, so it is flushed before the wait begins.
  dos::con_flush();
  dos::get_key(false);
  dos::con_printf("\n");
}

void set_menu_message_hook(MenuMessageHook hook) { menu_hook() = hook; }

int detect_display(const std::string& windows_dir, bool menu_flag, bool command_line_mode) {
  // Probing fills a local copy, so a partial result, such as a version without a resolution, never
  // reaches the shared object.
  DetectedDisplay found;
  const int result =
      probe_windows_files(windows_dir, found.h_resolution, found.v_resolution, found.windows_version);
  if (result == 1) {
    detected() = found;
    return 1;
  }
  // The warning comes before the reset, so a hook that reads detected_display() still sees the
  // previous result.
  warn(windows_dir, menu_flag, command_line_mode, result);
  detected() = DetectedDisplay{};
  return -1;
}

}  // namespace winconfig
