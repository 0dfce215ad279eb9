// The PFM builder: measures the soft font (weights, first and last code, widths, the
// extended text metrics) and lays out its kerning pairs in the HP PCL layout or the
// PostScript layout.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/byte_order.h"
#include "common/postscript_name.h"
#include "dos/files.h"
#include "metrics/pfm.h"
#include "metrics/pfm_bars.h"
#include "metrics/point_size.h"
#include "metrics/typeface_file.h"
#include "softfont/soft_font.h"

namespace {

constexpr char kNotice[] = "Tamrix printer font metrics for an HP LaserJet soft font";
// write_pfm copies the notice without its terminating zero over 60 blanks; a longer one would run
// into the fields behind.
static_assert(sizeof(kNotice) - 1 <= 60, "the notice fits its field");

// Everything measured for one font, shared by the two layouts.
struct PfmWork {
  // Index 0 belongs to the first code. The extra last entry holds the pitch width; the PCL layout
  // can write it, the PostScript layout leaves it out.
  std::vector<int16_t> widths;  // LC - FC + 2 entries
  // Only the first kern_bytes / 4 entries count; later ones may hold remains of rejected table
  // lines.
  KernPairs pairs{};
  int kern_bytes = 0;           // K
  PfmExtension extension;
  ExtTextMetric etm;
  PclDriverInfo driver;
  std::string face;
};

// Codes outside 1 to 7, zero and negative ones included, give the normal weight 400.
int weight_of(int stroke_weight) {
  switch (stroke_weight) {
    case 1: return 500;
    case 2: return 600;
    case 3:
    case 4: return 700;
    case 5:
    case 6: return 800;
    case 7: return 900;
    default: return 400;
  }
}

char style_letter(const SoftFontHeader& h) {
  const bool italic = h.style == 1;
  // The limit of 3 agrees with weight_of, where 3 is the first code to give 700.
  const bool bold = h.stroke_weight >= 3;
  if (italic && bold) return 'X';
  if (italic) return 'I';
  if (bold) return 'B';
  return 'R';
}

// Limits before the cast, which would be undefined out of range. The cast truncates, so callers
// add 0.5 to round: 12.7 becomes 13.2 and then 13.
int16_t clamp16(double v) {
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

void fill_ext_text_metric(FILE* font, const SoftFontHeader& h, CharDescriptor& cd, int kern_bytes,
                          ExtTextMetric& m) {
  m = ExtTextMetric{};
  m.etmSize = 52;
  m.etmPointSize = clamp16(h.cell_height * 1440.0 / 300 + 0.5);
  m.etmOrientation = static_cast<int16_t>(h.orientation + 1);
  const int16_t cell = static_cast<int16_t>(h.cell_height);
  m.etmMasterHeight = m.etmMinScale = m.etmMaxScale = m.etmMasterUnits = cell;

  if (read_char_descriptor(font, 'H', h, cd) != 0) {
    m.etmCapHeight = static_cast<int16_t>(cd.char_height);
  } else {
    m.etmCapHeight = static_cast<int16_t>(h.cell_height - h.cell_height / 4);
  }
  if (read_char_descriptor(font, 'x', h, cd) != 0) {
    m.etmXHeight = static_cast<int16_t>(cd.char_height);
    if (h.orientation != 0) m.etmXHeight = static_cast<int16_t>(-m.etmXHeight);
  } else {
    m.etmXHeight = static_cast<int16_t>(m.etmCapHeight * 2 / 3);
    if (h.orientation == 1) m.etmXHeight = static_cast<int16_t>(-m.etmXHeight);
  }
  m.etmSuperScript = static_cast<int16_t>(m.etmCapHeight - m.etmXHeight);
  m.etmSubScript = m.etmSuperScriptSize = m.etmSubScriptSize = cell;

  if (read_char_descriptor(font, '_', h, cd) != 0) set_underline(m, printed_bar(cd, h.orientation));
  m.etmDoubleUpperUnderlineOffset =
      static_cast<int16_t>(2 * m.etmUnderlineWidth + m.etmUnderlineOffset);
  m.etmDoubleLowerUnderlineOffset = m.etmUnderlineOffset;
  m.etmDoubleUpperUnderlineWidth = m.etmDoubleLowerUnderlineWidth = m.etmUnderlineWidth;

  if (read_char_descriptor(font, '-', h, cd) != 0) set_strike_out(m, printed_bar(cd, h.orientation));
  m.etmKernPairs = static_cast<int16_t>(kern_bytes / 4);
  m.etmKernTracks = 0;
}

uint16_t translation_table_code(const SoftFontHeader& h) {
  // A symbol set value is its number times 32 plus the letter's place in the alphabet: 8U is 8 *
  // 32 + 21 = 277. Sets not listed are told apart by font_type alone.
  switch (h.symbol_set) {
    case 5: return 8;     // 0E Roman Extension
    case 21: return 4;    // 0U ASCII
    case 53: return 7;    // 1U Legal
    case 277: return 1;   // 8U Roman-8
    default: return h.font_type == 0 ? 16 : 17;
  }
}

// The terminating zero is why the offset calculations add 1 to each name's length.
void append_name(std::vector<uint8_t>& out, const std::string& name) {
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
}

void append_pairs(std::vector<uint8_t>& out, const PfmWork& w) {
  for (int i = 0; i < w.kern_bytes / 4; ++i) {
    byte_order::put8(out, w.pairs[i].first);
    byte_order::put8(out, w.pairs[i].second);
    byte_order::put16(out, static_cast<uint16_t>(w.pairs[i].adjustment));
  }
}

// The order here must match the offsets that write_pfm computes beforehand; moving or resizing a
// part means changing them too.
std::vector<uint8_t> pcl_layout(const PfmHeader& pfm, const SoftFontHeader& h, const PfmWork& w) {
  std::vector<uint8_t> out;
  append_pfm_header(out, pfm);
  // The same test decides wt in write_pfm. If the two differed, the offsets behind the width table
  // would be wrong.
  if (h.spacing == 1) {
    for (int16_t width : w.widths) byte_order::put16(out, static_cast<uint16_t>(width));
  }
  append_pfm_extension(out, w.extension);
  append_name(out, w.face);
  append_name(out, kPclDeviceName);
  append_ext_text_metric(out, w.etm);
  append_pcl_driver_info(out, w.driver);
  append_pairs(out, w);
  return out;
}

// Rescales the metrics so that the widest character is 1000 units and lays out the
// PostScript driver's file; `ps_name` gets the PostScript name it gives the font.
std::vector<uint8_t> postscript_layout(PfmHeader& pfm, PfmWork& w, const SoftFontHeader& h,
                                       int point_size, std::string& ps_name) {
  const size_t n = w.widths.size() - 1;
  const std::string face = w.face + " " + std::to_string(point_size);
  // The name carries weight and posture, so that the bold and the italic of a face do
  // not replace its regular one in the printer; what a PostScript name cannot hold is
  // dropped by the rule that the converter applies to the name it defines, so the
  // driver asks for that very name.
  ps_name = common::font_postscript_name(w.face, point_size, h.stroke_weight, h.style != 0);

  const double scale = pfm.dfMaxWidth != 0 ? 1000.0 / pfm.dfMaxWidth : 1.0;
  auto scaled = [scale](double v) { return clamp16(v * scale + 0.5); };
  auto scale_u = [&](uint16_t& v) { v = static_cast<uint16_t>(scaled(static_cast<int16_t>(v))); };
  auto scale_s = [&](int16_t& v) { v = scaled(v); };

  for (size_t i = 0; i < n; ++i) scale_s(w.widths[i]);
  for (int i = 0; i < w.kern_bytes / 4; ++i) scale_s(w.pairs[i].adjustment);
  scale_u(pfm.dfAscent);
  scale_u(pfm.dfInternalLeading);
  scale_u(pfm.dfExternalLeading);
  scale_u(pfm.dfAvgWidth);
  scale_u(pfm.dfMaxWidth);
  ExtTextMetric& m = w.etm;
  for (int16_t* v : {&m.etmCapHeight, &m.etmXHeight, &m.etmLowerCaseAscent,
                     &m.etmLowerCaseDescent, &m.etmSuperScript, &m.etmSubScript,
                     &m.etmSuperScriptSize, &m.etmSubScriptSize, &m.etmUnderlineOffset,
                     &m.etmUnderlineWidth, &m.etmDoubleUpperUnderlineOffset,
                     &m.etmDoubleLowerUnderlineOffset, &m.etmDoubleUpperUnderlineWidth,
                     &m.etmDoubleLowerUnderlineWidth, &m.etmStrikeOutOffset,
                     &m.etmStrikeOutWidth}) {
    scale_s(*v);
  }
  m.etmMasterHeight = 300;
  m.etmMinScale = 3;
  m.etmMaxScale = 1000;
  m.etmMasterUnits = 1000;

  const std::string device = kPostScriptDeviceName;
  pfm.dfDevice = 147;
  pfm.dfFace = pfm.dfDevice + static_cast<uint32_t>(device.size()) + 1;
  PfmExtension& e = w.extension;
  e.dfDriverInfo = pfm.dfFace + static_cast<uint32_t>(face.size()) + 1;
  e.dfExtMetricsOffset = e.dfDriverInfo + static_cast<uint32_t>(ps_name.size()) + 1;
  e.dfExtentTable = e.dfExtMetricsOffset + 52;
  e.dfPairKernTable =
      w.kern_bytes > 0 ? e.dfExtentTable + 2 * static_cast<uint32_t>(n) : 0;

  const size_t pairs_size = w.kern_bytes > 0 ? 2 + static_cast<size_t>(w.kern_bytes) : 0;
  pfm.dfSize = static_cast<uint32_t>(e.dfExtentTable + 2 * n + pairs_size + 4);

  std::vector<uint8_t> out;
  append_pfm_header(out, pfm);
  append_pfm_extension(out, e);
  append_name(out, device);
  append_name(out, face);
  append_name(out, ps_name);
  append_ext_text_metric(out, m);
  for (size_t i = 0; i < n; ++i) byte_order::put16(out, static_cast<uint16_t>(w.widths[i]));
  if (w.kern_bytes > 0) {
    byte_order::put16(out, static_cast<uint16_t>(w.kern_bytes / 4));
    append_pairs(out, w);
  }
  out.insert(out.end(), 4, 0);
  return out;
}

// The first and last codes of the width table: the first defined code up to 32 and the
// last from 32 on, the table reaching 255 when it would hold fewer than 111 codes.
void code_range(const SoftFontHeader& h, int& first, int& last) {
  first = 32;
  for (int c = 0; c <= 32; ++c) {
    if (h.char_pos[c] != 0) {
      first = c;
      break;
    }
  }
  last = 32;
  for (int c = 255; c >= 32; --c) {
    if (h.char_pos[c] != 0) {
      last = c;
      break;
    }
  }
  if (last - first + 1 < 111) last = 255;
}

// The advances of codes first..last in dots (the blank's and the default's from the
// pitch), with their sum, count and the widest, for the averages of the header.
struct Widths {
  long sum = 0;
  int counted = 0;
  int widest = 0;
};
Widths measure_widths(FILE* font, const SoftFontHeader& h, int first, int last, PfmWork& w) {
  Widths m;
  CharDescriptor cd;
  w.widths.assign(static_cast<size_t>(last - first + 2), 0);
  for (int c = first; c <= last; ++c) {
    int16_t& entry = w.widths[static_cast<size_t>(c - first)];
    if (c == 32) {
      entry = static_cast<int16_t>(h.pitch / 4);
    } else if (read_char_descriptor(font, c, h, cd) != 0) {
      entry = static_cast<int16_t>(cd.delta_x / 4);
      ++m.counted;
      m.sum += entry;
      m.widest = std::max(m.widest, static_cast<int>(entry));
    }
  }
  w.widths.back() = static_cast<int16_t>(h.pitch / 4);
  return m;
}

// The header record of the PCL layout (the PostScript layout rescales it) and the
// extension's offsets, which follow from the sizes of the tables.
PfmHeader pcl_header(const SoftFontHeader& h, const PfmWork& w, const Widths& m, int family,
                     int point_size, int first, int last, PfmExtension& e) {
  const uint32_t wt = h.spacing == 1 ? static_cast<uint32_t>((last - first + 1) * 2 + 2) : 0;
  const uint32_t f = static_cast<uint32_t>(w.face.size()) + 1;
  const uint32_t k = static_cast<uint32_t>(w.kern_bytes);
  PfmHeader pfm;
  pfm.dfVersion = 0x0100;
  pfm.dfSize = k + wt + f + 239;
  std::memset(pfm.dfCopyright, ' ', sizeof(pfm.dfCopyright));
  std::memcpy(pfm.dfCopyright, kNotice, sizeof(kNotice) - 1);
  pfm.dfType = 0x0080;
  pfm.dfPoints = static_cast<uint16_t>(point_size);
  pfm.dfVertRes = 300;
  pfm.dfHorizRes = 300;
  pfm.dfAscent = h.baseline;
  pfm.dfItalic = h.style;
  pfm.dfWeight = static_cast<uint16_t>(weight_of(h.stroke_weight));
  pfm.dfPixWidth =
      h.spacing == 1 ? 0 : static_cast<uint16_t>(static_cast<int>(h.pitch / 4 + h.pitch_extended / 1024.0));
  pfm.dfPixHeight = static_cast<uint16_t>(point_size * 300 / 72);
  pfm.dfPitchAndFamily = static_cast<uint8_t>(family);
  pfm.dfAvgWidth = static_cast<uint16_t>(m.counted > 0 ? m.sum / m.counted : 0);
  pfm.dfMaxWidth = static_cast<uint16_t>(m.widest);
  pfm.dfFirstChar = static_cast<uint8_t>(first);
  pfm.dfLastChar = static_cast<uint8_t>(last);
  pfm.dfDefaultChar = static_cast<uint8_t>(first < 127 ? std::min(127, last) - first : 0);
  pfm.dfBreakChar = static_cast<uint8_t>(first <= 32 ? 32 - first : 0);
  pfm.dfDevice = pfm.dfSize - k - 92;
  pfm.dfFace = pfm.dfSize - k - f - 92;

  e = PfmExtension{};
  e.dfExtMetricsOffset = pfm.dfSize - k - 74;
  e.dfPairKernTable = k > 0 ? pfm.dfSize - k : 0;
  e.dfDriverInfo = pfm.dfSize - k - 22;
  return pfm;
}

}  // namespace

PfmBuild build_pfm(FILE* font, const SoftFontHeader& h, const TypefaceAnswer& typeface,
                   const KernPairs& pairs, int kern_bytes, int printer_type) {
  PfmBuild b;
  PfmWork w;
  w.face = typeface.face;
  w.pairs = pairs;
  w.kern_bytes = kern_bytes;
  b.face = typeface.face;
  b.point_size = pfm_point_size(h);
  b.style = style_letter(h);

  int first = 0, last = 0;
  code_range(h, first, last);
  const Widths m = measure_widths(font, h, first, last, w);
  const int family = typeface.family | (h.spacing == 1 ? 1 : 0);
  b.header = pcl_header(h, w, m, family, b.point_size, first, last, w.extension);
  CharDescriptor cd;
  fill_ext_text_metric(font, h, cd, w.kern_bytes, w.etm);
  w.driver = PclDriverInfo{};
  w.driver.xtbl_sym_set = translation_table_code(h);

  b.bytes = printer_type == 2
                ? postscript_layout(b.header, w, h, b.point_size, b.postscript_name)
                : pcl_layout(b.header, h, w);
  return b;
}

std::string postscript_name_of(const SoftFontHeader& header) {
  std::string face;
  if (find_typeface(header.typeface, nullptr, &face, nullptr) != 1) return "";
  return common::font_postscript_name(face, pfm_point_size(header), header.stroke_weight,
                                      header.style != 0);
}

namespace {

// The text that starts at `offset` of the bytes, up to its terminating zero; false when
// the bytes end first.
bool text_at(const std::vector<uint8_t>& bytes, uint32_t offset, std::string& text) {
  text.clear();
  for (size_t i = offset; i < bytes.size(); ++i) {
    if (bytes[i] == 0) return true;
    text += static_cast<char>(bytes[i]);
  }
  return false;
}

uint32_t le32_at(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

std::string read_pfm_postscript_name(const std::string& pfm_path) {
  // dfDevice lies at byte 101 of the header, dfDriverInfo at byte 22 of the extension
  // that follows it.
  constexpr size_t kDeviceField = 101;
  constexpr size_t kDriverInfoField = kPfmHeaderSize + 22;
  FILE* in = dos::open_file(pfm_path, "rb");
  if (!in) return "";
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0 && bytes.size() < 65536;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(in);
  std::string device, name;
  if (bytes.size() < kDriverInfoField + 4 ||
      !text_at(bytes, le32_at(bytes, kDeviceField), device) || device != kPostScriptDeviceName ||
      !text_at(bytes, le32_at(bytes, kDriverInfoField), name))
    return "";
  return name;
}
