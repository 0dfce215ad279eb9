// ZUL, the font installer: start-up, mode selection, the choice of fonts and the action.
#include "installer/zul_program.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/program_help.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "installer/fatal_stop.h"
#include "installer/log_file.h"
#include "installer/options.h"
#include "installer/run_steps.h"
#include "installer/settings.h"
#include "winconfig/win_ini.h"

namespace {

constexpr const char* kVersion = common::kProductVersion;
constexpr const char* kMissingFiles = "***\a Can't run program without the proper files.\n";
constexpr const char* kNoMemory = "Out of Memory: Not enough memory for this program!";

int message_status(const char* message) { return static_cast<int>(std::strlen(message)); }

// Takes a block of 16384 bytes from the heap and gives it back at once.
bool memory_probe() {
  try {
    std::vector<char> block(16384);
    return block.data() != nullptr;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The help forms, answered before anything is searched, asked or written, and the banner.
void answer_help_forms(const std::vector<std::string>& args) {
  using installer::fatal_stop;
  const common::HelpForm help =
      common::help_form(std::vector<std::string>(args.begin() + 1, args.end()));
  if (help == common::HelpForm::version) {
    dos::con_printf("Tamrix Font Installation Program For Windows.  Version %s\n", kVersion);
    fatal_stop(0);
  }
  dos::con_printf("Tamrix Font Installation Program For Windows.  Version %s\n\n", kVersion);
  if (help == common::HelpForm::usage) {
    installer::show_usage();
    fatal_stop(0);
  }
}

// The support files, then the settings: options over the profile over the defaults.
// Gives the directories as the command line left them, which the setup menu compares
// against.
installer::steps::StartDirs read_settings(std::vector<std::string>& args,
                                          installer::Settings& settings) {
  using namespace installer;
  if (steps::find_support_files() < 0) {
    dos::con_printf("%s", kMissingFiles);
    fatal_stop(message_status(kMissingFiles));
  }
  if (args.size() == 2 && !args[1].empty() && args[1][0] == '+') {
    dos::con_printf("Not implemented yet...\n");
    args.resize(1);
  }
  if (args.size() == 2 && !args[1].empty() && args[1][0] == '?') {
    show_usage();
    fatal_stop(0);
  }
  const int count = preparse_options(args, settings);
  if (count >= 2 && settings.configure_only == 0) settings.command_line_mode = 1;
  // A directory of the command line on a disk image that cannot be used ends the run
  // at once, before the profile is read or written.
  stop_on_refused_drive(settings.windows_dir);
  stop_on_refused_drive(settings.font_dir);
  for (const std::string& dir : directory_options(args)) stop_on_refused_drive(dir);
  // Also in command-line mode: the options override the profile, the profile fills in
  // the rest.
  steps::load_profile(settings);
  if (count > 1 && parse_options(args, settings) < 0) {
    show_usage();
    fatal_stop(1);
  }
  return {settings.font_dir, settings.windows_dir};
}

// win.ini and its printers, and the font lists (not for editing the profile alone).
void read_windows_and_fonts(winconfig::WinIni& win_ini, installer::Settings& settings) {
  using namespace installer;
  if (!memory_probe()) {
    dos::con_printf("%s", kNoMemory);
    fatal_stop(message_status(kNoMemory));
  }
  if (settings.configure_only) return;
  if (steps::load_win_ini(win_ini, settings) == -1) {
    dos::con_printf(
        "You must install an HPPCL or PostScript printer with the Windows Control\n"
        "program before running Tamrix!\n");
    fatal_stop(1);
  }
  const int printers = steps::choose_printer_list(win_ini, settings);
  if (settings.printer_index > printers - 1) settings.printer_index = 0;
  dos::con_printf("Initializing Font lists...\n");
  steps::build_font_lists(win_ini, settings);
}

// The choice: the setup menu, or the fonts the command line names. False when a name of
// the command line was refused or found nothing.
bool choose(winconfig::WinIni& win_ini, installer::Settings& settings,
            const installer::steps::StartDirs& start_dirs, std::vector<std::string>& args) {
  using namespace installer;
  if (settings.command_line_mode) {
    // Fonts the command line names but the list lacks were reported; the run goes on with
    // the others and ends with status 1, as not everything asked was done.
    const dos::LookupBatch batch;
    return steps::select_named_fonts(settings, args);
  }
  const int menu = steps::setup_menu(win_ini, settings, start_dirs);
  if (menu < 0) {
    dos::con_printf("***\a Input ended in the setup menu: nothing was done.\n");
    fatal_stop(1);
  }
  if (menu == 0 || settings.configure_only) fatal_stop(0);
  return true;
}

// What stops the action before the log or any other file is written.
void check_before_writing(const winconfig::WinIni& win_ini, const installer::Settings& settings) {
  using namespace installer;
  // The font directory goes into win.ini's SoftFont lines, where a blank, ',' or '='
  // would make it read back as another path; however it was given, it is refused.
  if (!winconfig::is_dos_directory_name(settings.font_dir)) {
    dos::con_printf("***\a Fonts directory is not a DOS directory name: %s\n",
                    settings.font_dir.c_str());
    fatal_stop(1);
  }
  // Without win.ini (or without its folder) fonts could be made but never registered.
  if (settings.action != kActionRemove && !win_ini.doc) {
    dos::con_printf("***\a Can't find %s.  No fonts installed.\n", win_ini.path.c_str());
    fatal_stop(1);
  }
}

// The log and the action: removal, or the installation run.
[[noreturn]] void act(winconfig::WinIni& win_ini, installer::Settings& settings, bool every_name_taken) {
  using namespace installer;
  {
    const dos::LookupBatch batch;
    if (!open_log_file()) {
      dos::con_printf("***\a Can't open ZUL.LOG\n");
      fatal_stop(1);
    }
    steps::write_log_header(win_ini, settings);
  }
  if (settings.action == kActionRemove)
    fatal_stop(steps::remove_fonts(win_ini, settings) < 0 || !every_name_taken ? 1 : 0);
  // The paths this run writes into win.ini are DOS paths; without a drive map the user
  // learns what C: stands for before they are written.
  if (!dos::drive_map_given()) {
    dos::con_printf("Drive C: is the host folder %s; DOSDRIVES maps drives to host folders "
                    "(DOSDRIVES='C=/home/me/dosbox/c').\n",
                    dos::drive_root('C').c_str());
  }
  const int status = steps::run_installation(win_ini, settings);
  fatal_stop(status == 0 && !every_name_taken ? 1 : status);
}

}  // namespace

namespace installer {

void run_zul(std::vector<std::string> args) {
  if (args.empty()) args.emplace_back("ZUL");
  Settings settings;
  // The run's win.ini, read once the settings name its directory.
  winconfig::WinIni win_ini;
  steps::reset_printer_counts(win_ini);

  answer_help_forms(args);
  const steps::StartDirs start_dirs = [&] {
    // The settings, win.ini and the font folder are looked up in one batch.
    const dos::LookupBatch batch;
    const steps::StartDirs dirs = read_settings(args, settings);
    read_windows_and_fonts(win_ini, settings);
    return dirs;
  }();
  const bool every_name_taken = choose(win_ini, settings, start_dirs, args);
  check_before_writing(win_ini, settings);
  act(win_ini, settings, every_name_taken);
}

}  // namespace installer
