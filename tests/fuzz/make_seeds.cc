// Writes the seed translation-format fonts into the folder named on the command line:
// one per version (0 to 3), with ink above and below the baseline, a space, a code above
// 127, and a high-bit font; the repository holds no font of this format.
#include <cstdio>
#include <string>

#include "tests/support/translation_font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_seeds FOLDER\n");
    return 2;
  }
  using testing_support::TrFont;
  using testing_support::TrGlyph;
  const TrGlyph a{65, 6, 0, 5, {".##.", "#..#", "####", "#..#", "#..#", "....", ".#.."}};
  const TrGlyph g{103, 5, 1, 3, {".###", "#..#", ".###", "...#", "###."}};
  const TrGlyph space{32, 4, 0, 0, {}};
  const TrGlyph high{200, 7, -1, 9, {"#######", "#.....#", "#.###.#", "#.....#", "#######",
                                     "#.#.#.#", "##...##", "#.....#", "#######", "...#..."}};
  int written = 0;
  for (int version = 0; version <= 3; ++version) {
    for (bool with_high : {false, true}) {
      TrFont font;
      font.version = version;
      font.name = "Seed" + std::to_string(version);
      font.glyphs = {space, a, g};
      if (with_high) font.glyphs.push_back(high);
      font.high = with_high;
      const std::string bytes = testing_support::tr_font_bytes(font);
      const std::string path = std::string(argv[1]) + "/HV1" + std::to_string(version) +
                               (with_high ? "H" : "") + ".FON";
      FILE* out = fopen(path.c_str(), "wb");
      if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) return 1;
      fclose(out);
      ++written;
    }
  }
  printf("%d seed fonts written\n", written);
  return 0;
}
