/*
 * Recognises working files by name alone and gathers those found on disk for a warning. The search
 * filters each directory through is_working_file_name, then looks separately for .FNT files, which
 * are tied to the given fonts instead of a name pattern. The resulting paths are only printed;
 * nothing here opens or deletes a file.
 */
#include "installer/working_files.h"

#include <algorithm>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"

namespace installer {

namespace {

// The length test lets "$$" and "$$1" match the start "$$" while a longer extension fails; "bak"
// fails against "bk" because its first two letters are "ba".
bool extension_is(const std::string& extension, const char* start) {
  return extension.size() >= 2 && extension.size() <= 3 &&
         common::same_name(extension.substr(0, 2), start);
}

// The working files of one directory, as DOS paths in name order.
void add_working_files(const std::string& dir, std::vector<std::string>& found) {
  dos::FindState state;
  dos::FindEntry entry;
  for (bool more = dos::find_first_of(common::join_path(dir, "*.*"), 0, is_working_file_name, state, entry);
       more; more = dos::find_next(state, entry)) {
    found.push_back(common::join_path(dir, entry.name));
  }
}

}  // namespace

bool is_working_file_name(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
  return common::same_name(name.substr(0, dot), "temp$$$$") || extension_is(extension, "$$") ||
         extension_is(extension, "bk");
}

std::vector<std::string> find_leftover_working_files(const std::string& font_dir,
                                                     const std::string& windows_dir,
                                                     const FontList& fonts) {
  const std::string current = dos::current_directory();
  std::vector<std::string> searched;
  std::vector<std::string> found;
  for (const std::string& dir : {font_dir, windows_dir, current}) {
    // Comparing names catches the same spelling, and same_file catches one directory written in
    // two ways, whose files would otherwise be listed twice.
    const bool again = std::any_of(searched.begin(), searched.end(), [&](const std::string& d) {
      return common::same_name(d, dir) || dos::same_file(d, dir);
    });
    if (dir.empty() || again) continue;
    searched.push_back(dir);
    add_working_files(dir, found);
  }
  for (const FontEntry& font : fonts) {
    // A FON font is looked up under its converted name, since the FNT searched for takes the base
    // of that name.
    const std::string installed =
        is_fon_name(font.file_name) ? converted_name(font.file_name) : font.file_name;
    const std::string fnt = common::base_name(installed) + ".FNT";
    if (dos::file_exists(fnt)) found.push_back(common::join_path(current, fnt));
  }
  return found;
}

void report_leftover_working_files(const std::vector<std::string>& files) {
  if (files.empty()) return;
  const bool one = files.size() == 1;
  dos::con_printf("Warning: A run that was stopped left %s behind:\n",
                  one ? "a working file" : "working files");
  for (const std::string& file : files) dos::con_printf("         %s\n", file.c_str());
  dos::con_printf(one ? "         It is no font; delete it when no other run is going.\n"
                      : "         They are no fonts; delete them when no other run is going.\n");
}

}  // namespace installer
