// Landscape copies of portrait soft fonts: every character turned a quarter turn
// counterclockwise, as HP's orientation 1 has it (offsets measured on the physical page),
// and the whole font streamed from a portrait file into its landscape file.
#pragma once

#include <cstdint>
#include <string>

#include "softfont/soft_font.h"

namespace vexilo {

// The landscape descriptor of a portrait character with left offset l, top offset t,
// width w, height h and advance dx: left -t, top l + w, width h, height w, the same
// advance, orientation 1; the other bytes are kept. This turns the ink about the
// reference point (a corner between dots), as a printer turning the portrait font does.
CharDescriptor landscape_descriptor(const CharDescriptor& portrait);

// Bytes of one bitmap row of `width` dots.
inline uint32_t row_bytes(uint32_t width) { return (width + 7) / 8; }

// Turns a bitmap of `width` x `height` dots (rows of row_bytes(width), most significant
// bit leftmost) a quarter turn counterclockwise into `turned`, which must hold
// row_bytes(height) * width bytes: `height` x `width` dots, its padding bits clear.
void turn_counterclockwise(const uint8_t* bitmap, uint16_t width, uint16_t height,
                           uint8_t* turned);

// Outcome of make_landscape_font.
enum class LandscapeResult {
  written,        // the landscape font is complete
  cannot_open,    // the portrait font cannot be opened
  not_soft_font,  // rejected by the soft-font reader, or no characters in it
  not_portrait,   // the font is already a landscape font
  damaged,        // a character is not an uncompressed bitmap, or its bitmap is cut off
                  // (short of its block or the file) or its continuation missing
  too_big,        // a character's landscape offsets do not fit their 16-bit fields
  no_memory,      // the work buffer cannot be had
  cannot_write,   // the landscape file cannot be created, written or put in place
};

// Reads the portrait soft font `source` (DOS path) and writes its landscape copy to
// `target`: the header with orientation 1 and its metrics kept, then every character in
// code order, turned. Characters too big for one block are written with continuation
// blocks. One work buffer, sized for the largest character, serves the whole font. The
// copy is written under the first free working name beside the target (.$$$ to .$$9)
// and put in the target's place in one step once complete. On failure prints why (the
// reader's own message for a rejected file); only the working file is removed, also on
// an ending signal, so an earlier file under the target's name stays as it was.
// `characters` receives the number of characters written.
LandscapeResult make_landscape_font(const std::string& source, const std::string& target,
                                    int& characters);

}  // namespace vexilo
