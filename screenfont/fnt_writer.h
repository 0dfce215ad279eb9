// Windows raster font resources (FNT files) made from a screen-resolution HP soft font:
// version 0x0100, one bitmap strike for Windows 1, and version 0x0200, a character table
// with one column-ordered bitmap per character for Windows 2 and 3.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "metrics/pfm.h"
#include "softfont/soft_font.h"


// The FNT header is the Windows font header that also opens a PFM file: the same 117
// bytes, the same fields. In an FNT file dfCopyright holds 59 characters and a zero.
using FntHeader = PfmHeader;
constexpr size_t kFntHeaderSize = kPfmHeaderSize;
constexpr size_t kFntNoticeLength = 59;
// The largest FNT file a FON library can take.
constexpr uint32_t kMaxFntSize = 65536;

// Puts a notice into dfCopyright as an FNT file holds it: cut to 59 characters,
// blank-filled, then a zero.
void set_fnt_notice(FntHeader& h, const std::string& notice);
// Appends the header's 117-byte image.
void append_fnt_header(std::vector<uint8_t>& out, const FntHeader& h);

// An FNT file as built: its bytes, or none when it would exceed 64K.
struct FntBuild {
  std::vector<uint8_t> bytes;
  bool too_large = false;
};

// Builds the strike layout (0x0100) of the screen font read into `header` from
// `font_stream` (baseline and cell height measured), with the type attributes of `pfm`
// and `face_name` at the end. Reads the font; writes nothing and says nothing.
FntBuild build_strike_fnt(SoftFontHeader& header, const PfmHeader& pfm, FILE* font_stream,
                          int h_resolution, int v_resolution, const std::string& face_name);

// Builds the table layout (0x0200); otherwise as build_strike_fnt.
FntBuild build_table_fnt(SoftFontHeader& header, const PfmHeader& pfm, FILE* font_stream,
                         int h_resolution, int v_resolution, const std::string& face_name);

// Writes a built FNT file to `fnt_stream` and closes the stream in every case. 1 when the
// whole file reached it; 0 after "***\a Screen font is too large!\nScreen fonts cannot
// be larger than 64K.\n" (nothing written), or after "***\a Cannot write out .fnt
// file.\n" when a write, the flush or the close failed (the file is then incomplete).
int write_fnt(FILE* fnt_stream, const FntBuild& fnt);
