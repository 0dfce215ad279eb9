#include "winconfig/printer_sections.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"

namespace winconfig {

namespace {

constexpr int kLabelWidth = 20;
constexpr int kPrinterHelpMessage = 32;

bool ends_with_nocase(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && common::same_name(text.substr(text.size() - tail.size()), tail);
}

void reset_tables(WinIni& s) {
  s.hp.assign(1, menu_end_entry());
  s.ps.assign(1, menu_end_entry());
  s.hp_headers.clear();
  s.ps_headers.clear();
  s.chose_ps = false;
  s.start = -1;
  s.end = -1;
}

// Puts the table's entries on the rows that end the printer menu at row 19.
void place_rows(MenuTable& table) {
  const int count = static_cast<int>(table.size()) - 1;
  const int first_row = std::min(20 - count, 17);
  for (int i = 0; i < count; ++i) {
    MenuItem& m = table[i];
    m.row = m.value_row = m.hit_bottom = static_cast<int16_t>(first_row + i);
  }
}

// Adds one entry per header beginning with `key`; false when a header found no room.
bool collect_printers(WinIniDoc& doc, const std::string& key, MenuTable& table,
                      std::vector<std::string>& headers) {
  bool all_listed = true;
  for (int p = find_line(key, doc, 0); p > 0; p = find_line(key, doc, p)) {
    // Entries are unplaced (row -1) until place_rows: count them by the table's size.
    if (static_cast<int>(table.size()) - 1 >= kMaxPrinters) {
      all_listed = false;
      continue;
    }
    const std::string& header = common::get_nth(doc, p)->text;
    std::string label = header.substr(0, kLabelWidth);
    label.resize(kLabelWidth, ' ');
    headers.push_back(header);
    MenuItem m;
    m.label = label;
    m.help_message = kPrinterHelpMessage;
    m.hot_letter = 0;
    table.insert(table.end() - 1, m);
  }
  return all_listed;
}

// The number after the first "=", as a decimal (0 when there is none).
int number_after_equals(const std::string& text) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return 0;
  long n = std::strtol(text.c_str() + eq + 1, nullptr, 10);
  return static_cast<int>(std::max(-32768L, std::min(32767L, n)));
}

// Keeps section_end on the next header after a line was inserted (+1) or deleted (-1)
// inside the section.
void shift_end(WinIni& s, int by) {
  if (s.end != kNoSectionEnd) s.end += by;
}

// Position of the first line after the section header beginning with `key` and lying
// inside the section, or -1.
int find_in_section(WinIni& s, const std::string& key) {
  if (!s.doc || s.start < 1) return -1;
  int p = find_line(key, *s.doc, s.start);
  return (p > 0 && p < s.end) ? p : -1;
}

// The section's current softfonts= value, 0 without a count line. A negative value
// counts as 0: numbers start at 1.
int current_count(WinIni& s) {
  int p = find_in_section(s, "softfonts=");
  return p > 0 ? std::max(0, number_after_equals(common::get_nth(*s.doc, p)->text)) : 0;
}

std::string keep_printable(const std::string& text, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > ' ' && c != 0x7F) out += text[i];  // code page 437 letters stay
  }
  return out;
}

std::string after_last_of(const std::string& text, const char* separators) {
  std::size_t at = text.find_last_of(separators);
  return keep_printable(text, at == std::string::npos ? 0 : at + 1);
}

// The landscape copy's name: the last character replaced by 'L', or, for a name
// ending in ".HS!", the character before the dot.
std::string landscape_name(const std::string& name) {
  std::string out = name;
  if (ends_with_nocase(out, ".HS!") && out.size() >= 5)
    out[out.size() - 5] = 'L';
  else if (!out.empty())
    out.back() = 'L';
  return out;
}

// Walks the section's soft-font lines and deletes the first one of each name, keeping
// the softfonts= count no lower than a number still in use.
void remove_named_entries(WinIni& s, const std::vector<std::string>& names, bool landscape) {
  if (!s.doc || select_printer_section(s) != 1) return;
  const int count = current_count(s);
  int removed = 0;
  for (const std::string& file_name : names) {
    const std::string name = landscape ? landscape_name(file_name) : file_name;
    for (int p = first_soft_font_line(s); p > 0; p = next_soft_font_line(s, p)) {
      if (common::same_name(soft_font_file_name(common::get_nth(*s.doc, p)->text), name)) {
        common::del_nth(*s.doc, p);
        shift_end(s, -1);
        ++removed;
        break;
      }
    }
  }
  if (removed == 0) return;
  lower_softfonts_count(s, count, removed);
}

}  // namespace

