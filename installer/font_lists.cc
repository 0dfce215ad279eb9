#include "installer/font_lists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "installer/fatal_stop.h"
#include "installer/working_files.h"
#include "metrics/typeface_file.h"
#include "softfont/font_check.h"

namespace installer {

namespace {

using dos::File;

TypefaceLookup& typeface_lookup() {
  static TypefaceLookup lookup;
  return lookup;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool name_before(const FontEntry& a, const FontEntry& b) {
  return std::lexicographical_compare(
      a.file_name.begin(), a.file_name.end(), b.file_name.begin(), b.file_name.end(),
      [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
      });
}

// Index of the first '.', or the length when there is none.
size_t dot_index(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? name.size() : dot;
}

// Reads past the first 's', then a decimal number and a 'W': the soft-font header
// escape. True with the file just after the 'W'.
bool find_header(FILE* file) {
  if (fseek(file, 0, SEEK_SET) != 0) return false;
  int c;
  while ((c = getc(file)) != EOF && c != 's') {
  }
  if (c == EOF) return false;
  c = getc(file);
  while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
    c = getc(file);
  if (c == '+' || c == '-') c = getc(file);
  if (!is_digit(static_cast<char>(c))) return false;
  while (c != EOF && is_digit(static_cast<char>(c))) c = getc(file);
  return c == 'W';
}

// The first bytes of the font descriptor, up to the height extension at offset 41.
constexpr size_t kDescriptorPart = 42;

bool read_descriptor_part(FILE* file, uint8_t (&d)[kDescriptorPart]) {
  bool ok = find_header(file) && fread(d, 1, kDescriptorPart, file) == kDescriptorPart;
  fseek(file, 0, SEEK_SET);
  return ok;
}

void size_and_style_of(const uint8_t (&d)[kDescriptorPart], int16_t& point_size,
                       int16_t& style_letter) {
  int height = static_cast<int16_t>((d[18] << 8) | d[19]);
  int style = d[23];
  int weight = static_cast<int8_t>(d[24]);
  int height_extension = d[41];
  point_size =
      static_cast<int16_t>(height * 3.0 / 50 + height_extension * 3.0 / 12800 + 0.5);
  if (style != 0 && weight > 2)
    style_letter = 'X';
  else if (style != 0)
    style_letter = 'I';
  else if (weight > 2)
    style_letter = 'B';
  else if (weight < -1)
    style_letter = 'L';
  else
    style_letter = 'R';
}

// A name DOS can hold: 1-8 characters, optionally a dot and 1-3 more, none of them a
// blank, a control character or one of "*+,/:;<=>?[\]| (the installer puts font names
// into command lines and win.ini, where such characters would change their meaning).
bool is_dos_file_name(const std::string& name) {
  size_t dot = name.find('.');
  size_t base_len = dot == std::string::npos ? name.size() : dot;
  size_t ext_len = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (base_len < 1 || base_len > 8) return false;
  if (dot != std::string::npos && (ext_len < 1 || ext_len > 3)) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == dot) continue;
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!common::is_dos_name_char(c) || c == '.' || c == '/' || c == '\\') return false;
  }
  return true;
}

struct CodeRow {
  const char* base;
  const char* code;
};

