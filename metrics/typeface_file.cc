// The typeface file: lookup by code, appending, and the check of a run's fonts.
#include "metrics/typeface_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"
#include "metrics/text_input.h"

namespace {

// The shipped typeface file and the user's own one, read after it (the typefaces the
// user named where the shipped file cannot be written).
struct TypefaceFile {
  std::string path;
  FILE* stream = nullptr;
  std::string user_path;
  FILE* user_stream = nullptr;
};

TypefaceFile& typeface_file() {
  static TypefaceFile file;
  return file;
}

bool is_blank(int c) { return c == ' ' || c == '\t'; }

// Skips to the character after the next line end (or to the end of the file).
void skip_line(FILE* in) {
  int c;
  do {
    c = std::getc(in);
  } while (c != EOF && c != '\n');
}

int skip_blanks(FILE* in) {
  int c = std::getc(in);
  while (is_blank(c)) c = std::getc(in);
  return c;
}

// Reads the entry after its code: kernable flag, quoted face name, family letter.
bool read_entry(FILE* in, int& kernable, std::string& face, int& family) {
  int c = skip_blanks(in);
  if (c == EOF) return false;
  kernable = c == '0' ? 0 : 1;
  do {
    c = std::getc(in);
  } while (c != EOF && c != '"');
  if (c == EOF) return false;
  face.clear();
  for (c = std::getc(in); c != EOF && c != '"'; c = std::getc(in)) face.push_back(static_cast<char>(c));
  if (c == EOF) return false;
  c = skip_blanks(in);
  if (c == EOF) return false;
  family = family_of_letter(static_cast<char>(c));
  return family != 0;
}

// Name of the user's own typeface file in the user's data folder.
constexpr const char* kUserTypefaceName = "ZUL.DAT";

const std::vector<TypefaceAbbreviation> kAbbreviations = {
    {"PC", 1},   {"TR", 5},   {"HV", 4},   {"SP", 7},   {"OA", 10},  {"HL", 148}, {"HC", 12},
    {"PA", 15},  {"OP", 17},  {"CN", 23},  {"FU", 14},  {"FL", 181}, {"FB", 182}, {"CO", 3},
    {"LG", 6},   {"PR", 8},   {"AG", 31},  {"SV", 16},  {"KR", 27},  {"GD", 30},  {"GA", 18},
    {"CH", 136}, {"CB", 19},  {"UR", 24},  {"CL", 29},  {"BW", 21},  {"ST", 7},   {"HY", 37},
    {"PG", 38},  {"BR", 32},  {"BL", 33},  {"HB", 34},  {"HX", 36},  {"WN", 35},  {"BS", 39},
    {"CP", 46},  {"SR", 13},  {"GC", 40},  {"TG", 41},  {"ZC", 43},  {"GY", 42},  {"BK", 47},
    {"RB", 20},  {"CD", 44},  {"GS", 51},  {"AM", 139}, {"UN", 52},  {"BD", 53},  {"RL", 54},
    {"ML", 55},  {"TF", 56},  {"CF", 57},  {"PV", 59},  {"HG", 60},  {"DC", 61},  {"BG", 62},
    {"CT", 63},  {"FG", 65},  {"TM", 69},  {"FK", 70},  {"AT", 71},  {"AN", 72},  {"LB", 78},
    {"UC", 85},  {"BM", 87},  {"HM", 96},  {"SF", 153}, {"CC", 134}, {"SC", 185}, {"RM", 186},
    {"OD", 147}, {"ST", 7},   {"RF", 188}, {"TW", 189}, {"AC", 190}, {"IT", 191}, {"TL", 192},
    {"CS", 193}, {"MT", 194}, {"FM", 195}, {"CG", 196}, {"HW", 197}, {"HS", 198}, {"ES", 199},
    {"CY", 200}, {"NV", 201}, {"MN", 202}, {"OT", 203}, {"SH", 204}, {"RS", 205}, {"CM", 206},
    {"CW", 207}, {"SW", 208}, {"UL", 209}, {"CU", 152}, {"SN", 161}, {"SU", 168}, {"SS", 166},
    {"SI", 156}, {"C3", 157}, {"OO", 217}, {"SO", 218}, {"CE", 219}, {"SY", 220}, {"GR", 221},
    {"GK", 222}, {"SG", 223}, {"DT", 224}, {"VT", 225}, {"LD", 226}, {"OR", 227}, {"OI", 228},
    {"KY", 229}, {"BD", 230}, {"MU", 231}, {"OH", 232}, {"CR", 233}, {"SA", 137},
};

// The answers the run took for typefaces whose questions met the end of the input: the
// face typed (or "Unknown"), roman, not kerned. Nothing of them is in the file; they
// last until the typeface file is closed.
struct RunAnswer {
  std::string face;
  int kernable = 0;
  int family = kFamilyRoman;
};
std::map<int, RunAnswer>& answers_at_end_of_input() {
  static std::map<int, RunAnswer> answers;
  return answers;
}

void take_end_of_input_answer(int code, const std::string& face) {
  RunAnswer answer;
  answer.face = face.empty() ? "Unknown" : face;
  answers_at_end_of_input().emplace(code, answer);
}

// Asks the three questions for one missing typeface and appends the answers. 1; 0 at end
// of input (nothing appended; the run's answer for the code is taken); kTypefaceFileLost
// as add_typeface gives it.
int ask_and_add(int code, const std::string& name, size_t index, const FaceNamedHook& hook) {
  dos::con_printf("%s is not in the ZUL.DAT typeface file.\n", name.c_str());
  dos::con_printf("The facename of the font is the name that shows up in the\n");
  dos::con_printf("Windows/PageMaker font selection menu.\n");
  std::string face;
  if (!ask_face_name("\nEnter the facename for " + name + ": ", face)) {
    take_end_of_input_answer(code, "");
    return 0;
  }
  if (hook) hook(index, face);

  dos::con_printf("\nSome fonts should never be kerned. (e.g. Script)\n");
  dos::con_printf("Can %s be kerned? (y or n) (default: y): ", name.c_str());
  std::string answer;
  if (!metrics_input::read_answer(answer, kFaceNameMax)) {
    take_end_of_input_answer(code, face);
    return 0;
  }
  const int kernable = (!answer.empty() && answer[0] == 'n') ? 0 : 1;

  char letter = 0;
  while (letter == 0) {
    dos::con_printf("\nEach font face belongs to one of the following families.\n");
    dos::con_printf("Roman\nsWiss\nModern\nScript\nDecorative\n");
    dos::con_printf("\nEnter the family of the font (R,W,M,S,D): ");
    if (!metrics_input::read_answer(answer, kFaceNameMax)) {
      take_end_of_input_answer(code, face);
      return 0;
    }
    if (answer.empty()) {
      letter = 'R';
    } else if (family_of_letter(answer[0]) != 0) {
      letter = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    } else {
      dos::con_printf("Illegal font family type!  Try again.\n");
    }
  }
  dos::con_printf("adding %d %d %s %c to the .dat file\n", code, kernable, face.c_str(), letter);
  return add_typeface(code, kernable, face, letter) == kTypefaceFileLost ? kTypefaceFileLost : 1;
}

}  // namespace

