// The DOS environment: PATH in DOS form.
#pragma once

#include <string>

namespace dos {

// The host PATH in DOS form, each folder as its DOS path, joined with ';'.
// False when PATH is not set. Worked out again only when PATH, the drive map or (for
// relative folders) the working directory changed.
bool path_variable(std::string& value);

}  // namespace dos