// Font base names of the product line's own fonts and their typeface codes.
constexpr CodeRow kCodeTable[] = {
    {"CLAS", "CC"},  {"SANS", "SF"},  {"SANSC", "SC"},  {"ROMN", "RM"},
    {"OLDE", "OD"},  {"SCRP", "ST"},  {"ROMNF", "RF"},  {"TWST", "TW"},
    {"ACCNT", "AC"}, {"ITALU", "IT"}, {"TALL", "TL"},   {"CLASS", "CS"},
    {"MATH", "MT"},  {"FRML", "FM"},  {"CALG", "CG"},   {"HEB", "HW"},
    {"HEBS", "HS"},  {"ESCR", "ES"},  {"CYR", "CY"},    {"NOUV", "NV"},
    {"MOD", "MN"},   {"OUTL", "OT"},  {"SHAD", "SH"},   {"ROMNS", "RS"},
    {"COMP", "CM"},  {"CLASH", "CW"}, {"SANSH", "SW"},  {"CTUS", "CU"},
    {"SCUS", "SN"},  {"STUS", "SU"},  {"SSUS", "SS"},   {"SIUS", "SI"},
    {"C3US", "C3"},  {"OLDEH", "OO"}, {"SCRPH", "SO"},  {"CHESS", "CE"},
    {"SYMB", "SY"},  {"GREEK", "GR"}, {"GRK", "GK"},    {"SIGN", "SG"},
    {"DOTS", "DT"},  {"VERTICAL", "VT"}, {"LCD", "LD"}, {"ORB", "OR"},
    {"OPTI", "OI"},  {"OPTL", "OI"},  {"KEYS", "KY"},   {"BORD", "BO"},
    {"MUSIC", "MU"}, {"OHPF", "OH"},  {"CRIB", "CR"},
};

// One pass of the scan: the fonts of one kind whose names match `pattern`, sorted.
FontList scan_pass(const std::string& font_dir, const char* pattern, bool soft_fonts) {
  FontList list;
  const std::string pattern_path = common::join_path(font_dir, pattern);
  long size = common::directory_listing_size(pattern_path);
  if (size <= 0) return list;

  std::string names = pattern_path;
  std::string resume_after;
  int count = common::list_directory(
      names, static_cast<size_t>(size) + pattern_path.size() + 2, resume_after);
  if (count < 0) {
    static const char kMessage[] = "Shouldn't happen: not enough memory for flist.\n";
    dos::con_printf("%s", kMessage);
    fatal_stop(static_cast<int>(sizeof kMessage - 1));
  }

  for (const std::string& name : common::listed_names(names)) {
    const std::string path = common::join_path(font_dir, name);
    // The programs' working files are no fonts, whatever they hold.
    if (is_working_file_name(name)) continue;
    if (!is_dos_file_name(name)) {
      dos::con_printf("***\a Not a DOS file name, font left out: %s\n", name.c_str());
      continue;
    }
    File file(dos::open_file(path, "rb"));
    if (!file) {
      dos::con_printf("***\a Can't open font file %s.\n", name.c_str());
      continue;
    }
    FontEntry entry;
    if (soft_fonts) {
      if (!is_soft_font(file.get())) continue;
      fill_hp_entry(entry, name, path, file.get(), 1, false);
      entry.unusable = soft_font_damage(file.get());
    } else {
      if (!is_translation_font(file.get())) continue;
      fill_translation_entry(entry, name, path, 1);
    }
    list.push_back(std::move(entry));
  }
  if (list.size() > 1) std::stable_sort(list.begin(), list.end(), name_before);
  return list;
}

}  // namespace

FontLists& font_lists() {
  static FontLists lists;
  return lists;
}

FontList& action_font_list(FontLists& lists, int action) {
  if (action == 0) return lists.new_fonts;
  if (action == 1) return lists.installed_fonts;
  return lists.all_fonts;
}

void set_typeface_lookup(TypefaceLookup lookup) { typeface_lookup() = std::move(lookup); }

void use_typeface_file() {
  TypefaceLookup lookup;
  lookup.find = [](int code, std::string& face_name, int& family) {
    return find_typeface(code, nullptr, &face_name, &family) == 1;
  };
  lookup.code_of_name = [](const std::string& file_name) { return typeface_of_name(file_name); };
  set_typeface_lookup(std::move(lookup));
}

void init_font_lists(FontLists& lists, bool rescan, const std::string& font_dir,
                     int printer_type) {
  lists.new_fonts.clear();
  if (rescan) lists.all_fonts = scan_font_directory(font_dir);
  lists.new_fonts.reserve(lists.all_fonts.size() + 1);
  for (const FontEntry& entry : lists.all_fonts) {
    std::string key =
        is_fon_name(entry.file_name) ? converted_name(entry.file_name) : entry.file_name;
    // A PostScript printer's section registers the font program made from the font.
    if (printer_type == kPrinterPostScript) key = common::base_name(key) + ".PSB";
    bool installed = std::any_of(
        lists.installed_fonts.begin(), lists.installed_fonts.end(),
        [&key](const FontEntry& other) { return common::same_name(other.file_name, key); });
    if (!installed) lists.new_fonts.push_back(entry);
  }
}