int family_of_letter(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'R': return kFamilyRoman;
    case 'W': return kFamilySwiss;
    case 'M': return kFamilyModern;
    case 'S': return kFamilyScript;
    case 'D': return kFamilyDecorative;
    default: return 0;
  }
}

char letter_of_family(int family) {
  switch (family) {
    case kFamilyRoman: return 'R';
    case kFamilySwiss: return 'W';
    case kFamilyModern: return 'M';
    case kFamilyScript: return 'S';
    case kFamilyDecorative: return 'D';
    default: return 0;
  }
}

bool open_typeface_file(const std::string& path) {
  FILE* stream = dos::open_file(path, "r");
  if (!stream) return false;
  attach_typeface_file(path, stream);
  return true;
}

namespace {

// The full path of `path`, so that the file can be reopened whatever the current
// directory is by then.
std::string full_path(const std::string& path) {
  const bool has_drive = path.size() >= 2 && path[1] == ':';
  const bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
  if (has_drive || rooted || path.empty()) return path;
  std::string dir = dos::current_directory();
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + path;
}

}  // namespace

void attach_typeface_file(const std::string& path, FILE* stream) {
  close_typeface_file();
  TypefaceFile& file = typeface_file();
  file.path = full_path(path);
  file.stream = stream;
  const std::string folder = dos::user_data_folder(false);
  if (folder.empty()) return;
  const std::string user = folder + "\\" + kUserTypefaceName;
  if (!dos::file_exists(user) || dos::same_file(user, file.path)) return;
  file.user_path = user;
  file.user_stream = dos::open_file(user, "r");
}