const std::string& win_ini_path(const WinIni& s) { return s.path; }

WinIniDoc* win_ini_doc(WinIni& s) { return s.doc.get(); }

bool win_ini_exists(const std::string& directory) {
  return dos::file_exists(common::join_path(directory, "win.ini"));
}

int win_ini_present(WinIni& s, const std::string& directory) {
  s.path = common::join_path(directory, "win.ini");
  return dos::file_exists(s.path) ? 1 : 0;
}

int load_win_ini(WinIni& s, const std::string& directory) {
  s.doc.reset();
  reset_tables(s);
  if (win_ini_present(s, directory) == 0) return 0;

  s.doc = new_win_ini_doc();
  if (!s.doc) {
    dos::con_printf("Out of Memory: Can't read the win.ini file.\nExiting the program.\n");
    return kWinIniUnreadable;
  }
  // Binary, so that a Ctrl-Z inside the file does not end the read (the reader
  // keeps it and drops only a Ctrl-Z that ends the file).
  dos::File in(dos::open_file(s.path, "rb"));
  if (!in) {
    dos::con_printf("***\a Can't open %s, Exiting the program.\n", s.path.c_str());
    s.doc.reset();
    return kWinIniUnreadable;
  }
  const int lines = read_win_ini_lines(*s.doc, in.get());
  in.reset();
  if (lines < 0) {
    dos::con_printf("Exiting the program.\n");
    s.doc.reset();
    return kWinIniUnreadable;
  }

  bool all_listed = collect_printers(*s.doc, "[hppcl", s.hp, s.hp_headers);
  all_listed = collect_printers(*s.doc, "[postscript,", s.ps, s.ps_headers) && all_listed;
  place_rows(s.hp);
  place_rows(s.ps);

  if (!all_listed) {
    dos::con_printf("***\a Too Many Printers in win.ini.\n");
    dos::con_printf("Only the first %d printers will be available", kMaxPrinters);
    return 1;
  }
  if (menu_table_length(s.hp) == 0 && menu_table_length(s.ps) == 0) {
    dos::con_printf("***\aYou must have an HPPCL or PostScript printer installed in Windows.\n");
    return -1;
  }
  return 1;
}

int save_win_ini(WinIni& s) {
  if (!s.doc) return 0;
  return write_win_ini(*s.doc, s.path);
}

void free_win_ini(WinIni& s) {
  s.doc.reset();
  reset_tables(s);
}

const MenuTable& hp_printers(const WinIni& s) { return s.hp; }
const MenuTable& ps_printers(const WinIni& s) { return s.ps; }

int count_printers(const WinIni& s, int printer_type) {
  return menu_table_length(printer_type == common::kPrinterPostScript ? s.ps : s.hp);
}

int choose_printer_list(WinIni& s, common::Settings& settings) {
  if (settings.printer_type == common::kPrinterPostScript) {
    // Switch kinds only when the other kind has a printer to offer.
    s.chose_ps = menu_table_length(s.ps) >= 1 || menu_table_length(s.hp) == 0;
    if (!s.chose_ps) {
      settings.printer_type = common::kPrinterLaserJetPlus;
      settings.printer_index = 0;
    }
  } else {
    s.chose_ps = menu_table_length(s.hp) == 0 && menu_table_length(s.ps) >= 1;
    if (s.chose_ps) {
      settings.printer_type = common::kPrinterPostScript;
      settings.printer_index = 0;
    }
  }
  // An index beyond the list falls back to the first printer, as start-up does with
  // the settings after this call.
  s.index = settings.printer_index;
  if (s.index < 0 || s.index > printer_count(s) - 1) s.index = 0;
  return printer_count(s);
}

const MenuTable& printer_list(const WinIni& s) { return s.chose_ps ? s.ps : s.hp; }

int printer_count(const WinIni& s) { return menu_table_length(printer_list(s)); }

int select_printer_section(WinIni& s) {
  s.start = -1;
  s.end = -1;
  if (!s.doc || s.index < 0 || s.index >= printer_count(s)) return -1;
  // The chosen printer's own header line: the first line that begins with it and is no
  // longer, so that printers whose labels read the same keep their own sections.
  const std::vector<std::string>& headers = s.chose_ps ? s.ps_headers : s.hp_headers;
  const bool whole = static_cast<std::size_t>(s.index) < headers.size();
  std::string key;
  if (whole) {
    key = headers[s.index];
  } else {
    key = printer_list(s)[s.index].label;
    key.erase(key.find_last_not_of(' ') + 1);
  }
  int header = find_line(key, *s.doc, 0);
  while (whole && header > 0 && common::get_nth(*s.doc, header)->text.size() != key.size())
    header = find_line(key, *s.doc, header);
  if (header < 0) return -1;
  s.start = header;
  const int next = next_section_header(header + 1, *s.doc);
  s.end = next < 0 ? kNoSectionEnd : next;
  return 1;
}

