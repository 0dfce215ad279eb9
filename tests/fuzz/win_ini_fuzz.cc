// The win.ini document on any bytes. Read and written back: the new file holds exactly
// the lines read, each with CR LF, and a second write keeps the first file, byte for
// byte, as the backup. Then a whole run's edits: the printer lists, the installed fonts,
// the registration of two fonts, each of which must then have a soft-font line of an HP
// printer's section (and a screen-font run without a [fonts] section is refused with the
// document unchanged), their removal, and the save, whose file must read back as the
// document held.
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "installer/removal.h"
#include "installer/settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "winconfig/printer_sections.h"
#include "winconfig/win_ini.h"

namespace {

// The bytes write_win_ini gives for a document.
std::string expected_bytes(const winconfig::WinIniDoc& doc) {
  std::string out;
  for (const auto* node = doc.head.get(); node; node = node->next.get())
    out += node->item->text + "\r\n";
  return out;
}

// Reads and writes the document twice: the content and the backup.
void check_read_write(const std::string& bytes) {
  auto doc = winconfig::new_win_ini_doc();
  fuzz::FilePtr in = fuzz::memory_stream(bytes);
  if (winconfig::read_win_ini_lines(*doc, in.get()) < 0) return;
  const std::string expected = expected_bytes(*doc);
  fuzz::put_file("OUT/WIN.INI", "old");
  if (winconfig::write_win_ini(*doc, "C:\\OUT\\WIN.INI") != 1) fuzz::fail("write_win_ini failed");
  if (fuzz::get_file("OUT/WIN.INI") != expected) fuzz::fail("win.ini written differs");
  if (fuzz::get_file("OUT/WIN.bak") != "old") fuzz::fail("first backup differs from the old file");
  auto again = winconfig::new_win_ini_doc();
  fuzz::FilePtr back = fuzz::memory_stream(expected);
  winconfig::read_win_ini_lines(*again, back.get());
  if (expected_bytes(*again) != expected) fuzz::fail("win.ini reads back differently");
  if (winconfig::write_win_ini(*again, "C:\\OUT\\WIN.INI") != 1) fuzz::fail("rewrite failed");
  if (fuzz::get_file("OUT/WIN.bak") != expected) fuzz::fail("backup differs from win.ini");
}

// Every font of a registration has a soft-font line in the printer's section.
void check_registered(winconfig::WinIni& ini, const std::vector<winconfig::FontToRegister>& fonts) {
  std::vector<std::string> named;
  for (int p = winconfig::first_soft_font_line(ini); p > 0; p = winconfig::next_soft_font_line(ini, p))
    named.push_back(winconfig::soft_font_file_name(common::get_nth(*winconfig::win_ini_doc(ini), p)->text));
  for (const winconfig::FontToRegister& font : fonts) {
    bool found = false;
    for (const std::string& name : named) found = found || common::same_name(name, font.file_name);
    if (!found) fuzz::fail("a registered font has no soft-font line");
  }
}

void check_run(const std::string& bytes, uint8_t choice, int printer_type) {
  fuzz::put_file("WINDOWS/WIN.INI", bytes);
  winconfig::WinIni ini;
  if (winconfig::load_win_ini(ini, "C:\\WINDOWS") == 1 && winconfig::win_ini_doc(ini)) {
    installer::Settings settings;
    settings.font_dir = "C:\\FONTS";
    settings.windows_dir = "C:\\WINDOWS";
    settings.printer_type = static_cast<int16_t>(printer_type);
    settings.printer_index = (choice / 3) % 4;
    settings.screen_fonts = winconfig::find_line("[fonts]", *winconfig::win_ini_doc(ini), 0) >= 0;
    settings.landscape = (choice >> 5) & 1;
    winconfig::choose_printer_list(ini, settings);
    installer::FontList installed = installer::read_installed_fonts(ini, settings);
    std::string font_dir = "C:\\FONTS\\";
    const std::vector<winconfig::FontToRegister> fonts = {
        {"TR100RPN.USP", "TR100RPP.PFM", settings.screen_fonts != 0},
        {"HV120RPN.USP", "HV120RPP.PFM", false}};
    // Screen fonts without a [fonts] section: refused, nothing changed.
    if (!settings.screen_fonts) {
      const std::string unchanged = expected_bytes(*winconfig::win_ini_doc(ini));
      std::string dir = font_dir;
      if (winconfig::register_fonts(ini, dir, fonts, false, true, 1) != -1 &&
          winconfig::select_printer_section(ini) == 1)
        fuzz::fail("a screen-font run without [fonts] was not refused");
      if (expected_bytes(*winconfig::win_ini_doc(ini)) != unchanged)
        fuzz::fail("a refused registration changed the document");
    }
    const int registered = winconfig::register_fonts(ini, font_dir, fonts, settings.landscape != 0,
                                                     settings.screen_fonts != 0, 1 + choice % 40);
    if (registered == 1 && settings.printer_type != installer::kPrinterPostScript)
      check_registered(ini, fonts);
    if (choice & 0x40) winconfig::remove_item_entries(ini, fonts, settings.landscape != 0);
    for (installer::FontEntry& entry : installed) entry.selected = 1;
    if (choice & 0x80) installer::remove_fonts(ini, settings, installed);
    const std::string expected = expected_bytes(*winconfig::win_ini_doc(ini));
    if (winconfig::save_win_ini(ini) != 1) fuzz::fail("save_win_ini failed");
    if (fuzz::get_file("WINDOWS/WIN.INI") != expected) fuzz::fail("saved win.ini differs");
    if (fuzz::get_file("WINDOWS/WIN.bak") != bytes) fuzz::fail("backup differs from the old file");
  }
  winconfig::free_win_ini(ini);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const fuzz::InScratch here;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  check_read_write(bytes);
  uint8_t choice = 0;
  for (size_t i = 0; i < size; ++i) choice = static_cast<uint8_t>(choice * 31 + data[i]);
  // The printer kind the input picks; a PostScript run is followed by an HP one, whose
  // registration is checked line by line.
  check_run(bytes, choice, choice % 3);
  if (choice % 3 == installer::kPrinterPostScript) {
    fuzz::clear_scratch();
    check_run(bytes, choice, installer::kPrinterLaserJetPlus);
  }
  fuzz::clear_scratch();
  return 0;
}
