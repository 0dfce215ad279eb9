/*
 * Builds the installer's lists of fonts and fills in their entries. A scan makes one pass over the
 * directory for soft fonts and one for translation fonts, and each file that passes the checks
 * becomes an entry. Soft fonts take their typeface code from the file header, translation fonts
 * from the file name; both then go through one replaceable lookup for face and family names. That
 * lookup must be set before a scan, or the entries get "Unknown". The new fonts are worked out by
 * comparing the scan's result with the installed list, which must be filled by then.
 */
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
#include "screenfont/translation_font.h"
#include "softfont/font_check.h"
#include "softfont/header_glance.h"
#include "softfont/soft_font.h"

namespace installer {

namespace {

using dos::File;

// Starts with both members unset, so callers test each std::function before calling it; calling an
// empty one would throw.
TypefaceLookup& typeface_lookup() {
  static TypefaceLookup lookup;
  return lookup;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Compares as unsigned after lowering, so characters above 127 sort behind the ASCII ones whether
// or not char is signed. Names that differ only in case count as equal here.
bool name_before(const FontEntry& a, const FontEntry& b) {
  return std::lexicographical_compare(
      a.file_name.begin(), a.file_name.end(), b.file_name.begin(), b.file_name.end(),
      [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
      });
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
    // The split is at the first dot, so a second one has to be refused here: "AB.C.D" has a base
    // of 2 and an extension of 3 ("C.D") and passes the length tests above.
    if (!common::is_dos_name_char(c) || c == '.' || c == '/' || c == '\\') return false;
  }
  return true;
}

// One pass of the scan: the fonts of one kind whose names match `pattern`, sorted.
FontList scan_pass(const std::string& font_dir, const char* pattern, bool soft_fonts) {
  FontList list;
  const std::string pattern_path = common::join_path(font_dir, pattern);
  long size = common::directory_listing_size(pattern_path);
  if (size <= 0) return list;

  // Goes in as the search pattern and comes back holding the listing, so the room asked for covers
  // the listing size measured above plus the pattern itself.
  std::string names = pattern_path;
  std::string resume_after;
  int count = common::list_directory(
      names, static_cast<size_t>(size) + pattern_path.size() + 2, resume_after);
  if (count < 0) {
    static const char kMessage[] = "Shouldn't happen: not enough memory for flist.\n";
    dos::con_printf("%s", kMessage);
    // The exit status is the length of the message without its closing zero, 47, so rewording the
    // message changes the status.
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
  // Being stable, the sort leaves names that differ only in case in the order the directory
  // listing gave them.
  if (list.size() > 1) std::stable_sort(list.begin(), list.end(), name_before);
  return list;
}

}  // namespace

FontLists& font_lists() {
  static FontLists lists;
  return lists;
}

// Hands out the list itself, not a copy: what the caller changes in it stays changed in `lists`.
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
    // Installed fonts are compared under the name they are registered by, so a *.FON font is
    // looked for under its converted name. The PostScript step below starts from this result, so
    // the order matters.
    std::string key =
        is_fon_name(entry.file_name) ? converted_name(entry.file_name) : entry.file_name;
    // A PostScript printer's section registers the font program made from the font.
    if (printer_type == kPrinterPostScript) key = common::base_name(key) + ".PSB";
    bool installed = std::any_of(
        lists.installed_fonts.begin(), lists.installed_fonts.end(),
        [&key](const FontEntry& other) { return common::same_name(other.file_name, key); });
    // The entry is copied, so a later change to it in one list, such as its selection, does not
    // show in the other.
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
  // An empty reason means the font is usable; it is turned down here, after the entry was filled
  // but before the list is touched.
  if (entry.unusable.empty()) return false;
  list.push_back(std::move(entry));
  return true;
}

FontList scan_font_directory(const std::string& font_dir) {
  FontList fonts = scan_pass(font_dir, "*.??P", true);
  FontList translated = scan_pass(font_dir, "*.FON", false);
  if (fonts.empty()) return translated;
  // Each pass is sorted by itself and the second is put behind the first, so the joined list as a
  // whole is not in name order.
  fonts.insert(fonts.end(), std::make_move_iterator(translated.begin()),
               std::make_move_iterator(translated.end()));
  return fonts;
}

// Leaves `unusable` alone; callers that check for damage set it afterwards.
void fill_hp_entry(FontEntry& entry, const std::string& name, const std::string& path,
                   FILE* file, int selected, bool skip_header) {
  entry.file_name = name;
  entry.selected = static_cast<uint8_t>(selected);
  entry.has_screen_font = static_cast<int16_t>(has_screen_companion(name, path));
  // Stays -1 when the header is skipped, there is no file or the glance fails, which
  // face_and_family turns into "Unknown". The glance fills a local, so a failed one leaves the
  // defaults in the entry.
  int code = -1;
  entry.point_size = 0;
  entry.style_letter = 'r';
  softfont::HeaderGlance glance;
  if (!skip_header && file != nullptr && softfont::glance_at_header(file, glance)) {
    code = glance.typeface;
    entry.point_size = glance.point_size;
    entry.style_letter = glance.style_letter;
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

void face_and_family(int code, std::string& face_name, std::string& family_name) {
  std::string face;
  int family = 0;
  const TypefaceLookup& lookup = typeface_lookup();
  // The lookup writes to locals, so nothing from a failed search reaches the caller's strings.
  if (code < 0 || !lookup.find || !lookup.find(code, face, family)) {
    face_name = "Unknown";
    family_name = "     ";
    return;
  }
  face_name = face;
  // Only these exact values have a word: 33, or the 0 that `family` starts with, gives five blanks
  // while the face name found is kept.
  switch (family) {
    case 16: family_name = "Roman"; break;
    case 32: family_name = "Swiss"; break;
    case 48: family_name = "Modern"; break;
    case 64: family_name = "Script"; break;
    case 80: family_name = "Decor"; break;
    default: family_name = "     "; break;
  }
}

// The result need not be a code the typeface file has; face_and_family then falls back to
// "Unknown".
int typeface_of_name(const std::string& name) {
  return typeface_of_abbreviation(typeface_code_of(name));
}

}  // namespace installer
