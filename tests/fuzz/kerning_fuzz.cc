// Kerning tables on any bytes: the font's own table and auto.krn for a portrait and a
// landscape font of a size the input's length picks: every pair taken lies inside the
// table's 512 entries, and only the portrait font has a kern column for the log.
#include <cstdint>
#include <string>

#include "metrics/kerning.h"
#include "softfont/soft_font.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::put_file("FONTS/TR100RPN.KRN", bytes);
  fuzz::put_file("AUTO.KRN", bytes);
  KernSources sources;
  sources.font_dir = "C:\\FONTS";
  sources.command_line_mode = size & 1;
  sources.find_own_table = [](const std::string&) { return std::string("C:\\FONTS\\TR100RPN.KRN"); };
  sources.find_auto_table = [] { return std::string("C:\\AUTO.KRN"); };

  SoftFontHeader header;
  header.height = static_cast<int16_t>(4 * (4 + size % 97) * 300 / 72);
  for (int kern_mode : {1, 2}) {
    for (uint8_t orientation : {0, 1}) {
      header.orientation = orientation;
      KernPairs pairs{};
      std::string column;
      const int k = load_kern_pairs(header, pairs, kern_mode, "TR100RPN.USP", sources, &column);
      if (k < 0 || k > 4 * kMaxKernPairs || k % 4 != 0) fuzz::fail("kern byte count out of range");
      // Both tables open, so a portrait font always has its log column.
      if (column.empty() != (orientation == 1)) fuzz::fail("the log's kern column is wrong");
    }
  }
  return 0;
}
