// Windows printer font metrics (PFM) for HP LaserJet soft fonts: the file's records with
// their Windows field names, their little-endian byte images, and build_pfm, which builds
// the PFM of one soft font for the HP PCL driver or for the PostScript driver.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "metrics/kerning.h"
#include "metrics/typeface_file.h"

struct SoftFontHeader;
struct CharDescriptor;

// The PFM header record (117 bytes in the file, packed, little-endian). The FNT writer
// reads dfPoints, dfItalic, dfUnderline, dfStrikeOut, dfWeight and dfPitchAndFamily.
struct PfmHeader {
  uint16_t dfVersion = 0;
  uint32_t dfSize = 0;
  char dfCopyright[60] = {};  // the notice, blank-filled, no terminating zero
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
constexpr size_t kPfmHeaderSize = 117;

// The PFM extension (30 bytes): the offsets of the further tables.
struct PfmExtension {
  uint16_t dfSizeFields = 30;
  uint32_t dfExtMetricsOffset = 0;
  uint32_t dfExtentTable = 0;
  uint32_t dfOriginTable = 0;
  uint32_t dfPairKernTable = 0;
  uint32_t dfTrackKernTable = 0;
  uint32_t dfDriverInfo = 0;
  uint32_t dfReserved = 0;
};
constexpr size_t kPfmExtensionSize = 30;

// The extended text metrics (52 bytes, 26 signed 16-bit values).
struct ExtTextMetric {
  int16_t etmSize = 52;
  int16_t etmPointSize = 0;
  int16_t etmOrientation = 0;
  int16_t etmMasterHeight = 0;
  int16_t etmMinScale = 0;
  int16_t etmMaxScale = 0;
  int16_t etmMasterUnits = 0;
  int16_t etmCapHeight = 0;
  int16_t etmXHeight = 0;
  int16_t etmLowerCaseAscent = 0;
  int16_t etmLowerCaseDescent = 0;
  int16_t etmSlant = 0;
  int16_t etmSuperScript = 0;
  int16_t etmSubScript = 0;
  int16_t etmSuperScriptSize = 0;
  int16_t etmSubScriptSize = 0;
  int16_t etmUnderlineOffset = 0;
  int16_t etmUnderlineWidth = 0;
  int16_t etmDoubleUpperUnderlineOffset = 0;
  int16_t etmDoubleLowerUnderlineOffset = 0;
  int16_t etmDoubleUpperUnderlineWidth = 0;
  int16_t etmDoubleLowerUnderlineWidth = 0;
  int16_t etmStrikeOutOffset = 0;
  int16_t etmStrikeOutWidth = 0;
  int16_t etmKernPairs = 0;
  int16_t etmKernTracks = 0;
};
constexpr size_t kExtTextMetricSize = 52;

// The HP PCL driver's font information (22 bytes).
struct PclDriverInfo {
  uint16_t epSize = 22;
  uint16_t epVersion = 1;
  uint32_t epMemUsage = 0;
  uint32_t epEscape = 0;        // offset of a selection string; none is written
  uint16_t xtbl_sym_set = 0;    // translation-table code
  uint32_t xtbl_offset = 0;
  uint16_t xtbl_len = 0;
  uint8_t xtbl_first = 0;
  uint8_t xtbl_last = 0;
};
constexpr size_t kPclDriverInfoSize = 22;

// The device names of the two layouts.
constexpr const char* kPclDeviceName = "PCL / HP LaserJet";
constexpr const char* kPostScriptDeviceName = "Postscript";

// Byte images of the records, little-endian, field by field.
void append_pfm_header(std::vector<uint8_t>& out, const PfmHeader& h);
void append_pfm_extension(std::vector<uint8_t>& out, const PfmExtension& e);
void append_ext_text_metric(std::vector<uint8_t>& out, const ExtTextMetric& m);
void append_pcl_driver_info(std::vector<uint8_t>& out, const PclDriverInfo& d);

// A PFM as built for one soft font: its bytes and what the run needs from it.
struct PfmBuild {
  std::vector<uint8_t> bytes;   // the whole file
  PfmHeader header;             // its header record (the FNT writer reads it)
  std::string face;             // the face name of the typeface answer
  std::string postscript_name;  // PostScript layout: the font's PostScript name; else ""
  int point_size = 0;           // dfPoints
  char style = 'R';             // R, B (bold), I (italic) or X (both), for the log
};

// Builds the PFM of the soft font read into `header` from `font` (read_soft_font_header
// done): its typeface as answered, `kern_bytes` bytes of kerning pairs (4 per pair, 0 for
// none), the PostScript layout for printer_type 2 and the PCL layout for any other.
// Reads the font's character descriptors; writes nothing and says nothing. dfSize is the
// file's length in both layouts.
PfmBuild build_pfm(FILE* font, const SoftFontHeader& header, const TypefaceAnswer& typeface,
                   const KernPairs& pairs, int kern_bytes, int printer_type);

// The PostScript name that build_pfm gives the soft font read into `header` for the
// PostScript driver (face, weight, posture and size); "" when its typeface is not in
// the typeface file.
std::string postscript_name_of(const SoftFontHeader& header);

// The PostScript name that the PostScript driver's PFM file at `pfm_path` asks for (the
// text at dfDriverInfo of a file whose device is "Postscript"); "" when the file cannot
// be read or is no such PFM.
std::string read_pfm_postscript_name(const std::string& pfm_path);
