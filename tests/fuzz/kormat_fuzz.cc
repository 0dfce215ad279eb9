// KORMAT's whole conversion in process on any bytes as the soft font: the font program,
// the sample page and the metrics file, with one bitmap row a line for odd-sized inputs.
// A run that ends with status 0 has written both files whole: the metrics file up to its
// last line, the font program up to the sample page's showpage and end of job. The
// files are removed after each execution.
#include <cstdint>
#include <string>
#include <vector>

#include "converter/kormat.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const fuzz::InScratch here;
  fuzz::put_file("IN.SFP", std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> args = {"-A", "-P12", "-Z", "-FFuzzFont", "C:\\IN.SFP"};
  if (size & 1) args.insert(args.begin(), "-U");
  if (kormat::run_kormat(args) == 0) {
    if (!ends_with(fuzz::get_file("IN.AFM"), "EndFontMetrics\r\n"))
      fuzz::fail("a successful run left the metrics file incomplete");
    if (!ends_with(fuzz::get_file("IN.PSB"), "showpage\r\n\x04"))
      fuzz::fail("a successful run left the font program incomplete");
  }
  fuzz::clear_scratch();
  return 0;
}
