#include "installer/run_steps.h"

#include "dos/drives.h"

namespace installer {
namespace steps {

void reset_printer_counts() {
  // Not built yet: the printer lists live with the win.ini module; nothing to reset.
}

int find_support_files() {
  // Not built yet: the PATH search for ZUL.DAT and ZULFON.HDR. Nothing that runs today
  // reads them, so the run goes on.
  return 0;
}

void load_profile(Settings& s) {
  // Not built yet: ZUL.PRO is neither read nor written. The fixed defaults are taken
  // (those of a missing profile whose display detection failed), without the Windows
  // directory search, so the rest of the run has sound values.
  s.action = kActionInstall;
  s.landscape = 0;
  s.kern_mode = kKernAuto;
  s.screen_fonts = 1;
  s.min_point_size = 10;
  s.max_point_size = 36;
  s.printer_type = kPrinterLaserJetPlus;
  s.printer_index = 0;
  s.h_resolution = 96;
  s.v_resolution = 72;
  s.windows_version = 1;
  if (!s.configure_only) {
    std::string dir = dos::current_directory();
    if (dir.size() == 3 && dir[1] == ':' && dir[2] == '\\') dir.resize(2);
    // A current directory too long for the field leaves it empty.
    store_directory(s.font_dir, dir);
  }
}

int load_win_ini(const Settings&) {
  // Not built yet: win.ini is not read; the printer lists stay empty, as when win.ini
  // is not there.
  return 0;
}

int choose_printer_list(Settings&) {
  // Not built yet: no printer list, so no printers.
  return 0;
}

void build_font_lists(const Settings&) {
  // Not built yet: the three font lists stay empty.
}

int setup_menu(Settings&, const StartDirs&) {
  // Not built yet: there is no menu to start a run from; the run ends as when the user
  // quits the menu.
  return 0;
}

void select_named_fonts(const Settings&, std::vector<std::string>&) {
  // Not built yet: no font lists to mark fonts in.
}

void write_log_header(const Settings&) {
  // Not built yet: the log stays empty.
}

int remove_fonts(const Settings&) {
  // Not built yet: nothing is removed and win.ini is not written; the run must not end
  // as if it had been.
  return -1;
}

int run_installation(Settings&) {
  // Not built yet: nothing is installed, so the run does not end with the status of a
  // finished installation.
  return 1;
}

}  // namespace steps
}  // namespace installer
