// A reader of Windows printer font metrics files written from the PFM layout: the
// header, the width table, the extension with its offsets, the extended text metrics,
// the PCL driver information or the PostScript names, and the pair-kerning table. It
// checks that every offset points at what it claims and that the parts follow each
// other as each driver's layout has them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace metrics_test {

struct ReadPair {
  int first = 0;
  int second = 0;
  int adjustment = 0;
  bool operator==(const ReadPair& o) const {
    return first == o.first && second == o.second && adjustment == o.adjustment;
  }
};

struct ReadPfm {
  // PFMHEADER
  uint16_t dfVersion = 0;
  uint32_t dfSize = 0;
  std::string dfCopyright;
  uint16_t dfType = 0, dfPoints = 0, dfVertRes = 0, dfHorizRes = 0, dfAscent = 0;
  uint16_t dfInternalLeading = 0, dfExternalLeading = 0;
  uint8_t dfItalic = 0, dfUnderline = 0, dfStrikeOut = 0;
  uint16_t dfWeight = 0;
  uint8_t dfCharSet = 0;
  uint16_t dfPixWidth = 0, dfPixHeight = 0;
  uint8_t dfPitchAndFamily = 0;
  uint16_t dfAvgWidth = 0, dfMaxWidth = 0;
  uint8_t dfFirstChar = 0, dfLastChar = 0, dfDefaultChar = 0, dfBreakChar = 0;
  uint16_t dfWidthBytes = 0;
  uint32_t dfDevice = 0, dfFace = 0, dfBitsPointer = 0, dfBitsOffset = 0;
  // PFMEXTENSION
  uint16_t dfSizeFields = 0;
  uint32_t dfExtMetricsOffset = 0, dfExtentTable = 0, dfOriginTable = 0, dfPairKernTable = 0;
  uint32_t dfTrackKernTable = 0, dfDriverInfo = 0, dfReserved = 0;
  // EXTTEXTMETRIC, the 26 values in file order
  std::vector<int16_t> etm;
  // PCL driver information (PCL layout)
  uint16_t epSize = 0, epVersion = 0;
  uint32_t epMemUsage = 0, epEscape = 0;
  uint16_t xtbl_sym_set = 0;
  uint32_t xtbl_offset = 0;
  uint16_t xtbl_len = 0;
  uint8_t xtbl_first = 0, xtbl_last = 0;
  // names
  std::string face, device, postscript_name;
  // widths: PCL layout, the table after the header (empty when fixed pitch);
  // PostScript layout, the extent table
  std::vector<int16_t> widths;
  std::vector<ReadPair> pairs;
};

// Index of each value of the extended text metrics.
enum EtmIndex {
  etmSize, etmPointSize, etmOrientation, etmMasterHeight, etmMinScale, etmMaxScale,
  etmMasterUnits, etmCapHeight, etmXHeight, etmLowerCaseAscent, etmLowerCaseDescent,
  etmSlant, etmSuperScript, etmSubScript, etmSuperScriptSize, etmSubScriptSize,
  etmUnderlineOffset, etmUnderlineWidth, etmDoubleUpperUnderlineOffset,
  etmDoubleLowerUnderlineOffset, etmDoubleUpperUnderlineWidth, etmDoubleLowerUnderlineWidth,
  etmStrikeOutOffset, etmStrikeOutWidth, etmKernPairs, etmKernTracks
};

// Reads a PFM of the HP PCL driver's layout; every inconsistency is a test failure.
ReadPfm read_pcl_pfm(const std::string& bytes);
// Reads a PFM of the PostScript driver's layout.
ReadPfm read_postscript_pfm(const std::string& bytes);

}  // namespace metrics_test