bool add_unusable_font(FontList& list, const std::string& name, const std::string& font_dir) {
  if (is_working_file_name(name) || !is_dos_file_name(name)) return false;
  const std::string path = common::join_path(font_dir, name);
  File file(dos::file_exists(path) ? dos::open_file(path, "rb") : nullptr);
  if (!file) return false;
  FontEntry entry;
  fill_hp_entry(entry, name, path, file.get(), 1, false);
  entry.unusable = soft_font_damage(file.get());
  if (entry.unusable.empty()) return false;
  list.push_back(std::move(entry));
  return true;
}

FontList scan_font_directory(const std::string& font_dir) {
  FontList fonts = scan_pass(font_dir, "*.??P", true);
  FontList translated = scan_pass(font_dir, "*.FON", false);
  if (fonts.empty()) return translated;
  fonts.insert(fonts.end(), std::make_move_iterator(translated.begin()),
               std::make_move_iterator(translated.end()));
  return fonts;
}

void fill_hp_entry(FontEntry& entry, const std::string& name, const std::string& path,
                   FILE* file, int selected, bool skip_header) {
  entry.file_name = name;
  entry.selected = static_cast<uint8_t>(selected);
  entry.has_screen_font = static_cast<int16_t>(has_screen_companion(name, path));
  int code = -1;
  entry.point_size = 0;
  entry.style_letter = 'r';
  uint8_t d[kDescriptorPart];
  if (!skip_header && file != nullptr && read_descriptor_part(file, d)) {
    code = d[25];
    size_and_style_of(d, entry.point_size, entry.style_letter);
  }
  face_and_family(code, entry.face_name, entry.family_name);
  entry.kind = kKindSoftFont;
}

void fill_translation_entry(FontEntry& entry, const std::string& name,
                            const std::string& path, int selected) {
  entry.file_name = name;
  entry.selected = static_cast<uint8_t>(selected);
  const TypefaceLookup& lookup = typeface_lookup();
  int code = lookup.code_of_name ? lookup.code_of_name(name) : -1;
  entry.has_screen_font = static_cast<int16_t>(has_screen_companion(name, path));
  entry.style_letter = style_from_name(name);
  face_and_family(code, entry.face_name, entry.family_name);
  entry.point_size = static_cast<int16_t>(point_size_from_name(name));
  entry.kind = kKindTranslation;
}

int is_soft_font(FILE* file) {
  bool found = find_header(file);
  fseek(file, 0, SEEK_SET);
  return found ? 1 : 0;
}

int is_translation_font(FILE* file) {
  static const char kSignature[] = "Translation                   ";
  static_assert(sizeof kSignature - 1 == 30, "signature is 30 bytes");
  char start[30];
  if (fseek(file, 0, SEEK_SET) != 0) return 0;
  bool match = fread(start, 1, sizeof start, file) == sizeof start &&
               std::memcmp(start, kSignature, sizeof start) == 0;
  fseek(file, 0, SEEK_SET);
  return match ? 1 : 0;
}

bool read_size_and_style(FILE* file, int16_t& point_size, int16_t& style_letter) {
  uint8_t d[kDescriptorPart];
  if (!read_descriptor_part(file, d)) return false;
  size_and_style_of(d, point_size, style_letter);
  return true;
}

void face_and_family(int code, std::string& face_name, std::string& family_name) {
  std::string face;
  int family = 0;
  const TypefaceLookup& lookup = typeface_lookup();
  if (code < 0 || !lookup.find || !lookup.find(code, face, family)) {
    face_name = "Unknown";
    family_name = "     ";
    return;
  }
  face_name = face;
  switch (family) {
    case 16: family_name = "Roman"; break;
    case 32: family_name = "Swiss"; break;
    case 48: family_name = "Modern"; break;
    case 64: family_name = "Script"; break;
    case 80: family_name = "Decor"; break;
    default: family_name = "     "; break;
  }
}