void close_typeface_file() {
  answers_at_end_of_input().clear();
  TypefaceFile& file = typeface_file();
  if (file.stream) std::fclose(file.stream);
  if (file.user_stream) std::fclose(file.user_stream);
  file = TypefaceFile();
}

const std::string& user_typeface_file_path() { return typeface_file().user_path; }

const std::string& typeface_file_path() { return typeface_file().path; }

namespace {

// Looks `code` up in one file: 1 found, 0 not in it, -1 for a malformed line of the
// code (later lines are not tried).
int find_in_file(FILE* in, int code, int* kernable, std::string* face_name, int* family) {
  if (!in) return 0;
  std::rewind(in);
  for (;;) {
    long line_code = 0;
    int c = std::getc(in);
    if (c == EOF) return 0;
    while (c != EOF && std::isdigit(c)) {
      if (line_code < 100000) line_code = line_code * 10 + (c - '0');
      c = std::getc(in);
    }
    if (c == EOF) return 0;
    std::ungetc(c, in);
    if (line_code != code) {
      skip_line(in);
      continue;
    }
    int k = 0, f = 0;
    std::string face;
    if (!read_entry(in, k, face, f)) return -1;
    if (kernable) *kernable = k;
    if (face_name) *face_name = face;
    if (family) *family = f;
    return 1;
  }
}

}  // namespace

int find_typeface(int code, int* kernable, std::string* face_name, int* family) {
  const TypefaceFile& file = typeface_file();
  int in_file = find_in_file(file.stream, code, kernable, face_name, family);
  if (in_file == 0) in_file = find_in_file(file.user_stream, code, kernable, face_name, family);
  if (in_file == 1) return 1;
  const auto& answers = answers_at_end_of_input();
  const auto found = answers.find(code);
  if (found == answers.end()) return -1;
  if (kernable) *kernable = found->second.kernable;
  if (face_name) *face_name = found->second.face;
  if (family) *family = found->second.family;
  return 1;
}

namespace {

constexpr int kEndMark = 0x1A;  // Ctrl-Z: a text read stops there

// Where an appended entry must start for lookups to reach it: at the end of the file,
// or on the first of the Ctrl-Z bytes that end it (a DOS editor's end mark).
struct AppendPoint {
  bool on_end_mark = false;  // the entry overwrites the end marks from `offset` on
  long offset = 0;
  bool line_ended = true;    // the text before that point ends with a line end (or is empty)
};

AppendPoint append_point(const std::string& path) {
  AppendPoint point;
  FILE* in = dos::open_file(path, "rb");
  if (!in) return point;
  long length = -1;
  if (std::fseek(in, 0, SEEK_END) == 0) length = std::ftell(in);
  long at = length;
  int last = EOF;
  while (at > 0 && std::fseek(in, at - 1, SEEK_SET) == 0) {
    last = std::getc(in);
    if (last != kEndMark) break;
    --at;
    last = EOF;
  }
  std::fclose(in);
  if (length < 0) return point;
  point.on_end_mark = at < length;
  point.offset = at;
  point.line_ended = last == '\n' || last == EOF;
  return point;
}

}  // namespace