int section_start(const WinIni& s) { return s.start; }
int section_end(const WinIni& s) { return s.end; }

int softfonts_count(WinIni& s) {
  select_printer_section(s);
  return current_count(s);
}

int next_softfont_number(WinIni& s) {
  select_printer_section(s);
  return current_count(s) + 1;
}

int softfont_number_used(WinIni& s, int number) {
  return find_in_section(s, "SoftFont" + std::to_string(number)) > 0 ? 1 : 0;
}

void set_softfonts_count(WinIni& s, int number) {
  if (!s.doc || select_printer_section(s) != 1) return;
  int p = find_in_section(s, "softfonts=");
  if (p > 0) {
    common::del_nth(*s.doc, p);
    shift_end(s, -1);
  } else {
    p = s.start + 1;
  }
  if (insert_line("softfonts=" + std::to_string(number), *s.doc, p) != 1) {
    dos::con_printf("Out of Memory: Can't allocate for softfonts= line.\n");
    return;
  }
  shift_end(s, 1);
}

void delete_font_summary(WinIni& s) {
  if (!s.doc || select_printer_section(s) != 1) return;
  int p = find_in_section(s, "FontSummary=");
  if (p > 0) {
    common::del_nth(*s.doc, p);
    shift_end(s, -1);
  }
}

void lower_softfonts_count(WinIni& s, int count, int removed) {
  // The driver reads SoftFont1 to SoftFont<count>: the count must not drop below a line
  // that stays, or that font would vanish from the printer's list; with no line left
  // it is 0, however high an earlier removal left it.
  const int highest = highest_softfont_number(s);
  const int lowered = highest == 0 ? 0 : std::max(count - removed, std::min(count, highest));
  set_softfonts_count(s, std::max(lowered, 0));
}

int highest_softfont_number(WinIni& s) {
  int highest = 0;
  for (int p = first_soft_font_line(s); p > 0; p = next_soft_font_line(s, p)) {
    const std::string& text = common::get_nth(*s.doc, p)->text;
    highest = std::max(highest, static_cast<int>(std::min(32767L, std::strtol(text.c_str() + 8, nullptr, 10))));
  }
  return highest;
}

bool is_soft_font_line(const std::string& text) {
  if (text.size() < 11 || !common::same_name(text.substr(0, 8), "SoftFont")) return false;
  std::size_t i = 8;
  if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  if (i >= text.size() || text[i] != '=') return false;
  ++i;
  return i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]));
}

std::string soft_font_file_name(const std::string& text) { return after_last_of(text, ",:=\\"); }
std::string soft_font_path(const std::string& text) { return after_last_of(text, "=,"); }
std::string soft_font_value(const std::string& text) { return after_last_of(text, "="); }

std::string soft_font_pfm_path(const std::string& text) {
  const std::string value = text.substr(text.find('=') + 1);
  return value.substr(0, value.find(','));
}

ScreenFontEntry screen_font_entry_of(const std::string& font_file_name) {
  ScreenFontEntry entry;
  entry.key = common::base_name(font_file_name);
  entry.fon = entry.key;
  if (!entry.fon.empty()) entry.fon.back() = 'S';
  return entry;
}

std::string screen_font_line(const ScreenFontEntry& entry) {
  return std::string(kScreenFontWord) + " " + entry.key + "=" + entry.fon;
}

bool parse_screen_font_line(const std::string& text, ScreenFontEntry& entry) {
  const std::size_t word = std::char_traits<char>::length(kScreenFontWord);
  if (text.size() < word || !common::same_name(text.substr(0, word), kScreenFontWord))
    return false;
  const std::size_t equals = text.find('=', word);
  if (equals == std::string::npos) return false;
  std::string key = text.substr(word, equals - word);
  key.erase(0, key.find_first_not_of(' '));
  const std::size_t last = key.find_last_not_of(' ');
  key.erase(last == std::string::npos ? 0 : last + 1);
  entry.key = key;
  entry.fon = soft_font_value(text);
  return true;
}

int first_soft_font_line(WinIni& s) {
  if (!s.doc || s.start < 1) return -1;
  return next_soft_font_line(s, s.start);
}

int next_soft_font_line(WinIni& s, int p) {
  if (!s.doc || s.start < 1) return -1;
  if (p < s.start) p = s.start;
  for (p = find_line("SoftFont", *s.doc, p); p > 0; p = find_line("SoftFont", *s.doc, p)) {
    if (p >= s.end) return -1;
    if (is_soft_font_line(common::get_nth(*s.doc, p)->text)) return p;
  }
  return -1;
}

