// ZUL, the font installer: start-up, mode selection, the choice of fonts and the action.

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/program_help.h"
#include "dos/console.h"
#include "dos/drives.h"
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

}  // namespace

int main(int argc, char** argv) {
  using namespace installer;
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("ZUL");

  Settings settings;
  settings.command_line_mode = 0;
  settings.configure_only = 0;
  steps::reset_printer_counts();

  // A help form is answered before anything is searched, asked or written.
  const common::HelpForm help = common::help_form(argc, argv);
  if (help == common::HelpForm::version) {
    dos::con_printf("Tamrix Font Installation Program For Windows.  Version %s\n", kVersion);
    fatal_stop(0);
  }
  dos::con_printf("Tamrix Font Installation Program For Windows.  Version %s\n\n", kVersion);
  if (help == common::HelpForm::usage) {
    show_usage();
    fatal_stop(0);
  }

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

  settings.mouse_enabled = 1;
  settings.keep_intermediate = 0;
  settings.font_dir.clear();
  settings.windows_dir.clear();

  int count = preparse_options(args, settings);
  if (count >= 2 && settings.configure_only == 0) settings.command_line_mode = 1;

  // Also in command-line mode: the options override the profile, the profile fills in
  // the rest.
  steps::load_profile(settings);

  if (count > 1 && parse_options(args, settings) < 0) {
    show_usage();
    fatal_stop(0);
  }

  const steps::StartDirs start_dirs{settings.font_dir, settings.windows_dir};

  if (!memory_probe()) {
    dos::con_printf("%s", kNoMemory);
    fatal_stop(message_status(kNoMemory));
  }

  if (!settings.configure_only) {
    if (steps::load_win_ini(settings) == -1) {
      dos::con_printf(
          "You must install an HPPCL or PostScript printer with the Windows Control\n"
          "program before running Tamrix!\n");
      fatal_stop(0);
    }
    const int printers = steps::choose_printer_list(settings);
    if (settings.printer_index > printers - 1) settings.printer_index = 0;
    dos::con_printf("Initializing Font lists...\n");
    steps::build_font_lists(settings);
  }

  if (!settings.command_line_mode) {
    if (steps::setup_menu(settings, start_dirs) == 0 || settings.configure_only) fatal_stop(0);
  } else {
    // Fonts the command line names but the list lacks were reported; the run goes on.
    steps::select_named_fonts(settings, args);
  }

  // The font directory goes into win.ini's SoftFont lines, where a blank, ',' or '='
  // would make it read back as another path; however it was given, it is refused here,
  // before the log or any other file is written.
  if (!winconfig::is_dos_directory_name(settings.font_dir)) {
    dos::con_printf("***\a Fonts directory is not a DOS directory name: %s\n",
                    settings.font_dir.c_str());
    fatal_stop(1);
  }

  if (!open_log_file()) {
    dos::con_printf("***\a Can't open ZUL.LOG\n");
    fatal_stop(1);
  }
  steps::write_log_header(settings);

  if (settings.action == kActionRemove) {
    fatal_stop(steps::remove_fonts(settings) < 0 ? 1 : 0);
  }
  // The paths this run writes into win.ini are DOS paths; without a drive map the user
  // learns what C: stands for before they are written.
  if (!dos::drive_map_given()) {
    dos::con_printf("Drive C: is the host folder %s; DOSDRIVES maps drives to host folders "
                    "(DOSDRIVES='C=/home/me/dosbox/c').\n",
                    dos::drive_root('C').c_str());
  }
  fatal_stop(steps::run_installation(settings));
}
