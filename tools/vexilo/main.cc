// vexilo: makes the landscape copy of a portrait soft font under the font's landscape
// name (the last letter, or the one before ".HS!", replaced by L).
//
//   vexilo <font> [/q] [/5]
//
// /q keeps it quiet unless something fails; /5 marks a font converted from the
// translation format, which is turned the same way. Exit status 0 when the landscape
// font is written, 1 when the font cannot be turned, 2 for a faulty command line.
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "common/program_help.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "softfont/font_names.h"
#include "tools/vexilo/landscape.h"

namespace {

void show_usage() {
  dos::con_printf(
      "usage: vexilo <font> [/q] [/5]\n"
      "  writes the landscape copy of a portrait soft font under its landscape name\n"
      "  /q  quiet: report failures only\n"
      "  /5  the font was converted from a translation-format font\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string font;
  bool quiet = false;
  if (common::answer_help_form(argc, argv, "vexilo", show_usage)) return 0;
  for (int i = 1; i < argc; ++i) {
    // An option is a slash and one letter; a host path is taken through its drive.
    const std::string arg = dos::argument_path(argv[i]);
    if (arg.size() == 2 && arg[0] == '/') {
      char option = arg[1];
      if (option == 'q' || option == 'Q') {
        quiet = true;
      } else if (option == '5') {
        // Fonts made from the translation format are turned like any other.
      } else {
        dos::con_printf("vexilo: unknown option %s\n", arg.c_str());
        show_usage();
        return 2;
      }
    } else if (font.empty()) {
      font = arg;
    } else {
      dos::con_printf("vexilo: one font at a time (%s)\n", arg.c_str());
      show_usage();
      return 2;
    }
  }
  if (font.empty()) {
    show_usage();
    return 2;
  }

  std::string target = font;
  softfont::landscape_name(target);
  if (common::same_name(target, font)) {
    // The copy would overwrite the font itself.
    dos::con_printf("vexilo: %s already has its landscape name\n", font.c_str());
    return 1;
  }
  if (!quiet) dos::con_printf("Turning %s into landscape as %s\n", font.c_str(), target.c_str());
  int characters = 0;
  vexilo::LandscapeResult result = vexilo::make_landscape_font(font, target, characters);
  if (result != vexilo::LandscapeResult::written) {
    dos::con_printf("vexilo: no landscape font made from %s\n", font.c_str());
    return 1;
  }
  if (!quiet) dos::con_printf("%d characters written to %s\n", characters, target.c_str());
  return 0;
}
