// pelvue: shows the characters of an HP soft font or a translation-format font in the
// terminal.
//
//   pelvue <font> [-n] [-a] [-zap]
//
// -n writes each character's code under its picture; -a shows every code the font
// defines (without it only the printable codes 33-126); -zap shows the font page by page
// on a cleared screen and waits for a key after each page (Esc stops), then clears the
// screen for the program that started it; a font it cannot read is reported there and
// the message stays until a key. Exit status 0 when the font was shown, 1 when it could
// not be read, 2 for a faulty command line.
#include <string>

#include "common/program_help.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "tools/pelvue/font_view.h"

namespace {

constexpr int kEscape = 27;
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";

void show_usage() {
  dos::con_printf(
      "usage: pelvue <font> [-n] [-a] [-zap]\n"
      "  shows the characters of an HP soft font or a translation-format font\n"
      "  -n    the code of each character under its picture\n"
      "  -a    every character, not only the printable ones\n"
      "  -zap  page by page on a cleared screen, a key after each page\n");
}

bool same_option(const std::string& arg, const char* option) {
  if (arg.size() != std::char_traits<char>::length(option)) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    char c = arg[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != option[i]) return false;
  }
  return true;
}

// Shows the view page by page; stops early on Esc or at the end of input.
void show_pages(const pelvue::FontView& view) {
  const std::vector<size_t> starts = pelvue::page_starts(view);
  const size_t pages = starts.empty() ? 1 : starts.size();
  for (size_t page = 0; page < pages; ++page) {
    std::string text = kClearScreen + view.heading + "\n";
    const size_t from = starts.empty() ? 0 : starts[page];
    const size_t to = page + 1 < starts.size() ? starts[page + 1] : view.strips.size();
    for (size_t i = from; i < to; ++i) {
      if (i > from) text += "\n";
      for (const std::string& line : view.strips[i]) text += line + "\n";
    }
    text += "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ".  ";
    text += page + 1 < pages ? "Strike a key for the next page, Esc to stop." : "Strike a key to return.";
    fputs(text.c_str(), dos::con());
    dos::con_flush();
    const int key = dos::get_key(false);
    if (key == kEscape || key == dos::kEndOfInput) break;
  }
  fputs(kClearScreen, dos::con());
  dos::con_flush();
}

}  // namespace

int main(int argc, char** argv) {
  pelvue::ViewOptions options;
  std::string font;
  if (common::answer_help_form(argc, argv, "pelvue", show_usage)) return 0;
  for (int i = 1; i < argc; ++i) {
    // A host path is taken through the drive that holds it.
    const std::string arg = dos::argument_path(argv[i]);
    if (same_option(arg, "-n")) {
      options.numbers = true;
    } else if (same_option(arg, "-a")) {
      options.all_codes = true;
    } else if (same_option(arg, "-zap")) {
      options.full_screen = true;
    } else if (!arg.empty() && arg[0] == '-') {
      dos::con_printf("pelvue: unknown option %s\n", arg.c_str());
      show_usage();
      return 2;
    } else if (font.empty()) {
      font = arg;
    } else {
      dos::con_printf("pelvue: one font at a time (%s)\n", arg.c_str());
      show_usage();
      return 2;
    }
  }
  if (font.empty()) {
    show_usage();
    return 2;
  }
  pelvue::FontView view;
  std::string error;
  if (pelvue::draw_font(font, options, view, error) != 0) {
    dos::con_printf("%s\n", error.c_str());
    if (options.full_screen) {
      // Started full screen (as from the setup menu, which redraws its screen at once
      // when pelvue ends): the message stays until a key, or the end of input.
      fputs("Strike a key to return.", dos::con());
      dos::con_flush();
      dos::get_key(false);
    }
    return 1;
  }
  if (options.full_screen) {
    show_pages(view);
  } else {
    fputs(pelvue::listing_text(view).c_str(), dos::con());
    dos::con_flush();
  }
  return 0;
}
