// system.ini and the display driver on any bytes: the input is system.ini, then after
// "\n#@#\n" the driver file, which goes where system.ini's [boot] display.drv names it
// (or becomes win100.ovl / win200.ovl when the input's length says so). The detection
// gives three values or -1 for all; found resolutions have 1 to 5 digits and are not 0.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "winconfig/display_detect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const auto parts = fuzz::split_input(data, size, 2);
  fuzz::FilePtr ini = fuzz::memory_stream(parts[0]);
  std::string driver;
  winconfig::read_boot_value(ini.get(), "display.drv", driver);
  fuzz::put_file("WINDOWS/SYSTEM.INI", parts[0]);
  if (size % 5 == 1) {
    fuzz::put_file("WINDOWS/WIN100.OVL", parts[1]);
  } else if (size % 5 == 2) {
    fuzz::put_file("WINDOWS/WIN200.OVL", parts[1]);
  } else if (!driver.empty() && driver.size() <= 64 &&
             driver.find_first_not_of('.') != std::string::npos) {
    // A name the host can hold (a longer one is a driver that cannot be opened).
    fuzz::put_file("WINDOWS/SYSTEM/" + driver, parts[1]);
  }
  int h = 0, v = 0, version = 0;
  const int found = winconfig::probe_windows_files("C:\\WINDOWS", h, v, version);
  if (found == 1 && (h <= 0 || h > 99999 || v <= 0 || v > 99999))
    fuzz::fail("a resolution out of range was taken");
  const int detected = winconfig::detect_display("C:\\WINDOWS", false, true);
  const winconfig::DetectedDisplay& d = winconfig::detected_display();
  if (detected != 1 && (d.h_resolution != -1 || d.v_resolution != -1 || d.windows_version != -1))
    fuzz::fail("a failed detection left values");
  fuzz::clear_scratch();
  return 0;
}
