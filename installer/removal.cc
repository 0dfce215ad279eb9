#include "installer/removal.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/file_helpers.h"
#include "common/ordered_list.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "dos/name_index.h"
#include "installer/fatal_stop.h"
#include "installer/install_log.h"
#include "installer/log_file.h"
#include "winconfig/printer_sections.h"
#include "winconfig/win_ini.h"

namespace installer {

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool name_less(const FontEntry& a, const FontEntry& b) {
  const std::string& x = a.file_name;
  const std::string& y = b.file_name;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char cx = static_cast<unsigned char>(ascii_upper(x[i]));
    const unsigned char cy = static_cast<unsigned char>(ascii_upper(y[i]));
    if (cx != cy) return cx < cy;
  }
  return x.size() < y.size();
}

// Where the file name of a DOS path begins.
std::size_t name_start(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? 0 : at + 1;
}

// A font path whose file name is a base and ".HS!": the soft font made from a
// translation-format font. The dot is looked for in the file name only, so a directory
// with a dot in its name cannot make a font look converted (or not).
bool is_converted_path(const std::string& path) {
  const std::size_t dot = path.find('.', name_start(path));
  return dot != std::string::npos && common::same_name(path.substr(dot), ".HS!");
}

// The landscape copy of a name leaves landscape_name unchanged.
bool is_landscape_name(const std::string& name) {
  std::string turned = name;
  landscape_name(turned);
  return common::same_name(turned, name);
}

// Deletes a file the installer made; one that is not there is passed over.
void delete_if_present(const std::string& path) {
  if (!path.empty() && dos::file_exists(path)) dos::remove_file(path);
}

// What the soft-font lines of the document (of every printer) name, folded: the PFM and
// font file paths, and the base names of the font files. Read once, for judgements made
// while the lines stay as they are.
struct NamedByLines {
  std::unordered_set<std::string> paths;
  std::unordered_set<std::string> font_bases;
};

NamedByLines named_by_lines(winconfig::WinIniDoc& doc) {
  NamedByLines named;
  for (int p = winconfig::find_line("SoftFont", doc, 0); p > 0;
       p = winconfig::find_line("SoftFont", doc, p)) {
    const std::string& text = common::get_nth(doc, p)->text;
    if (!winconfig::is_soft_font_line(text)) continue;
    named.paths.insert(dos::fold_name(winconfig::soft_font_pfm_path(text)));
    named.paths.insert(dos::fold_name(winconfig::soft_font_path(text)));
    named.font_bases.insert(dos::fold_name(common::base_name(winconfig::soft_font_file_name(text))));
  }
  return named;
}

// Deletes the files a removed font leaves behind that no remaining line still names as
// its PFM or font file.
void delete_unused(winconfig::WinIniDoc& doc, const std::vector<std::string>& paths) {
  const NamedByLines named = named_by_lines(doc);
  for (const std::string& path : paths)
    if (!path.empty() && !named.paths.count(dos::fold_name(path))) delete_if_present(path);
}

// Soft-font lines in the chosen printer's section.
int soft_font_lines(winconfig::WinIni& ini) {
  winconfig::select_printer_section(ini);
  int n = 0;
  for (int p = winconfig::first_soft_font_line(ini); p > 0;
       p = winconfig::next_soft_font_line(ini, p))
    ++n;
  return n;
}

const FontEntry* find_entry(const FontList& list, const std::string& file_name) {
  for (const FontEntry& e : list)
    if (common::same_name(e.file_name, file_name)) return &e;
  return nullptr;
}

// Removes the "Tamrix" [fonts] entries of the selected fonts and their FON files. An
// entry is the font's when its key is the font's base name and its value that name with
// 'S' as last character. It stays while a soft-font line (of another printer) still
// names the font, and its FON file stays while another entry still names it.
void remove_screen_fonts(winconfig::WinIniDoc& doc, const FontList& installed,
                         const std::string& windows_dir) {
  // The selected fonts by the key of their entry (in list order), and how many entries
  // name each FON file: looked up per entry instead of searched for.
  std::unordered_map<std::string, std::vector<std::pair<const FontEntry*, winconfig::ScreenFontEntry>>>
      selected;
  for (const FontEntry& e : installed) {
    if (!e.selected) continue;
    winconfig::ScreenFontEntry own = winconfig::screen_font_entry_of(e.file_name);
    if (!own.key.empty()) selected[dos::fold_name(own.key)].emplace_back(&e, std::move(own));
  }
  // A font whose soft-font line (of another printer) stays still uses its screen font.
  const std::unordered_set<std::string> registered = named_by_lines(doc).font_bases;
  std::unordered_map<std::string, int> entries_naming;
  for (int p = winconfig::find_line(winconfig::kScreenFontWord, doc, 0); p > 0;
       p = winconfig::find_line(winconfig::kScreenFontWord, doc, p)) {
    winconfig::ScreenFontEntry entry;
    if (winconfig::parse_screen_font_line(common::get_nth(doc, p)->text, entry))
      ++entries_naming[dos::fold_name(entry.fon)];
  }

  for (int p = winconfig::find_line(winconfig::kScreenFontWord, doc, 0); p > 0;
       p = winconfig::find_line(winconfig::kScreenFontWord, doc, p)) {
    winconfig::ScreenFontEntry entry;
    if (!winconfig::parse_screen_font_line(common::get_nth(doc, p)->text, entry)) continue;
    const std::string& value = entry.fon;
    const FontEntry* match = nullptr;
    const auto same_key = selected.find(dos::fold_name(entry.key));
    if (same_key != selected.end()) {
      for (const auto& candidate : same_key->second) {
        if (common::same_name(candidate.second.fon, value)) {
          match = candidate.first;
          break;
        }
      }
    }
    if (!match || registered.count(dos::fold_name(entry.key))) continue;
    common::del_nth(doc, p);
    --p;
    const bool still_named = --entries_naming[dos::fold_name(value)] > 0;
    // The value names a file in the Windows directory, never a path elsewhere.
    if (value.find_first_of("\\/:") == std::string::npos && !still_named)
      delete_if_present(common::join_path(windows_dir, value + ".fon"));
  }
}

}  // namespace