namespace {

// Appends one entry to the typeface file at `path` so that lookups reach it. False when
// the file cannot be opened for writing.
bool append_entry(const std::string& path, const std::string& entry) {
  const AppendPoint point = append_point(path);
  FILE* out = nullptr;
  if (point.on_end_mark) {
    out = dos::open_file(path, "r+b");
    if (out && std::fseek(out, point.offset, SEEK_SET) == 0) {
      const std::string bytes = (point.line_ended ? "" : "\r\n") + entry + "\r\n";
      std::fwrite(bytes.data(), 1, bytes.size(), out);
    }
  } else {
    out = dos::open_file(path, "a");
    if (out) std::fprintf(out, "%s%s\n", point.line_ended ? "" : "\n", entry.c_str());
  }
  if (!out) return false;
  std::fclose(out);
  return true;
}

// The user's typeface file, made with its folder when missing: its path, "" when there
// is no user folder.
std::string user_file_to_write() {
  TypefaceFile& file = typeface_file();
  if (!file.user_path.empty()) return file.user_path;
  const std::string folder = dos::user_data_folder(true);
  return folder.empty() ? "" : folder + "\\" + kUserTypefaceName;
}

}  // namespace

int add_typeface(int code, int kernable, const std::string& face_name, char family_letter) {
  // A quote or a line end in the name, or a letter without a family, would make a line
  // that no lookup can read.
  if (face_name.find_first_of("\"\r\n") != std::string::npos || family_of_letter(family_letter) == 0) {
    return -1;
  }
  TypefaceFile& file = typeface_file();
  if (file.path.empty()) return -1;  // no typeface file was opened for the run
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(family_letter)));
  const std::string entry = std::to_string(code) + " " + std::to_string(kernable) + " \"" +
                            face_name + "\" " + letter;
  // A shipped file the user may not write (an installed copy) leaves the entry to the
  // user's own file, read after it.
  if (!dos::may_write_file(file.path)) {
    const std::string user = user_file_to_write();
    if (user.empty() || !append_entry(user, entry)) {
      dos::con_printf("Warning: Can't write the typeface file %s; %s is known to this run only.\n",
                      user.empty() ? kUserTypefaceName : user.c_str(), face_name.c_str());
      RunAnswer answer;
      answer.face = face_name;
      answer.kernable = kernable;
      answer.family = family_of_letter(letter);
      answers_at_end_of_input().emplace(code, answer);
      return 1;
    }
    if (file.user_stream) std::fclose(file.user_stream);
    file.user_path = user;
    file.user_stream = dos::open_file(user, "r");
    if (file.user_stream) return 1;
  } else {
    if (file.stream) std::fclose(file.stream);
    file.stream = nullptr;
    // The entry must start a line of its own and lie before any end mark, or no lookup
    // would find it.
    if (append_entry(file.path, entry)) file.stream = dos::open_file(file.path, "r");
    if (file.stream) return 1;
  }
  static const char kMessage[] = "Shouldn't happen:  can't reopen zul.dat.\n";
  static_assert(sizeof kMessage - 1 == kTypefaceFileLostStatus, "the status is its length");
  dos::con_printf("%s", kMessage);
  return kTypefaceFileLost;
}

int typeface_of_file(FILE* font) {
  if (std::fseek(font, 0, SEEK_SET) != 0) return -1;
  int c;
  do {
    c = std::getc(font);
  } while (c != EOF && c != 's');
  if (c == EOF) return -1;
  long count = 0;
  metrics_input::read_decimal(font, count);
  if (std::getc(font) != 'W') return -1;
  for (int i = 0; i < 25; ++i) {
    if (std::getc(font) == EOF) return -1;
  }
  c = std::getc(font);
  return c == EOF ? -1 : c;
}

int typeface_of_abbreviation(const std::string& abbreviation) {
  for (const TypefaceAbbreviation& entry : kAbbreviations) {
    if (abbreviation == entry.abbreviation) return entry.code;
  }
  int code = 0;
  for (char ch : abbreviation.substr(0, 2)) code += static_cast<unsigned char>(ch);
  return code;
}

const std::vector<TypefaceAbbreviation>& typeface_abbrev_codes() { return kAbbreviations; }

