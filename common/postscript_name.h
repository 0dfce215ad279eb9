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

// The PostScript name of a font of `face` at `point_size` points: the face with blanks
// as dashes, then, unless the font is medium (stroke weight 0) and upright, its weight
// (stroke_weight_name, none for medium) and "Italic" for a slanted posture, then the
// size, all through postscript_name: "Times-Roman-10", "Times-Roman-Bold-10",
// "Times-Roman-Italic-10", "Times-Roman-Bold-Italic-10".
std::string font_postscript_name(const std::string& face, int point_size, int stroke_weight,
                                 bool italic);

}  // namespace common