FontList read_installed_fonts(winconfig::WinIni& ini, const Settings& settings) {
  FontList installed;
  if (!winconfig::win_ini_doc(ini) || winconfig::select_printer_section(ini) != 1)
    return installed;
  winconfig::WinIniDoc& doc = *winconfig::win_ini_doc(ini);
  try {
    installed.reserve(static_cast<std::size_t>(soft_font_lines(ini)) + 1);
  } catch (const std::bad_alloc&) {
    dos::con_printf("Out of Memory: Can't allocate memory to store installed soft fonts.\n");
    fatal_stop(1);
  }
  const bool skip_header = settings.printer_type == kPrinterPostScript;
  for (int p = winconfig::first_soft_font_line(ini); p > 0;
       p = winconfig::next_soft_font_line(ini, p)) {
    const std::string& text = common::get_nth(doc, p)->text;
    const std::string name = winconfig::soft_font_file_name(text);
    if (is_landscape_name(name)) continue;
    const std::string path = winconfig::soft_font_path(text);
    dos::File file(skip_header ? nullptr : dos::open_file(path, "rb"));
    FontEntry entry;
    fill_hp_entry(entry, name, path, file.get(), 0, skip_header);
    installed.push_back(std::move(entry));
  }
  std::stable_sort(installed.begin(), installed.end(), name_less);
  return installed;
}

int remove_fonts(winconfig::WinIni& ini, const Settings& settings, const FontList& installed) {
  winconfig::WinIniDoc* doc = winconfig::win_ini_doc(ini);
  if (!doc) return -1;
  winconfig::select_printer_section(ini);
  const int count = winconfig::softfonts_count(ini);
  int removed = 0;
  std::vector<std::string> leftovers;  // files of the removed fonts, deleted when unused

  dos::con_printf("\n\n\xDA\xC4\xC4\xC4\xC4>  Removing fonts <\xC4\xC4\xC4\xC4\xBF\n");

  // The walk reads the section afresh after each deletion, so a font on the line right
  // after a removed one is still seen.
  for (int p = winconfig::first_soft_font_line(ini); p > 0;
       p = winconfig::next_soft_font_line(ini, p)) {
    const std::string text = common::get_nth(*doc, p)->text;
    const FontEntry* entry = find_entry(installed, winconfig::soft_font_file_name(text));
    if (!entry || !entry->selected) continue;

    log_removed_font(log_file(), entry->file_name);
    dos::con_printf("  Removing %s\n", entry->file_name.c_str());

    const std::string font_path = winconfig::soft_font_path(text);
    common::del_nth(*doc, p);
    --p;
    ++removed;
    // Keep the bounds on the section for the rest of the walk.
    winconfig::select_printer_section(ini);

    leftovers.push_back(pfm_path_of(font_path, 'P'));
    leftovers.push_back(pfm_path_of(font_path, 'L'));
    if (is_converted_path(font_path)) {
      leftovers.push_back(font_path);
      std::string landscape = font_path;
      landscape_name(landscape);
      leftovers.push_back(landscape);
    }
  }

  std::vector<std::string> selected;
  for (const FontEntry& e : installed)
    if (e.selected) selected.push_back(e.file_name);
  const int lines_before = soft_font_lines(ini);
  winconfig::remove_landscape_entries(ini, selected, true);
  removed += lines_before - soft_font_lines(ini);

  // Files are judged once every line of the removed fonts is gone: one that a remaining
  // line (of this printer or another) still names stays.
  delete_unused(*doc, leftovers);
  if (settings.screen_fonts) remove_screen_fonts(*doc, installed, settings.windows_dir);
  winconfig::select_printer_section(ini);

  // One count for everything removed, portrait and landscape lines alike. The printer
  // driver reads SoftFont1 to SoftFont<count>: a count below a line that stays would
  // hide that font from Windows.
  if (removed > 0) winconfig::lower_softfonts_count(ini, count, removed);
  winconfig::delete_font_summary(ini);
  return 1;
}

}  // namespace installer