bool ask_face_name(const std::string& prompt, std::string& face_name) {
  for (;;) {
    dos::con_printf("%s", prompt.c_str());
    if (!metrics_input::read_answer(face_name, kFaceNameMax)) return false;
    // The name goes into ZUL.DAT, the PFM and the console: a control character or an
    // escape sequence would act there instead of being shown.
    const bool printable = std::all_of(face_name.begin(), face_name.end(), [](char c) {
      return c >= ' ' && c <= '~';
    });
    if (!printable) {
      dos::con_printf("A face name can hold only printable characters.  Try again.\n");
      continue;
    }
    if (face_name.find('"') == std::string::npos) return true;
    dos::con_printf("A face name can't hold a double quote.  Try again.\n");
  }
}

int check_typefaces(const std::vector<TypefaceCheckItem>& items, const std::string& font_dir,
                    const FaceNamedHook& on_face_named) {
  bool input_ended = false;
  // The typefaces asked about in this check: a later font of the same code shows the face
  // its answer gave, though nobody is asked for it again.
  std::set<int> asked;
  for (size_t i = 0; i < items.size(); ++i) {
    const TypefaceCheckItem& item = items[i];
    int code;
    if (item.kind == 2) {
      std::string path = font_dir;
      if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
      path += item.name;
      FILE* font = dos::open_file(path, "rb");
      if (!font) {
        // Once the input has ended the remaining fonts only get the default answer; the
        // run reports a font it cannot open when it comes to it.
        if (input_ended) continue;
        dos::con_printf("***\a Can't open font %s to check typeface. Exiting.\n", path.c_str());
        return kTypefaceFontUnreadable;
      }
      code = typeface_of_file(font);
      std::fclose(font);
      // Without a recognisable header the typeface cannot be known; the run rejects
      // the font with the reader's message when it opens it.
      if (code < 0) continue;
    } else {
      code = typeface_of_abbreviation(item.abbreviation);
    }
    std::string face;
    if (find_typeface(code, nullptr, &face, nullptr) == 1) {
      if (asked.count(code) != 0 && on_face_named) on_face_named(i, face);
      continue;
    }
    // After the end of the input nobody is asked again: a missing typeface gets the
    // answer the end of the input gave.
    asked.insert(code);
    if (input_ended) {
      take_end_of_input_answer(code, "");
    } else {
      const int asked_and_added = ask_and_add(code, item.name, i, on_face_named);
      if (asked_and_added == kTypefaceFileLost) return kTypefaceFileLost;
      if (asked_and_added == 0) input_ended = true;
    }
  }
  return input_ended ? -1 : 1;
}

TypefaceAnswer typeface_answer(int code) {
  TypefaceAnswer a;
  if (find_typeface(code, &a.kernable, &a.face, &a.family) == 1) return a;
  dos::con_printf("Shouldn't happen: Typeface code should be in zul.dat file.\n\n");
  a.kernable = 0;
  a.family = kFamilyRoman;
  if (!ask_face_name("Enter the facename of the font: ", a.face)) {
    a.face = "Unknown";
    return a;
  }
  std::string answer;
  for (;;) {
    dos::con_printf("Enter the Family of the font in Dec. (e.g. 16 = roman): ");
    if (!metrics_input::read_answer(answer, kFaceNameMax)) return a;
    long number = 0;
    if (!metrics_input::parse_decimal(answer, number) || number == 0) number = kFamilyRoman;
    if (letter_of_family(static_cast<int>(number)) != 0) {
      a.family = static_cast<int>(number);
      break;
    }
    dos::con_printf("Illegal font family type!  Try again.\n");
  }
  dos::con_printf("Enter 1 if this font can be kerned otherwise enter 0: ");
  if (!metrics_input::read_answer(answer, kFaceNameMax)) return a;
  long flag = 0;
  metrics_input::parse_decimal(answer, flag);
  a.kernable = flag != 0 ? 1 : 0;
  dos::con_printf("adding %d %d %s %d to the .dat file\n", code, a.kernable, a.face.c_str(),
                  a.family);
  a.file_lost = add_typeface(code, a.kernable, a.face, letter_of_family(a.family)) ==
                kTypefaceFileLost;
  return a;
}
