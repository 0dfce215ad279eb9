// Byte images of the PFM records, in file order, little-endian.
#include "common/byte_order.h"
#include "metrics/pfm.h"

using byte_order::put16;
using byte_order::put32;
using byte_order::put8;

// The order of the calls is the file format. The fields are packed, so the struct, which the
// compiler may pad, cannot be copied as a block. The widths add up to 117 bytes, a size that the
// offsets in both layouts count on.
void append_pfm_header(std::vector<uint8_t>& out, const PfmHeader& h) {
  put16(out, h.dfVersion);
  put32(out, h.dfSize);
  // Runs over the whole array, blanks included, and does not stop at a zero, so the fields after
  // it keep their places.
  for (char c : h.dfCopyright) put8(out, static_cast<uint8_t>(c));
  put16(out, h.dfType);
  put16(out, h.dfPoints);
  put16(out, h.dfVertRes);
  put16(out, h.dfHorizRes);
  put16(out, h.dfAscent);
  put16(out, h.dfInternalLeading);
  put16(out, h.dfExternalLeading);
  put8(out, h.dfItalic);
  put8(out, h.dfUnderline);
  put8(out, h.dfStrikeOut);
  put16(out, h.dfWeight);
  put8(out, h.dfCharSet);
  put16(out, h.dfPixWidth);
  put16(out, h.dfPixHeight);
  put8(out, h.dfPitchAndFamily);
  put16(out, h.dfAvgWidth);
  put16(out, h.dfMaxWidth);
  put8(out, h.dfFirstChar);
  put8(out, h.dfLastChar);
  put8(out, h.dfDefaultChar);
  put8(out, h.dfBreakChar);
  put16(out, h.dfWidthBytes);
  put32(out, h.dfDevice);
  put32(out, h.dfFace);
  put32(out, h.dfBitsPointer);
  put32(out, h.dfBitsOffset);
}

// One 16-bit and seven 32-bit values make the 30 bytes that dfSizeFields announces.
void append_pfm_extension(std::vector<uint8_t>& out, const PfmExtension& e) {
  put16(out, e.dfSizeFields);
  put32(out, e.dfExtMetricsOffset);
  put32(out, e.dfExtentTable);
  put32(out, e.dfOriginTable);
  put32(out, e.dfPairKernTable);
  put32(out, e.dfTrackKernTable);
  put32(out, e.dfDriverInfo);
  put32(out, e.dfReserved);
}

void append_ext_text_metric(std::vector<uint8_t>& out, const ExtTextMetric& m) {
  // The array order is the file order: 26 values of two bytes give the 52 that the layouts add to
  // step over this record.
  const int16_t values[] = {
      m.etmSize, m.etmPointSize, m.etmOrientation, m.etmMasterHeight, m.etmMinScale,
      m.etmMaxScale, m.etmMasterUnits, m.etmCapHeight, m.etmXHeight, m.etmLowerCaseAscent,
      m.etmLowerCaseDescent, m.etmSlant, m.etmSuperScript, m.etmSubScript,
      m.etmSuperScriptSize, m.etmSubScriptSize, m.etmUnderlineOffset, m.etmUnderlineWidth,
      m.etmDoubleUpperUnderlineOffset, m.etmDoubleLowerUnderlineOffset,
      m.etmDoubleUpperUnderlineWidth, m.etmDoubleLowerUnderlineWidth, m.etmStrikeOutOffset,
      m.etmStrikeOutWidth, m.etmKernPairs, m.etmKernTracks};
  // The cast keeps the bit pattern, so -1 is written as 0xFFFF.
  for (int16_t v : values) put16(out, static_cast<uint16_t>(v));
}

// The fields add up to 22 bytes, the distance that write_pfm subtracts to find this record in the
// PCL layout.
void append_pcl_driver_info(std::vector<uint8_t>& out, const PclDriverInfo& d) {
  put16(out, d.epSize);
  put16(out, d.epVersion);
  put32(out, d.epMemUsage);
  put32(out, d.epEscape);
  put16(out, d.xtbl_sym_set);
  put32(out, d.xtbl_offset);
  put16(out, d.xtbl_len);
  put8(out, d.xtbl_first);
  put8(out, d.xtbl_last);
}
