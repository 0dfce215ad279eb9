// KORMAT's whole conversion in process on any bytes as the soft font: the font program,
// the sample page and the metrics file, with one bitmap row a line for odd-sized inputs.
// The files it writes are removed after each execution.
#include <cstdint>
#include <string>
#include <vector>

#include "converter/kormat.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  const fuzz::InScratch here;
  fuzz::put_file("IN.SFP", std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> args = {"-A", "-P12", "-Z", "-FFuzzFont", "C:\\IN.SFP"};
  if (size & 1) args.insert(args.begin(), "-U");
  kormat::run_kormat(args);
  fuzz::clear_scratch();
  return 0;
}
