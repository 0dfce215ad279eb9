/*
 * Takes the bytes of a printer metrics file apart into a ReadPfm and records a GoogleTest failure
 * wherever a size or an offset disagrees with its neighbours. Both entry points read the 117-byte
 * header first, then the 30-byte extension, and walk on from part to part, comparing stored
 * offsets with the end of the part before. The helpers fill one section each of the same ReadPfm.
 * A failed check does not stop the reading, so a caller can get a partly filled result.
 */
#include "pfm_reader.h"

#include <gtest/gtest.h>

#include "metrics_fixtures.h"

namespace metrics_test {

namespace {

// Reads fields in sequence: each call moves `at` on by the field's width, so the order of the
// calls is the file layout. It holds a reference, so the string must outlive it.
struct Cursor {
  const std::string& b;
  size_t at;
  uint8_t u8() {
    if (at >= b.size()) {
      ADD_FAILURE() << "byte read at " << at << " past the end";
      return 0;
    }
    return static_cast<uint8_t>(b[at++]);
  }
  uint16_t u16() {
    uint16_t v = le16(b, at);
    at += 2;
    return v;
  }
  uint32_t u32() {
    uint32_t v = le32(b, at);
    at += 4;
    return v;
  }
};

// The fatal assertion leaves just this helper; for a short file the callers go on with a header of
// zeros.
void read_header(const std::string& b, ReadPfm& p) {
  ASSERT_GE(b.size(), 117u);
  Cursor c{b, 0};
  p.dfVersion = c.u16();
  p.dfSize = c.u32();
  p.dfCopyright = b.substr(6, 60);
  // The notice was taken by substr, so the cursor still stands at 6 and has to be moved over its
  // 60 bytes.
  c.at = 66;
  p.dfType = c.u16();
  p.dfPoints = c.u16();
  p.dfVertRes = c.u16();
  p.dfHorizRes = c.u16();
  p.dfAscent = c.u16();
  p.dfInternalLeading = c.u16();
  p.dfExternalLeading = c.u16();
  p.dfItalic = c.u8();
  p.dfUnderline = c.u8();
  p.dfStrikeOut = c.u8();
  p.dfWeight = c.u16();
  p.dfCharSet = c.u8();
  p.dfPixWidth = c.u16();
  p.dfPixHeight = c.u16();
  p.dfPitchAndFamily = c.u8();
  p.dfAvgWidth = c.u16();
  p.dfMaxWidth = c.u16();
  p.dfFirstChar = c.u8();
  p.dfLastChar = c.u8();
  p.dfDefaultChar = c.u8();
  p.dfBreakChar = c.u8();
  p.dfWidthBytes = c.u16();
  p.dfDevice = c.u32();
  p.dfFace = c.u32();
  p.dfBitsPointer = c.u32();
  p.dfBitsOffset = c.u32();
  EXPECT_EQ(c.at, 117u);
  EXPECT_EQ(p.dfCopyright.find('\0'), std::string::npos) << "the notice holds a zero byte";
  // Bytes from 0x80 up fail whether char is signed or not.
  for (char ch : p.dfCopyright) {
    EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "the notice holds byte " << static_cast<int>(ch);
  }
  EXPECT_NE(p.dfCopyright[0], ' ') << "the notice is empty";
}

// One 2-byte size and seven 4-byte values make the 30 bytes that dfSizeFields must state.
void read_extension(const std::string& b, size_t at, ReadPfm& p) {
  Cursor c{b, at};
  p.dfSizeFields = c.u16();
  p.dfExtMetricsOffset = c.u32();
  p.dfExtentTable = c.u32();
  p.dfOriginTable = c.u32();
  p.dfPairKernTable = c.u32();
  p.dfTrackKernTable = c.u32();
  p.dfDriverInfo = c.u32();
  p.dfReserved = c.u32();
  EXPECT_EQ(p.dfSizeFields, 30);
  EXPECT_EQ(p.dfOriginTable, 0u);
  EXPECT_EQ(p.dfTrackKernTable, 0u);
  EXPECT_EQ(p.dfReserved, 0u);
}

// The 26 values take 52 bytes, and the first of them is that size.
void read_etm(const std::string& b, size_t at, ReadPfm& p) {
  p.etm.clear();
  for (int i = 0; i < 26; ++i) p.etm.push_back(sle16(b, at + 2 * i));
  EXPECT_EQ(p.etm[etmSize], 52);
}

std::string name_at(const std::string& b, size_t at, const char* what) {
  std::string text;
  EXPECT_TRUE(c_string_at(b, at, text)) << what << " at " << at << " is not a terminated text";
  return text;
}

}  // namespace

ReadPfm read_pcl_pfm(const std::string& b) {
  ReadPfm p;
  read_header(b, p);
  EXPECT_EQ(p.dfSize, b.size()) << "dfSize is not the file length";
  // A variable-pitch font has a width table right after the header.
  size_t at = 117;
  if (p.dfPixWidth == 0) {
    // One entry more than there are codes: 32 to 255 gives 225 entries, so the extension starts at
    // 117 + 450 = 567.
    const size_t n = static_cast<size_t>(p.dfLastChar) - p.dfFirstChar + 2;
    for (size_t i = 0; i < n; ++i) p.widths.push_back(sle16(b, at + 2 * i));
    at += 2 * n;
  }
  read_extension(b, at, p);
  at += 30;
  EXPECT_EQ(p.dfFace, at) << "the face name does not follow the extension";
  p.face = name_at(b, p.dfFace, "dfFace");
  // The 1 added to a name's length is its terminating zero.
  EXPECT_EQ(p.dfDevice, p.dfFace + p.face.size() + 1) << "the device name does not follow the face";
  p.device = name_at(b, p.dfDevice, "dfDevice");
  EXPECT_EQ(p.dfExtMetricsOffset, p.dfDevice + p.device.size() + 1);
  read_etm(b, p.dfExtMetricsOffset, p);
  EXPECT_EQ(p.dfDriverInfo, p.dfExtMetricsOffset + 52);
  Cursor c{b, p.dfDriverInfo};
  p.epSize = c.u16();
  p.epVersion = c.u16();
  p.epMemUsage = c.u32();
  p.epEscape = c.u32();
  p.xtbl_sym_set = c.u16();
  p.xtbl_offset = c.u32();
  p.xtbl_len = c.u16();
  p.xtbl_first = c.u8();
  p.xtbl_last = c.u8();
  EXPECT_EQ(p.epSize, 22);
  const size_t end_of_driver_info = p.dfDriverInfo + 22;
  if (p.dfPairKernTable != 0) {
    EXPECT_EQ(p.dfPairKernTable, end_of_driver_info) << "the pairs do not follow the driver info";
    // This layout stores no count in front of the pairs; it comes from the extended text metrics.
    const int count = p.etm.empty() ? 0 : p.etm[etmKernPairs];
    EXPECT_EQ(b.size(), end_of_driver_info + 4 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const size_t q = p.dfPairKernTable + 4 * i;
      p.pairs.push_back({static_cast<uint8_t>(b[q]), static_cast<uint8_t>(b[q + 1]), sle16(b, q + 2)});
    }
  } else {
    EXPECT_EQ(b.size(), end_of_driver_info) << "bytes after the driver info without pairs";
  }
  return p;
}

// Here the extension always follows the header, so the device name stands at 117 + 30 = 147 and
// the widths come later, in the extent table without an extra entry.
ReadPfm read_postscript_pfm(const std::string& b) {
  ReadPfm p;
  read_header(b, p);
  EXPECT_EQ(p.dfSize, b.size()) << "dfSize is not the file length";
  read_extension(b, 117, p);
  EXPECT_EQ(p.dfDevice, 147u) << "the device name does not follow the extension";
  p.device = name_at(b, p.dfDevice, "dfDevice");
  EXPECT_EQ(p.dfFace, p.dfDevice + p.device.size() + 1);
  p.face = name_at(b, p.dfFace, "dfFace");
  EXPECT_EQ(p.dfDriverInfo, p.dfFace + p.face.size() + 1);
  p.postscript_name = name_at(b, p.dfDriverInfo, "dfDriverInfo");
  EXPECT_EQ(p.dfExtMetricsOffset, p.dfDriverInfo + p.postscript_name.size() + 1);
  read_etm(b, p.dfExtMetricsOffset, p);
  EXPECT_EQ(p.dfExtentTable, p.dfExtMetricsOffset + 52);
  const size_t n = static_cast<size_t>(p.dfLastChar) - p.dfFirstChar + 1;
  for (size_t i = 0; i < n; ++i) p.widths.push_back(sle16(b, p.dfExtentTable + 2 * i));
  size_t end = p.dfExtentTable + 2 * n;
  if (p.dfPairKernTable != 0) {
    EXPECT_EQ(p.dfPairKernTable, end) << "the pairs do not follow the extent table";
    // A 2-byte count precedes the pairs and must agree with the extended text metrics.
    const uint16_t count = le16(b, p.dfPairKernTable);
    EXPECT_EQ(count, p.etm[etmKernPairs]);
    for (uint16_t i = 0; i < count; ++i) {
      const size_t q = p.dfPairKernTable + 2 + 4 * i;
      p.pairs.push_back({static_cast<uint8_t>(b[q]), static_cast<uint8_t>(b[q + 1]), sle16(b, q + 2)});
    }
    end = p.dfPairKernTable + 2 + 4 * static_cast<size_t>(count);
  }
  EXPECT_EQ(b.size(), end + 4) << "the file does not end with four zero bytes";
  // substr throws when its start is past the end, so the tail is compared just when the length
  // fits.
  if (b.size() == end + 4) {
    EXPECT_EQ(b.substr(end), std::string(4, '\0'));
  }
  return p;
}

}  // namespace metrics_test
