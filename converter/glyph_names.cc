/*
 * Turns character codes into glyph names and tells which codes count as placeholders. The names
 * come from a table of ranges, with the gaps filled by rule; the whole set is built on the first
 * lookup and then kept unchanged. The placeholder test is a separate list of codes that does not
 * consult the names, so a change to one does not carry over to the other.
 */
#include "converter/glyph_names.h"

#include <array>
#include <cstdio>
#include <string>

namespace kormat {
namespace {

// Names for consecutive codes from `first` on. Unlisted entries are null and end the run; a full
// run of 64, like the one from 192, has no null, so a reader must also stop at 64.
struct NameRange {
  int first;
  const char* names[64];
};

// The fixed table, range by range; codes between the ranges get made names.
const NameRange kRanges[] = {
    {0, {"grave", "acute", "circumflex", "tilde", "macron", "breve", "dotaccent", "dieresis",
         "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "dotlessi"}},
    {32, {"space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand",
          "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "minus",
          "period", "slash", "zero", "one", "two", "three", "four", "five", "six", "seven",
          "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
          "at"}},
    {91, {"bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave"}},
    {123, {"braceleft", "bar", "braceright", "asciitilde"}},
    {145, {"quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash",
           "emdash"}},
    {160, {"space"}},
    {164, {"currency"}},
    {166, {"brokenbar", "section", "dieresis", "copyright", "ordfeminine", "guillemotleft",
           "logicalnot", "hyphen", "registered", "macron", "degree", "plusminus",
           "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
           "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter",
           "onehalf", "threequarters", "questiondown"}},
    {192, {"Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE",
           "Ccedilla", "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute",
           "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex",
           "Otilde", "Odieresis", "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex",
           "Udieresis", "Yacute", "Thorn", "germandbls", "agrave", "aacute", "acircumflex",
           "atilde", "adieresis", "aring", "ae", "ccedilla", "egrave", "eacute",
           "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis", "eth",
           "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
           "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn",
           "ydieresis"}},
};

// Table names go in first, so the second loop fills only codes still empty. Names are not unique:
// 32 and 160 are both "space", so a name cannot be turned back into one code.
std::array<std::string, 256> build_names() {
  std::array<std::string, 256> names;
  for (const NameRange& range : kRanges) {
    for (int i = 0; i < 64 && range.names[i]; ++i) names[range.first + i] = range.names[i];
  }
  for (int code = 0; code < 256; ++code) {
    if (!names[code].empty()) continue;
    bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    if (letter) {
      names[code] = std::string(1, static_cast<char>(code));
    } else {
      // Control codes get the made form too: a name of one control character would
      // be unreadable for every metrics reader and ends a DOS text read at Ctrl-Z.
      char made[8];
      // Code 14 becomes c0014: five characters and the terminator, within the eight of `made`.
      snprintf(made, sizeof made, "c%04d", code);
      names[code] = made;
    }
  }
  return names;
}

}  // namespace

const char* glyph_name(int code) {
  // Built once and never altered, which is what keeps the returned pointers valid.
  static const std::array<std::string, 256> names = build_names();
  if (code < 0 || code > 255) return ".notdef";
  return names[code].c_str();
}

bool is_placeholder(int code) {
  switch (code) {
    case 2: case 3: case 5: case 6: case 8: case 10: case 11: case 12: case 13:
    case 39: case 96: case 124: case 164:
      return true;
    default:
      // The thirteen single codes above, seven from 145 and ninety from 166 make up the 110.
      return (code >= 145 && code <= 151) || (code >= 166 && code <= 255);
  }
}

}  // namespace kormat
