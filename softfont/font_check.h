// Whether a file can be installed as a soft font: a whole header, at least one character,
// none cut short by the end of the file and no escape sequence cut short after them (the
// printer driver downloads the file whole, so a cut character or escape would take the
// print data that follows for its missing bytes).
#pragma once

#include <cstdio>
#include <string>

// "" when the file open in `in` (binary) is a usable soft font; otherwise why not: "no
// soft-font header", "the font header is cut short", "no characters", "a character's
// escape sequence is damaged", "character %d is cut short by the end of the file" (the
// first such code), "the file ends inside an escape sequence" (one begun after the last
// character). Prints nothing but the reader's own "Can't get widths" lines for a
// damaged escape sequence; `in` is left at its start.
std::string soft_font_damage(FILE* in);
