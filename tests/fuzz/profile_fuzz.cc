// The profile ZUL.PRO on any bytes (before the first "\n#@#\n"; what follows is typed on
// the console): read, then written and read again, which must give back the same
// settings, then the start-up's load with its questions, Windows-directory search and
// display detection.
#include <cstdint>
#include <string>

#include "installer/profile.h"
#include "installer/settings.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool same_settings(const installer::Settings& a, const installer::Settings& b) {
  return a.action == b.action && a.font_dir == b.font_dir && a.windows_dir == b.windows_dir &&
         a.kern_mode == b.kern_mode && a.landscape == b.landscape &&
         a.screen_fonts == b.screen_fonts && a.min_point_size == b.min_point_size &&
         a.max_point_size == b.max_point_size && a.h_resolution == b.h_resolution &&
         a.v_resolution == b.v_resolution && a.printer_type == b.printer_type &&
         a.printer_index == b.printer_index && a.windows_version == b.windows_version;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const fuzz::InScratch here;
  const auto parts = fuzz::split_input(data, size, 2);
  fuzz::put_file("ZUL.PRO", parts[0]);
  fuzz::put_file("WINDOWS/WIN.INI", "[windows]\r\n");
  fuzz::console_answers(parts[1]);

  installer::Settings first;
  if (installer::read_profile(first) == 1) {
    if (installer::write_profile(first) != 1) fuzz::fail("write_profile failed");
    installer::Settings again;
    if (installer::read_profile(again) != 1) fuzz::fail("a written profile does not read back");
    if (!same_settings(first, again)) fuzz::fail("a written profile reads back differently");
  }
  fuzz::put_file("ZUL.PRO", parts[0]);
  installer::Settings loaded;
  installer::load_profile(loaded);
  fuzz::clear_scratch();
  return 0;
}
