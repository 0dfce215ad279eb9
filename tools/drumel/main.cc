// drumel: writes the HP LaserJet soft-font form of a translation-format font, or of a
// scaled screen companion in that format.
//
//   drumel <source> <target> [/2] [/q]
//
// /2 makes a font for the LaserJet Series II and later, which print every code (font
// type 2); without it the font suits the LaserJet Plus (types 0 and 1). /q keeps it
// quiet unless something fails. Exit status 0 when the soft font is written, 1 when no
// font could be made (a file under the target's name stays as it was), 2 for a faulty
// command line.
#include <string>

#include "common/program_help.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "tools/drumel/translation_to_hp.h"

namespace {

void show_usage() {
  dos::con_printf(
      "usage: drumel <source> <target> [/2] [/q]\n"
      "  writes the HP soft font of a translation-format font\n"
      "  /2  for the LaserJet Series II and later (every code printable)\n"
      "  /q  quiet: report failures only\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, target;
  bool quiet = false;
  drumel::Printer printer = drumel::Printer::laserjet_plus;
  if (common::answer_help_form(argc, argv, "drumel", show_usage)) return 0;
  for (int i = 1; i < argc; ++i) {
    // An option is a slash and one letter; a host path is taken through its drive.
    const std::string arg = dos::argument_path(argv[i]);
    if (arg.size() == 2 && arg[0] == '/') {
      const char option = arg[1];
      if (option == 'q' || option == 'Q') {
        quiet = true;
      } else if (option == '2') {
        printer = drumel::Printer::series_two;
      } else {
        dos::con_printf("drumel: unknown option %s\n", arg.c_str());
        show_usage();
        return 2;
      }
    } else if (source.empty()) {
      source = arg;
    } else if (target.empty()) {
      target = arg;
    } else {
      dos::con_printf("drumel: one source and one target (%s)\n", arg.c_str());
      show_usage();
      return 2;
    }
  }
  if (source.empty() || target.empty()) {
    show_usage();
    return 2;
  }
  if (!quiet) dos::con_printf("Converting %s into the HP soft font %s\n", source.c_str(), target.c_str());
  const drumel::ConversionResult result = drumel::convert_to_soft_font(source, target, printer);
  if (!result.written) {
    dos::con_printf("drumel: no soft font made from %s\n", source.c_str());
    return 1;
  }
  if (!quiet) dos::con_printf("%d characters written to %s\n", result.characters, target.c_str());
  return 0;
}
