// The profile ZUL.PRO: the settings kept between runs, thirteen "Key: value" lines in a
// fixed order, found like the support files (current directory, then PATH). Loading
// falls back to defaults, with the Windows directory searched and the display
// detected, and writes a fresh profile when the file is missing or malformed.
#pragma once

#include <string>

#include "installer/settings.h"

namespace installer {

// Where the profile is read and written: the first "zul.pro" in the current directory
// or along PATH, else "zul.pro" in the current directory.
std::string profile_path();

// Reads the profile into the settings. 1 when all twelve required lines were read; -1
// when the file is missing or any required line failed (the later lines are still
// read). Without a readable "Printer Index" line printer_index is 0. Directory values
// fill only empty fields.
int read_profile(Settings& settings);

// Writes the thirteen lines of the profile (beside the old one first, which it then
// replaces). 1; -1 when it cannot be created or written, the old profile left as it was.
int write_profile(const Settings& settings);

// Start-up: reads the profile and checks its directories (asking for them when they
// are gone) and detects the display; or, when it cannot be read, takes the defaults,
// searches for the Windows directory (unless /w gave one), detects the display and
// writes the profile. A directory it would ask for that lies on a disk image that
// cannot be used ends the run (status 1) instead, before anything is written.
void load_profile(Settings& settings);

}  // namespace installer
