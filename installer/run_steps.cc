/*
 * Passes control from the main program to the modules that do the work and turns some of their
 * results into simpler return values. The win.ini document and the settings belong to the caller,
 * while the font lists are shared through font_lists(), so what one step builds or marks is what a
 * later step sees. The printer must be chosen before the lists are built, and the lists built
 * before fonts are selected, removed or installed. An unreadable win.ini or a refused menu ends
 * the process here.
 */
#include "installer/run_steps.h"

#include "common/support_files.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/machine.h"
#include "installer/fatal_stop.h"
#include "installer/font_lists.h"
#include "installer/font_selection.h"
#include "installer/install_log.h"
#include "installer/install_run.h"
#include "installer/log_file.h"
#include "installer/profile.h"
#include "installer/removal.h"
#include "installer/working_files.h"
#include "metrics/typeface_file.h"
#include "setup/screen.h"
#include "setup/setup_menu.h"
#include "winconfig/printer_sections.h"

namespace installer {
namespace steps {

namespace {

// The chosen printer's name as the printer list shows it, without the blanks that pad
// the menu label; "" when the list is empty.
std::string chosen_printer_name(const winconfig::WinIni& ini, const Settings& s) {
  const MenuTable& printers = winconfig::printer_list(ini);
  // The negative test must come before the index is cast to size_t below. An index at or past the
  // end also gives "", so an empty printer list is never read.
  if (s.printer_index < 0 || s.printer_index >= menu_table_length(printers)) return "";
  std::string name = printers[static_cast<size_t>(s.printer_index)].label;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// win.ini of `windows_dir` as winconfig::load_win_ini reads it; a file that cannot be
// read ends the run (status 1) after its message.
int load_win_ini_or_stop(winconfig::WinIni& ini, const std::string& windows_dir) {
  const int result = winconfig::load_win_ini(ini, windows_dir);
  if (result == winconfig::kWinIniUnreadable) fatal_stop(1);
  return result;
}

}  // namespace

void reset_printer_counts(winconfig::WinIni& ini) { winconfig::free_win_ini(ini); }

int find_support_files() {
  common::SupportFiles files;
  const int result = common::find_support_files(files);
  if (result == 0) attach_typeface_file(files.typeface_path, files.typeface_file);
  return result;
}

// The installer:: qualifier is needed: an unqualified call would find this function itself and
// recurse without end.
void load_profile(Settings& s) { installer::load_profile(s); }

int load_win_ini(winconfig::WinIni& ini, const Settings& s) {
  return load_win_ini_or_stop(ini, s.windows_dir);
}

int choose_printer_list(winconfig::WinIni& ini, Settings& s) {
  // The requested type is kept first because the call below may overwrite printer_type, and the
  // comparison needs both values.
  const int16_t asked = s.printer_type;
  const int count = winconfig::choose_printer_list(ini, s);
  // On the command line the kind of printer asked for is missing: the run goes to the
  // other kind, and says so (the menu shows the printer it takes).
  if (s.command_line_mode && count > 0 && (asked == kPrinterPostScript) != (s.printer_type == kPrinterPostScript)) {
    // Index 0 is set in a copy so that the message names the first printer of the list without
    // disturbing s.printer_index.
    Settings first = s;
    first.printer_index = 0;
    dos::con_printf("No %s printer is installed in win.ini: the fonts are installed for the %s printer %s.\n",
                    asked == kPrinterPostScript ? "PostScript" : "HP PCL",
                    s.printer_type == kPrinterPostScript ? "PostScript" : "HP PCL",
                    chosen_printer_name(ini, first).c_str());
  }
  return count;
}

void build_font_lists(winconfig::WinIni& ini, const Settings& s) {
  use_typeface_file();
  // InstalledFonts has to be filled before init_font_lists runs, as NewFonts is worked out as the
  // difference against it.
  font_lists().installed_fonts = read_installed_fonts(ini, s);
  init_font_lists(font_lists(), true, s.font_dir, s.printer_type);
}

int setup_menu(winconfig::WinIni& ini, Settings& s, const StartDirs& start_dirs) {
  clear_screen();
  setup::MenuHooks hooks;
  hooks.win_ini = &ini;
  hooks.lists = &font_lists();
  hooks.build_lists = [](FontLists& lists, bool rescan, const std::string& font_dir,
                         int printer_type) {
    init_font_lists(lists, rescan, font_dir, printer_type);
  };
  hooks.read_installed = [&ini](const Settings& settings) {
    return read_installed_fonts(ini, settings);
  };
  hooks.load_win_ini = [&ini](const std::string& windows_dir) {
    return load_win_ini_or_stop(ini, windows_dir);
  };
  hooks.save_profile = [](const Settings& settings) { return write_profile(settings); };
  const int result =
      setup::run_setup_menu(s, {start_dirs.font_dir, start_dirs.windows_dir}, hooks);
  // A terminal that cannot show the menu ends the program before anything is done.
  if (result == setup::kMenuRefused) fatal_stop(1);
  return result == setup::kMenuInputEnded ? -1 : result;
}

bool select_named_fonts(const Settings& s, std::vector<std::string>& args) {
  int missed = 0;
  const int result = installer::select_named_fonts(
      args, action_font_list(font_lists(), s.action), s.font_dir, s.action != kActionRemove,
      s.action == kActionInstall ? &font_lists().installed_fonts : nullptr, &missed);
  // With three names of which one selects nothing, missed is 1 and the step gives false; the
  // program then ends with status 1 even when the installation itself succeeds.
  return result != -1 && missed == 0;
}

void write_log_header(const winconfig::WinIni& ini, const Settings& s) {
  installer::write_log_header(log_file(), s, chosen_printer_name(ini, s), dos::local_time());
}

int remove_fonts(winconfig::WinIni& ini, const Settings& s) {
  report_leftover_working_files(
      find_leftover_working_files(s.font_dir, s.windows_dir, font_lists().installed_fonts));
  if (installer::remove_fonts(ini, s, font_lists().installed_fonts) != 1) {
    dos::con_printf("***\a Can't find %s.  No fonts removed.\n",
                    winconfig::win_ini_path(ini).c_str());
    return -1;
  }
  // Until this point win.ini has changed only in memory. A save that does not return 1 becomes -1,
  // which ends the program with status 1.
  return winconfig::save_win_ini(ini) == 1 ? 0 : -1;
}

int run_installation(winconfig::WinIni& ini, Settings& s) {
  FontLists& lists = font_lists();
  // The search must read all_fonts before the install branch clears it. The lambda limits the
  // lookup batch to the search, so the batch has ended before install_fonts starts.
  report_leftover_working_files([&] {
    const dos::LookupBatch batch;
    return find_leftover_working_files(s.font_dir, s.windows_dir, lists.all_fonts);
  }());
  if (lists.all_fonts.empty()) {
    dos::con_printf("No soft fonts in %s: no file matches *.??P (HP soft fonts) or *.FON "
                    "(translation-format fonts).\n",
                    s.font_dir.empty() ? "the current directory" : s.font_dir.c_str());
  }
  if (s.action == kActionInstall) {
    lists.all_fonts.clear();
    return install_fonts(ini, lists.new_fonts, s);
  }
  lists.new_fonts.clear();
  return install_fonts(ini, lists.all_fonts, s);
}

}  // namespace steps
}  // namespace installer
