// Command-line font selection: marks the fonts named on the command line (plain names,
// DOS wildcard patterns and @ list files with one name a line) in the font list that
// belongs to the action; with no names every font of the list is chosen.
#pragma once

#include <string>
#include <vector>

#include "installer/font_lists.h"

namespace installer {

// `args` is the program name followed by the font-name arguments. With no font name
// every entry is selected; otherwise the selection is cleared and each name, pattern or
// @file selects its fonts. The argument count; -1 when a name was refused or a list
// file could not be used (what was selected before stays selected).
// With `keep_unusable` (an installation), a plain name of a file that is no usable
// soft font is added to the list as such (add_unusable_font) instead of being reported
// as not found. A plain name found in `installed` (an installation's installed fonts) is
// reported as installed already rather than as not found. With `missed`, the count of
// names (and list file lines) that selected nothing is stored there.
int select_named_fonts(const std::vector<std::string>& args, FontList& list,
                       const std::string& font_dir, bool keep_unusable = false,
                       const FontList* installed = nullptr, int* missed = nullptr);

// Selects the fonts of one name or wildcard pattern (matched in font_dir). A name that
// matches nothing is reported and is no stop. -1 after the message when the name holds
// a drive or directory (`\`, `/` or `:`), or the names could not be held; else 0 or 1.
int select_font_pattern(const std::string& name, FontList& list,
                        const std::string& font_dir, bool keep_unusable = false,
                        const FontList* installed = nullptr);

// Selects the first unselected entry whose file name equals `name` (ignoring case).
// 1 when one was selected, -1 when there is none.
int mark_font(const std::string& name, FontList& list);

}  // namespace installer
