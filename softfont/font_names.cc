/*
 * Works out soft-font file names and the facts packed into them, mostly from the text of the name
 * alone. A typeface code, a point size and a style letter are each read from a source name, and
 * converted_name joins them into a new ".HS!" name. Later steps change single characters of such a
 * name to get its landscape and PFM forms. The searches for screen companions and kern files also
 * ask the disk whether a candidate exists. Nothing is kept between calls.
 */
#include "softfont/font_names.h"

#include <cctype>
#include <cstdio>

#include "common/file_helpers.h"
#include "dos/files.h"

namespace softfont {

namespace {

// The cast matters because tolower and toupper are undefined for negative values, which a char
// above 127 can be.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Index of the first '.', or the length when there is none.
size_t dot_index(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? name.size() : dot;
}

// Where the file name of a path starts.
std::size_t name_start(const std::string& path) {
  // The colon counts as a separator, so in "C:ROMN12.SFP" the name starts at the R.
  const std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? 0 : at + 1;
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

}  // namespace

// False means no digit ended the base; `base` then still holds what was collected.
bool font_base_name(const std::string& name, std::string& base) {
  base.clear();
  size_t i = 0;
  size_t dot = name.find('.');
  // With a dot at index 6 or later, the first four characters are taken unseen, digits included,
  // and one trailing style letter is dropped: "ROMNB12.SFP" gives "ROMNB", then "ROMN". Shorter
  // names keep all letters before the first digit, so "HEB12.SFP" gives "HEB".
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
  // Without a table match the first two characters serve, in their own case, padded with 'x': "Q"
  // gives "Qx". The result is thus two characters long.
  std::string code;
  code += name.size() > 0 ? name[0] : 'x';
  code += name.size() > 1 ? name[1] : 'x';
  return code;
}

int point_size_from_name(const std::string& name) {
  size_t d = dot_index(name);
  // No digit right before the dot means the default of 10.
  if (d < 1 || !is_digit(name[d - 1])) return 10;
  int size = name[d - 1] - '0';
  if (d >= 2 && is_digit(name[d - 2])) {
    // An '8' at index 3 after an 'r' is not a tens digit: "TMR89.SFP" is size 9, while
    // "ROMN12.SFP" is 12.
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
    // The letter keeps the case it has in the name.
    return (u == 'B' || u == 'I' || u == 'X') ? name[i] : 'R';
  }
  return 'R';
}

std::string converted_name(const std::string& name) {
  char text[32];
  // "ROMNB12.SFP" becomes "RM120BPP.HS!". A two-character code and a size of at most 99 keep the
  // result at 8.3 length.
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
  // Only the last character of the extension changes: "ROMN12.SFP" gives "ROMN12.SFS".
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
  // The bare name is tried first, so a companion in the current directory wins over one beside the
  // font.
  if (!bare.empty() && dos::file_exists(bare)) return bare;
  if (dos::file_exists(companion)) return companion;
  return "";
}

std::string find_kern_file(const std::string& name, const std::string& directory) {
  const std::string kern = common::base_name(name) + ".KRN";
  // The current directory comes before `directory` here too.
  if (dos::file_exists(kern)) return kern;
  const std::string in_dir = common::join_path(directory, kern);
  if (dos::file_exists(in_dir)) return in_dir;
  return "";
}

void landscape_name(std::string& name) {
  const size_t n = name.size();
  if (n >= 5 && name[n - 4] == '.' && upper(name[n - 3]) == 'H' && upper(name[n - 2]) == 'S' &&
      name[n - 1] == '!') {
    // In a ".HS!" name the extension must survive, so the character before the dot changes:
    // "RM120BPP.HS!" becomes "RM120BPL.HS!". Other names get the 'L' as their last character.
    name[n - 5] = 'L';
    return;
  }
  if (n > 0) name.back() = 'L';
}

std::string pfm_name(const std::string& file_name) {
  std::string pfm = common::base_name(file_name);
  if (pfm.empty()) {
    pfm = "P";
  } else {
    pfm.back() = 'P';
  }
  return pfm + ".PFM";
}

std::string landscape_pfm_path(const std::string& pfm_path) {
  std::string path = pfm_path;
  // Counts back over a four-character ".PFM", so the path must end in one.
  if (path.size() >= 5) path[path.size() - 5] = 'L';
  return path;
}

std::string pfm_path_of(const std::string& font_path, char letter) {
  const std::size_t start = name_start(font_path);
  // Searching from the name's start keeps a dot in a directory name from being taken for the
  // extension.
  const std::size_t dot = font_path.find('.', start);
  const std::size_t end = dot == std::string::npos ? font_path.size() : dot;
  // With no name before the dot, replacing the last character would overwrite a path separator, or
  // touch an empty string.
  if (end == start) return "";
  std::string pfm = font_path.substr(0, end);
  pfm.back() = letter;
  return pfm + ".PFM";
}

}  // namespace softfont
