// Translation-format fonts on any bytes: the header and table, every character unpacked
// as it is and for the screen sizes' scale factors, the bitmaps copied, and drumel's
// conversion to a soft font, which must give a soft font the reader takes back with the
// characters it reports.
#include <cstdint>
#include <string>

#include "screenfont/glyph_grid.h"
#include "screenfont/translation_font.h"
#include "softfont/soft_font.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/drumel/translation_to_hp.h"

namespace {

// Work areas beyond this are passed over: a table may claim characters of 65535 columns
// and 255 bands, whose area (hundreds of megabytes, scanned whole for each character) would
// make each execution take seconds; 64 KB holds every screen size with room to spare.
constexpr size_t kMaxWorkArea = size_t{1} << 16;

// True when the font at C:\T.FON opens and its largest character fits kMaxWorkArea.
bool fits_work_area() {
  TranslationFont font;
  return open_translation_font("C:\\T.FON", font) >= 0 &&
         translation_work_area(font, 2, 1.5) <= kMaxWorkArea;
}

void unpack_all(double x, double y) {
  TranslationFont font;
  const int version = open_translation_font("C:\\T.FON", font);
  if (version < 0) return;
  GlyphGrid grid;
  const size_t area = translation_work_area(font, x, y);
  if (area > kMaxWorkArea || !grid_reserve(grid, area)) return;
  char* buffer = nullptr;
  size_t length = 0;
  FILE* out = open_memstream(&buffer, &length);
  for (int code = 0; code <= font.last_code; ++code) {
    load_translation_glyph(font, code, version, grid, x, y);
    if (out && font.table[code].present) copy_translation_glyph(font, code, out);
  }
  if (out) fclose(out);
  free(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const fuzz::InScratch here;
  fuzz::put_file("T.FON", std::string(reinterpret_cast<const char*>(data), size));
  if (!fits_work_area()) {
    fuzz::clear_scratch();
    return 0;
  }
  unpack_all(1, 1);
  unpack_all(0.5, 0.75);
  unpack_all(2, 1.5);
  const drumel::Printer printer =
      size & 1 ? drumel::Printer::series_two : drumel::Printer::laserjet_plus;
  const drumel::ConversionResult result =
      drumel::convert_to_soft_font("C:\\T.FON", "C:\\T.SFP", printer);
  if (result.written) {
    const std::string bytes = fuzz::get_file("T.SFP");
    fuzz::FilePtr in = fuzz::memory_stream(bytes);
    SoftFontHeader header;
    const int count = read_soft_font_header(in.get(), header, SoftFontRules::installer);
    if (count != result.characters) fuzz::fail("drumel's soft font reads back differently");
  }
  fuzz::clear_scratch();
  return 0;
}
