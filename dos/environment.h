// The DOS environment: PATH in DOS form, the folder the running program lies in, and the
// user's own data folder.
#pragma once

#include <cstddef>
#include <string>

namespace dos {

// The host PATH in DOS form, each folder as its DOS path, joined with ';'.
// False when PATH is not set. Worked out again only when PATH, the drive map or (for
// relative folders) the working directory changed.
bool path_variable(std::string& value);
// The folders of path_variable's value in turn, each worked out only when asked for (a
// search that ends early looks up no real path of the folders after it): `next` starts
// at 0 and moves past the folder given. False after the last, or when PATH is not set.
bool next_path_folder(size_t& next, std::string& folder);

// DOS path of the folder that holds the running program's file (links followed), "" when
// it cannot be told or no drive shows it.
std::string program_folder();

// DOS path of the user's data folder for the programs: $XDG_DATA_HOME/zul when that is an
// absolute path, else $HOME/.local/share/zul. With `create`, the folder (and those above
// it) is made when missing. "" when there is no such folder (none made, no HOME, or no
// drive shows it).
std::string user_data_folder(bool create);

}  // namespace dos
