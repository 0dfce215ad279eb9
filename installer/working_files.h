// The programs' own working files: their names, so that the font scan never takes one
// for a font, and the search for those that a run stopped from outside left behind,
// which are named to the user and left alone.
#pragma once

#include <string>
#include <vector>

#include "installer/font_lists.h"

namespace installer {

// True, case ignored, for a name the programs give their working files: temp$$$$ with
// any extension (the scaled screen source), an extension of "$$" and at most one more
// character (rewritten files and font programs on their way: .$$$, .$$1, .$$p ...) or of
// "bk" and at most one more (win.ini's backup on its way: .bk$, .bk1 ...).
bool is_working_file_name(const std::string& name);

// The working files standing in the font directory, the Windows directory and the
// current directory (a directory named twice is searched once), and in the current
// directory the FNT files named after a font of `fonts`: as DOS paths, directory by
// directory in that order, each in name order.
std::vector<std::string> find_leftover_working_files(const std::string& font_dir,
                                                     const std::string& windows_dir,
                                                     const FontList& fonts);

// Says once that these files were left by a run that was stopped, naming each (none is
// deleted: another run may still be using them). Nothing when the list is empty.
void report_leftover_working_files(const std::vector<std::string>& files);

}  // namespace installer
