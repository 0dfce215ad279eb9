// The typeface file ZUL.DAT on any bytes (before the first "\n#@#\n"; what follows is
// typed on the console): every code looked up, the typeface check of two soft fonts and
// a translation font with its questions, and a typeface appended, after which every code
// found before must still give the same answer.
#include <cstdint>
#include <string>
#include <vector>

#include "metrics/typeface_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Answer {
  int found = -1;
  int kernable = 0;
  std::string face;
  int family = 0;
  bool operator==(const Answer& o) const {
    return found == o.found && kernable == o.kernable && face == o.face && family == o.family;
  }
};

// Each lookup reads the file from its start, so a sample of codes is looked up: every
// third code, the codes just outside 0-255, and the range the appended code comes from.
std::vector<Answer> look_up_all() {
  std::vector<Answer> answers;
  for (int code = -1; code < 258; ++code) {
    if (code % 3 != 0 && (code < 200 || code >= 250) && code != -1 && code != 256) continue;
    Answer a;
    a.found = find_typeface(code, &a.kernable, &a.face, &a.family);
    answers.push_back(a);
  }
  return answers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::init_scratch();
  static const std::string font = fuzz::source_file("tests/data/TR100RPN.USP");
  static const std::string bold = fuzz::source_file("tests/data/HV120RPN.USP");
  const auto parts = fuzz::split_input(data, size, 2);
  fuzz::put_file("ZUL.DAT", parts[0]);
  fuzz::put_file("FONTS/TR100RPN.USP", font);
  fuzz::put_file("FONTS/HV120RPN.USP", bold);
  fuzz::console_answers(parts[1]);
  if (!open_typeface_file("C:\\ZUL.DAT")) fuzz::fail("cannot open the typeface file");
  const std::vector<Answer> before = look_up_all();
  const std::vector<TypefaceCheckItem> items = {
      {"TR100RPN.USP", 2, ""}, {"HV120RPN.USP", 2, ""}, {"QQ12.FON", 1, "QQ"}};
  // The typeface file is never lost in these runs, and the fonts checked always open.
  const int checked = check_typefaces(items, "C:\\FONTS");
  if (checked == kTypefaceFileLost || checked == kTypefaceFontUnreadable)
    fuzz::fail("the typeface check asked to stop the run");
  const int code = 200 + static_cast<int>(size % 50);
  const int added = add_typeface(code, 1, "Fuzz Face", 'S');
  if (added == kTypefaceFileLost) fuzz::fail("the typeface file was lost");
  if (added == 1) {
    const std::vector<Answer> after = look_up_all();
    for (size_t i = 0; i < before.size(); ++i) {
      if (before[i].found == 1 && !(after[i] == before[i]))
        fuzz::fail("appending a typeface changed an earlier answer");
    }
  }
  close_typeface_file();
  return 0;
}
