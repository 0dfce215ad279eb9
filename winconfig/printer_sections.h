// The printer drivers' sections of win.ini and their soft-font entries: the run's win.ini
// (its document, the lists of installed HP PCL and PostScript printers for the printer
// menu, the chosen printer's section), the SoftFont lines and the softfonts= count in
// it, and the registration of an installation run's fonts. The run owns its WinIni and
// hands it to every step that reads or edits win.ini.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/run_settings.h"
#include "setup/menu_item.h"
#include "winconfig/win_ini.h"

namespace winconfig {

// At most this many printers of each kind are listed.
constexpr int kMaxPrinters = 6;
// section_end() when no section follows the chosen printer's.
constexpr int kNoSectionEnd = 32767;

// One font of an installation run, as its registration needs it.
struct FontToRegister {
  std::string file_name;          // the font file installed (in the font directory)
  std::string pfm_name;           // its portrait PFM file's name
  bool make_screen_font = false;  // a screen font was made for it
  bool landscape = true;          // its landscape copy has a PFM file (when copies are made)
};

// The run's win.ini: the document read from it and where it lies, the printers listed
// from it and the chosen printer with the bounds of its section.
struct WinIni {
  std::string path;                // win_ini_path
  std::unique_ptr<WinIniDoc> doc;  // nullptr when none is loaded
  MenuTable hp{menu_end_entry()};  // the HP PCL printers, closed by the end entry
  MenuTable ps{menu_end_entry()};  // the PostScript printers, closed by the end entry
  // The whole header line of each entry: a label keeps only 20 characters, and two
  // printers may share those.
  std::vector<std::string> hp_headers;
  std::vector<std::string> ps_headers;
  bool chose_ps = false;           // printer_list is the PostScript table
  int index = 0;                   // the chosen printer's entry
  int start = -1;                  // section_start
  int end = -1;                    // section_end
};

// load_win_ini's value when the file is there but cannot be read: the run must end
// (status 1) after the message given.
constexpr int kWinIniUnreadable = -2;

// The path of the win.ini being edited (set by win_ini_present).
const std::string& win_ini_path(const WinIni& ini);
// The document, or nullptr when none is loaded.
WinIniDoc* win_ini_doc(WinIni& ini);

// True when the directory holds a win.ini.
bool win_ini_exists(const std::string& directory);

// Sets win_ini_path to the directory joined with "win.ini" ("win.ini" alone for an empty
// directory). 1 when that file exists, else 0.
int win_ini_present(WinIni& ini, const std::string& directory);

// Reads the directory's win.ini into the document and builds both printer lists.
// 0 when there is no win.ini (no document, empty lists); 1 when read (also after
// "***\a Too Many Printers in win.ini.\n" when only the first 6 of a kind are listed);
// -1 after a message when no HP PCL or PostScript printer is installed;
// kWinIniUnreadable after a message, with no document, when the file cannot be read.
int load_win_ini(WinIni& ini, const std::string& directory);

// Writes the document back to win_ini_path (see write_win_ini). 1; 0 on failure or
// when there is no document.
int save_win_ini(WinIni& ini);

// Drops the document and empties the printer lists.
void free_win_ini(WinIni& ini);

// The printer tables: at most 6 entries each, closed by the end entry.
const MenuTable& hp_printers(const WinIni& ini);
const MenuTable& ps_printers(const WinIni& ini);
// Entries in the table for a printer type (2 PostScript, else HP PCL).
int count_printers(const WinIni& ini, int printer_type);

// Chooses the table for settings.printer_type and takes settings.printer_index as the
// chosen printer. Without a printer of the requested kind it switches to the other kind
// with index 0 (changing the settings); an index beyond the list selects the first
// printer. Gives the chosen table's count. Call it again whenever printer_type or
// printer_index change.
int choose_printer_list(WinIni& ini, common::Settings& settings);
const MenuTable& printer_list(const WinIni& ini);
int printer_count(const WinIni& ini);

// Finds the chosen printer's header (the first line that reads as its whole header line,
// case ignored, so printers whose 20-character labels are equal keep their own sections)
// and sets the section bounds. 1; -1 when it is not in the document, when the section
// counts as empty (section_start() is -1).
int select_printer_section(WinIni& ini);
// Position of the chosen printer's header, -1 when none was found.
int section_start(const WinIni& ini);
// Position of the next header after it, or kNoSectionEnd.
int section_end(const WinIni& ini);

// Selects the section and gives its softfonts= value, 0 without a count line.
int softfonts_count(WinIni& ini);
// The section's softfonts= value + 1, or 1 without a count line.
int next_softfont_number(WinIni& ini);
// 1 when a line of the last selected section begins with "SoftFont" and the number
// (SoftFont1 counts as used while a line SoftFont12=... exists), else 0.
int softfont_number_used(WinIni& ini, int number);
// Replaces the section's softfonts= line with "softfonts=<number>" (in its place, or
// right after the header).
void set_softfonts_count(WinIni& ini, int number);
// After `removed` soft-font lines went from the section, whose count was `count`:
// writes the count lowered by them but never below a number still in use, and 0 when no
// soft-font line is left.
void lower_softfonts_count(WinIni& ini, int count, int removed);
// Deletes the section's first FontSummary= line.
void delete_font_summary(WinIni& ini);
// Highest SoftFont number among the soft-font lines of the section, 0 when none.
int highest_softfont_number(WinIni& ini);

// True when the text is a soft-font line: "SoftFont" (any case), at least 11
// characters, a digit as the 9th character and further digits, "=", then a letter.
bool is_soft_font_line(const std::string& text);
// The parts of a soft-font line, each keeping only printable characters other than the
// blank: the file name after the last ',', ':', '=' or '\'; the font path after the
// last '=' or ','; the value after the last '='.
std::string soft_font_file_name(const std::string& text);
std::string soft_font_path(const std::string& text);
std::string soft_font_value(const std::string& text);
// The PFM path of a soft-font line: the text after its first '=' up to the next ',', as
// it is.
std::string soft_font_pfm_path(const std::string& text);

// A screen font's [fonts] entry as the installer writes it: "Tamrix <key>=<fon>", the key
// the font's base name, fon the FON file's base (that name with 'S' as last character).
struct ScreenFontEntry {
  std::string key;
  std::string fon;
};
// The word every such entry begins with.
constexpr const char* kScreenFontWord = "Tamrix";
// The entry of a font file's screen font.
ScreenFontEntry screen_font_entry_of(const std::string& font_file_name);
// The entry's line.
std::string screen_font_line(const ScreenFontEntry& entry);
// Reads a line as an entry: the key between the word and the first '=', without blanks
// around it, the fon as soft_font_value keeps it. False when the line does not begin
// with the word (any case) or has no '=' after it.
bool parse_screen_font_line(const std::string& text, ScreenFontEntry& entry);

// Position of the section's first soft-font line, or -1.
int first_soft_font_line(WinIni& ini);
// Position of the section's next soft-font line after position p, or -1.
int next_soft_font_line(WinIni& ini, int p);

// Removes from the chosen printer's section the first soft-font line of each named font
// (of its landscape copy when `landscape`), and lowers the softfonts= count by the
// lines removed, never below a number still in use.
void remove_landscape_entries(WinIni& ini, const std::vector<std::string>& selected_file_names,
                              bool landscape);
// The same for every font of a run.
void remove_item_entries(WinIni& ini, const std::vector<FontToRegister>& fonts, bool landscape);

// Registers a run's fonts in the document: their "Tamrix" [fonts] entries (screen
// fonts), new SoftFont lines at the end of the printer's section after removing their
// old ones, the softfonts= count, PageMaker's "vector above" and the driver's
// FontSummary= line removed. A trailing '\' of font_dir is dropped (for the rest of
// the run). 1; 0 after a message, with the document unchanged, when there is no
// document or the printer's section is missing; -1 after a message, with the document
// unchanged, when a screen-font run finds no [fonts] section: the run must end (status 1).
int register_fonts(WinIni& ini, std::string& font_dir, const std::vector<FontToRegister>& fonts,
                   bool landscape, bool screen_fonts, int vector_above);

}  // namespace winconfig
