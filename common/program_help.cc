/*
 * Looks for a help or version request among the arguments and answers it on the console. The first
 * match in argument order decides, and the result of answer_help_form tells the caller whether to
 * end.
 */
#include "common/program_help.h"

#include "dos/console.h"

namespace common {

HelpForm help_form(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "/?" || arg == "-?" || arg == "-h" || arg == "-H" || arg == "--help")
      return HelpForm::usage;
    if (arg == "--version") return HelpForm::version;
  }
  return HelpForm::none;
}

HelpForm help_form(int argc, char** argv) {
  // The program name is skipped only when argc is above 0, so an empty argument vector gives an
  // empty range.
  return help_form(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

void show_version(const char* program) {
  dos::con_printf("%s (ZUL) %s\n", program, kProductVersion);
}

bool answer_help_form(int argc, char** argv, const char* program, void (*show_usage)()) {
  switch (help_form(argc, argv)) {
    case HelpForm::usage:
      show_usage();
      return true;
    case HelpForm::version:
      show_version(program);
      return true;
    case HelpForm::none:
      break;
  }
  return false;
}

}  // namespace common
