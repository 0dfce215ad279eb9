// The PostScript name of a font: one rule for the name that the font program defines and
// the name that the printer driver's metrics ask for, so that the two always agree.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// Longest PostScript name kept (the interpreters' limit for a name).
constexpr std::size_t kMaxPostScriptName = 127;

// The name as a legal PostScript name: only regular printable characters are kept (white
// space, the delimiters ( ) < > [ ] { } / % and bytes outside 33-126 are dropped), at
// most kMaxPostScriptName of them.
std::string postscript_name(const std::string& name);

}  // namespace common