bool font_base_name(const std::string& name, std::string& base) {
  base.clear();
  size_t i = 0;
  size_t dot = name.find('.');
  if (dot != std::string::npos && dot >= 6) {
    base = name.substr(0, 4);
    i = 4;
    while (i < name.size() && !is_digit(name[i])) base += name[i++];
    if (i == name.size()) return false;
    char last = upper(base.back());
    if (last == 'B' || last == 'I' || last == 'X') base.pop_back();
    return true;
  }
  while (i < name.size() && !is_digit(name[i])) base += name[i++];
  return i < name.size();
}

std::string typeface_code_of(const std::string& name) {
  std::string base;
  if (font_base_name(name, base)) {
    for (const CodeRow& row : kCodeTable)
      if (common::same_name(base, row.base)) return row.code;
  }
  std::string code;
  code += name.size() > 0 ? name[0] : 'x';
  code += name.size() > 1 ? name[1] : 'x';
  return code;
}

int typeface_of_name(const std::string& name) {
  return typeface_of_abbreviation(typeface_code_of(name));
}

int point_size_from_name(const std::string& name) {
  size_t d = dot_index(name);
  if (d < 1 || !is_digit(name[d - 1])) return 10;
  int size = name[d - 1] - '0';
  if (d >= 2 && is_digit(name[d - 2])) {
    bool symbol_set_mark = d - 2 == 3 && name[3] == '8' && lower(name[2]) == 'r';
    if (!symbol_set_mark) size += (name[d - 2] - '0') * 10;
  }
  return size;
}

char style_from_name(const std::string& name) {
  // Backwards from the character before the dot, down to index 3: the first character
  // that is not a digit decides.
  for (size_t i = dot_index(name); i-- > 3;) {
    if (is_digit(name[i])) continue;
    char u = upper(name[i]);
    return (u == 'B' || u == 'I' || u == 'X') ? name[i] : 'R';
  }
  return 'R';
}

std::string converted_name(const std::string& name) {
  char text[32];
  snprintf(text, sizeof text, "%s%02d0%cPP%s", typeface_code_of(name).c_str(),
           point_size_from_name(name), style_from_name(name), ".HS!");
  return text;
}

int is_fon_name(const std::string& name) {
  size_t dot = name.find('.');
  if (dot == std::string::npos) return 0;
  return common::same_name(name.substr(dot + 1), "fon") ? 1 : 0;
}

std::string screen_companion_name(const std::string& name) {
  std::string companion = name;
  if (!companion.empty()) companion.back() = 'S';
  return companion;
}

int has_screen_companion(const std::string& name, const std::string& path) {
  if (dos::file_exists(screen_companion_name(name))) return 1;
  return dos::file_exists(screen_companion_name(path)) ? 1 : 0;
}

std::string find_screen_companion(const std::string& path) {
  const std::string companion = screen_companion_name(path);
  const std::string bare = common::file_part(companion);
  if (!bare.empty() && dos::file_exists(bare)) return bare;
  if (dos::file_exists(companion)) return companion;
  return "";
}

std::string find_kern_file(const std::string& name, const std::string& directory) {
  const std::string kern = common::base_name(name) + ".KRN";
  if (dos::file_exists(kern)) return kern;
  const std::string in_dir = common::join_path(directory, kern);
  if (dos::file_exists(in_dir)) return in_dir;
  return "";
}

void landscape_name(std::string& name) {
  const size_t n = name.size();
  if (n >= 5 && name[n - 4] == '.' && upper(name[n - 3]) == 'H' && upper(name[n - 2]) == 'S' &&
      name[n - 1] == '!') {
    name[n - 5] = 'L';
    return;
  }
  if (n > 0) name.back() = 'L';
}

}  // namespace installer
