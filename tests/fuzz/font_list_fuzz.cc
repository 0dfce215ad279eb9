// @ list files on any bytes, and the same lines given as names on the command line:
// plain names, wildcard patterns and refused paths selected in a font list of the files
// the font directory holds. Selection only ever marks entries of the list.
#include <cstdint>
#include <string>
#include <vector>

#include "installer/font_lists.h"
#include "installer/font_selection.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  static const std::vector<std::string> names = {"TR100RPN.USP", "TR100BPN.USP", "HV120RPN.USP",
                                                 "CO100RPN.USP", "4X6.SFP", "HEB12.FON"};
  static bool made = false;
  if (!made) {
    for (const std::string& name : names) fuzz::put_file("FONTS/" + name, "");
    made = true;
  }
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::put_file("FONTS/LIST.TXT", bytes);

  installer::FontList list;
  for (const std::string& name : names) {
    installer::FontEntry entry;
    entry.file_name = name;
    list.push_back(entry);
  }
  installer::select_named_fonts({"zul", "@C:\\FONTS\\LIST.TXT"}, list, "C:\\FONTS");
  // The lines as arguments (at most eight).
  std::vector<std::string> args = {"zul"};
  size_t from = 0;
  while (from < bytes.size() && args.size() < 9) {
    size_t end = bytes.find('\n', from);
    if (end == std::string::npos) end = bytes.size();
    args.push_back(bytes.substr(from, end - from));
    from = end + 1;
  }
  installer::select_named_fonts(args, list, "C:\\FONTS");
  if (list.size() != names.size()) fuzz::fail("the selection changed the list");
  return 0;
}