void remove_landscape_entries(WinIni& s, const std::vector<std::string>& selected_file_names,
                              bool landscape) {
  remove_named_entries(s, selected_file_names, landscape);
}

void remove_item_entries(WinIni& s, const std::vector<FontToRegister>& fonts, bool landscape) {
  std::vector<std::string> names;
  names.reserve(fonts.size());
  for (const FontToRegister& f : fonts) names.push_back(f.file_name);
  remove_named_entries(s, names, landscape);
}

namespace {

// The new SoftFont lines of a run's fonts (and of their landscape copies), numbered from
// the section's next number on past the numbers in use; a trailing '\\' of font_dir is
// dropped. The lines stop at the first that memory cannot hold. Gives the number after
// the last line.
int softfont_lines_of(WinIni& s, std::string& font_dir, const std::vector<FontToRegister>& fonts,
                      bool landscape, WinIniDoc& lines) {
  int n = next_softfont_number(s);
  auto add_softfont = [&](const std::string& pfm, const std::string& font) {
    while (softfont_number_used(s, n)) ++n;
    if (!font_dir.empty() && font_dir.back() == '\\') font_dir.pop_back();
    const std::string line = "SoftFont" + std::to_string(n) + "=" + font_dir + "\\" + pfm + "," +
                             font_dir + "\\" + font;
    if (add_line(line, lines) != 1) return false;
    ++n;
    return true;
  };
  for (const FontToRegister& f : fonts)
    if (!add_softfont(f.pfm_name, f.file_name)) return n;
  if (!landscape) return n;
  for (const FontToRegister& f : fonts) {
    if (!f.landscape) continue;
    std::string pfm = f.pfm_name;
    if (pfm.size() >= 5) pfm[pfm.size() - 5] = 'L';
    if (!add_softfont(pfm, landscape_name(f.file_name))) return n;
  }
  return n;
}

// Moves the lines to the end of the chosen printer's section (the end of the document
// when no section follows it).
void append_to_section(WinIni& s, WinIniDoc& lines) {
  select_printer_section(s);
  int p = next_section_header(s.start + 1, *s.doc);
  for (std::unique_ptr<common::ListNode<WinIniLine>> node = common::list_take_nodes(lines); node;
       node = std::move(node->next)) {
    if (p < 0) {
      common::list_insert(*s.doc, std::move(node->item));
    } else {
      common::ins_nth(*s.doc, std::move(node->item), p++);
    }
  }
}

}  // namespace

int register_fonts(WinIni& s, std::string& font_dir, const std::vector<FontToRegister>& fonts,
                   bool landscape, bool screen_fonts, int vector_above) {
  std::unique_ptr<WinIniDoc> font_lines = new_win_ini_doc();
  std::unique_ptr<WinIniDoc> softfont_lines = new_win_ini_doc();
  if (!font_lines || !softfont_lines) {
    dos::con_printf("Out of Memory: Can't make font lists.\nExiting the program.\n");
    return 0;
  }
  dos::con_printf("Updating the WIN.INI file...\n");
  // Everything is checked before the first edit, so a refused run changes nothing.
  if (!s.doc || select_printer_section(s) != 1) {
    dos::con_printf("***\a Can't find the printer's section in %s.\n",
                    s.path.empty() ? "win.ini" : s.path.c_str());
    return 0;
  }
  if (screen_fonts && find_line("[fonts]", *s.doc, 0) < 0) {
    dos::con_printf("***\a No [fonts] header in the win.ini file. Exiting.\n");
    return -1;
  }
  if (screen_fonts) {
    for (const FontToRegister& f : fonts)
      if (f.make_screen_font)
        add_line(screen_font_line(screen_font_entry_of(f.file_name)), *font_lines);
    merge_fonts_section(*font_lines, *s.doc);
  }
  // Old lines of these fonts (and of their landscape copies) go first, in one pass, so
  // that the count is worked out once over everything removed.
  std::vector<std::string> old_names;
  for (const FontToRegister& f : fonts) old_names.push_back(f.file_name);
  if (landscape)
    for (const FontToRegister& f : fonts) old_names.push_back(landscape_name(f.file_name));
  remove_named_entries(s, old_names, false);

  const int next = softfont_lines_of(s, font_dir, fonts, landscape, *softfont_lines);
  append_to_section(s, *softfont_lines);
  set_softfonts_count(s, next - 1);
  set_vector_above(*s.doc, vector_above);
  delete_font_summary(s);
  return 1;
}

}  // namespace winconfig
