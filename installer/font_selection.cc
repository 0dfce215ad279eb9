/*
 * Turns command-line font arguments into `selected` marks on the entries of a font list. Each
 * argument is a plain name, a wildcard pattern or an @ list file, and every line of a list file
 * takes the same path as a direct argument. The results share one code: 1 goes on, 0 is a miss
 * that is only counted, and -1 ends the selection without undoing earlier marks.
 */
#include "installer/font_selection.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "installer/fatal_stop.h"

namespace installer {

namespace {

using dos::File;

// A list file line holds at most this many characters before its line end.
constexpr size_t kListLineMax = 14;

// Selects the fonts named in an @ list file, one name a line, counting in `missed` the
// names that selected nothing. -1 on a stop.
int select_from_list_file(const std::string& list_name, FontList& list,
                          const std::string& font_dir, bool keep_unusable,
                          const FontList* installed, int& missed) {
  File file(dos::open_file(list_name, "r"));
  if (!file) {
    dos::con_printf("***\a Can't open font list file: %s.\n", list_name.c_str());
    return -1;
  }
  std::string line;
  for (;;) {
    int c = getc(file.get());
    if (c == EOF) break;  // a last line without its line end is not used
    if (c == '\n') {
      // Lines go straight to the pattern step, so a line that starts with @ opens no further list
      // file.
      const int result = select_font_pattern(line, list, font_dir, keep_unusable, installed);
      if (result == -1) return -1;
      if (result == 0) ++missed;
      line.clear();
      continue;
    }
    line += static_cast<char>(c);
    // Tested after each character, so the 15th stops the reading at once and a file without line
    // ends cannot grow the line without bound.
    if (line.size() > kListLineMax) {
      dos::con_printf("***\a Not a legal font list file: %s.\n", list_name.c_str());
      return -1;
    }
  }
  return 1;
}

}  // namespace

int select_named_fonts(const std::vector<std::string>& args, FontList& list,
                       const std::string& font_dir, bool keep_unusable,
                       const FontList* installed, int* missed) {
  int not_taken = 0;
  if (args.size() <= 1) {
    for (FontEntry& entry : list) entry.selected = 1;
    return static_cast<int>(args.size());
  }
  // mark_font only takes entries whose mark is 0, so old marks must go first.
  for (FontEntry& entry : list) entry.selected = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A list file read to its end gives 1 even if some of its names missed; those are already in
    // `not_taken`, so the test below does not count the file as well.
    int result = !arg.empty() && arg[0] == '@'
                     ? select_from_list_file(arg.substr(1), list, font_dir, keep_unusable, installed,
                                             not_taken)
                     : select_font_pattern(arg, list, font_dir, keep_unusable, installed);
    if (result == 0) ++not_taken;
    // Stored before the stop test, so the caller has the count after a -1 too.
    if (missed) *missed = not_taken;
    if (result == -1) return -1;
  }
  return static_cast<int>(args.size());
}

int select_font_pattern(const std::string& name, FontList& list,
                        const std::string& font_dir, bool keep_unusable,
                        const FontList* installed) {
  // On the host `/` separates directories as `\` does.
  if (name.find_first_of("\\/:") != std::string::npos) {
    dos::con_printf("***\a can't have drive or directory on font name: %s\n", name.c_str());
    return -1;
  }
  if (name.find_first_of("*?") == std::string::npos) {
    if (mark_font(name, list) == 1) return 1;
    if (keep_unusable && add_unusable_font(list, name, font_dir)) return 1;
    // This lookup only chooses the message: both outcomes return 0 and count as a miss.
    if (installed && std::any_of(installed->begin(), installed->end(), [&](const FontEntry& e) {
          return common::same_name(e.file_name, name);
        })) {
      dos::con_printf("***\a %s is installed already: /aR installs it again.\n", name.c_str());
      return 0;
    }
    dos::con_printf("***\a Can't find font %s\n", name.c_str());
    return 0;
  }

  const std::string pattern = common::join_path(font_dir, name);
  long size = common::directory_listing_size(pattern);
  if (size <= 0) {
    dos::con_printf("***\a Can't find font %s\n", name.c_str());
    return 0;
  }
  std::string names = pattern;
  std::string resume_after;
  // `names` goes in as the pattern and comes back as the listing that listed_names splits.
  if (common::list_directory(names, static_cast<size_t>(size) + 1, resume_after) < 0) {
    static const char kMessage[] = "Shouldn't happen: Not enough memory for file list.\n";
    dos::con_printf("%s", kMessage);
    // The exit status is the message length without its terminating zero, here 51.
    fatal_stop(static_cast<int>(sizeof kMessage - 1));
  }
  // The directory only proposes names: a matching file that has no entry in the list is passed
  // over without a message.
  for (const std::string& found : common::listed_names(names)) mark_font(found, list);
  return 1;
}

int mark_font(const std::string& name, FontList& list) {
  for (FontEntry& entry : list) {
    // Skipping marked entries lets a second call reach another entry with the same file name.
    if (entry.selected == 0 && common::same_name(entry.file_name, name)) {
      entry.selected = 1;
      return 1;
    }
  }
  return -1;
}

}  // namespace installer
