// Windows raster font resources (FNT files) made from a screen-resolution HP soft font:
// version 0x0100, one bitmap strike for Windows 1, and version 0x0200, a character table
// with one column-ordered bitmap per character for Windows 2 and 3.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "softfont/soft_font.h"

struct PfmHeader;

// The FNT header (117 bytes in the file, little-endian), in file order.
struct FntHeader {
  uint16_t dfVersion = 0;
  uint32_t dfSize = 0;
  std::string dfCopyright;  // the notice: 59 characters written blank-filled, then a zero
  uint16_t dfType = 0;
  uint16_t dfPoints = 0;
  uint16_t dfVertRes = 0;
  uint16_t dfHorizRes = 0;
  uint16_t dfAscent = 0;
  uint16_t dfInternalLeading = 0;
  uint16_t dfExternalLeading = 0;
  uint8_t dfItalic = 0;
  uint8_t dfUnderline = 0;
  uint8_t dfStrikeOut = 0;
  uint16_t dfWeight = 0;
  uint8_t dfCharSet = 0;
  uint16_t dfPixWidth = 0;
  uint16_t dfPixHeight = 0;
  uint8_t dfPitchAndFamily = 0;
  uint16_t dfAvgWidth = 0;
  uint16_t dfMaxWidth = 0;
  uint8_t dfFirstChar = 0;
  uint8_t dfLastChar = 0;
  uint8_t dfDefaultChar = 0;
  uint8_t dfBreakChar = 0;
  uint16_t dfWidthBytes = 0;
  uint32_t dfDevice = 0;
  uint32_t dfFace = 0;
  uint32_t dfBitsPointer = 0;
  uint32_t dfBitsOffset = 0;
};
constexpr size_t kFntHeaderSize = 117;
constexpr size_t kFntNoticeLength = 59;
// The largest FNT file a FON library can take.
constexpr uint32_t kMaxFntSize = 65536;

// Appends the header's 117-byte image.
void append_fnt_header(std::vector<uint8_t>& out, const FntHeader& h);

// Writes the strike layout (0x0100) of the screen font read into `header` from
// `font_stream` (baseline and cell height measured), with the type attributes of `pfm`
// and `face_name` at the end. 1 when written; 0 after "***\a Screen font is too
// large!\nScreen fonts cannot be larger than 64K.\n" with nothing written. Closes
// `fnt_stream` in every case.
int write_strike_fnt(SoftFontHeader& header, const PfmHeader& pfm, CharDescriptor& descriptor,
                     FILE* fnt_stream, FILE* font_stream, int h_resolution, int v_resolution,
                     const std::string& face_name);

// Writes the table layout (0x0200); otherwise as write_strike_fnt.
int write_table_fnt(SoftFontHeader& header, const PfmHeader& pfm, CharDescriptor& descriptor,
                    FILE* fnt_stream, FILE* font_stream, int h_resolution, int v_resolution,
                    const std::string& face_name);
