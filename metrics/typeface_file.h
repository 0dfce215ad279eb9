// The typeface file ZUL.DAT: face name, family and kernability per HP typeface code, one
// line "%d %d \"%s\" %c" per typeface. The file stays open for the whole run and grows
// when the user names a typeface it lacks. Also finds a font's typeface code, from its
// soft-font header or from its two-letter abbreviation.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Families of the typeface file's letters, as they go into a PFM's pitch-and-family byte.
constexpr int kFamilyRoman = 16;
constexpr int kFamilySwiss = 32;
constexpr int kFamilyModern = 48;
constexpr int kFamilyScript = 64;
constexpr int kFamilyDecorative = 80;

// Family value of a letter (R W M S D, either case), or 0 for any other character.
int family_of_letter(char letter);
// Upper-case letter of a family value, or 0 when the value has no letter.
char letter_of_family(int family);

// Opens the typeface file at `path` (a DOS path) for reading as text and keeps the stream
// and the full path (a relative one taken from the current directory) for the run,
// closing one kept before. False when it cannot be opened.
bool open_typeface_file(const std::string& path);
// Takes over a typeface file that start-up already opened for reading as text; the
// stream is closed here from now on. The user's own typeface file (ZUL.DAT in the user's
// data folder, see dos::user_data_folder), when there is one, is opened beside it.
void attach_typeface_file(const std::string& path, FILE* stream);
// Closes the typeface file (end of the run).
void close_typeface_file();
// The kept path of the typeface file ("" when none is open).
const std::string& typeface_file_path();
// The path of the user's own typeface file when one is open ("" otherwise).
const std::string& user_typeface_file_path();

// Looks `code` up from the start of the file, then (when the file has no line for it)
// in the user's own typeface file. 1 with the values of the first line for the code; else 1 with the answer the run took for it at the end of the input (see
// check_typefaces); -1 when neither has it (a malformed line for the code counts as none,
// later lines are not tried) or no file is open. Any out-pointer may be null.
int find_typeface(int code, int* kernable, std::string* face_name, int* family);

// The typeface of a font as the file or the user gives it.
struct TypefaceAnswer {
  std::string face;
  int kernable = 1;
  int family = kFamilyRoman;
  bool file_lost = false;  // the answer could not be added: the typeface file was lost
};

// The answer for `code`: the file's (find_typeface), or else asked on the console
// ("Shouldn't happen: Typeface code should be in zul.dat file." and the face name, family
// and kernability questions) and appended to the file. At end of input the font gets the
// face typed so far or "Unknown", the roman family and no kerning, and nothing is
// appended. file_lost when add_typeface lost the file (the run must stop).
TypefaceAnswer typeface_answer(int code);

// Appends "%d %d \"%s\" %c\n" (on a line of its own, in place of a trailing Ctrl-Z) and
// reopens the file for reading. When the typeface file may not be written (a read-only
// installed copy), the line goes to the user's own typeface file instead, made when
// missing; when that cannot be written either, a warning says so and the answer holds
// for the run. 1; -1 without touching the
// file when the face name holds a double quote or a line end, or the letter is not one of
// R W M S D (either case), or when no typeface file is open. When the file cannot be
// reopened, prints "Shouldn't happen:  can't reopen zul.dat.\n" and gives
// kTypefaceFileLost.
int add_typeface(int code, int kernable, const std::string& face_name, char family_letter);

// What add_typeface and check_typefaces give after their message when the run must stop:
// the typeface file could not be reopened (the program ends with kTypefaceFileLostStatus,
// the length of that message), or a font could not be read for the check (status 1).
constexpr int kTypefaceFileLost = -2;
constexpr int kTypefaceFontUnreadable = -3;
constexpr int kTypefaceFileLostStatus = 41;

// Typeface code of the soft font open in `font` (byte 25 of its descriptor), or -1 when
// the font header is not recognised. Reads from the start of the stream.
int typeface_of_file(FILE* font);

// Typeface code of a two-letter abbreviation (the one a font's file name gives): the
// code of the first matching entry of the abbreviation table, else the sum of the two
// characters' codes. Exact, case-sensitive comparison.
int typeface_of_abbreviation(const std::string& abbreviation);

// The abbreviation table, in search order (first match wins).
struct TypefaceAbbreviation {
  const char* abbreviation;
  int code;
};
const std::vector<TypefaceAbbreviation>& typeface_abbrev_codes();

// One font of the run whose typeface must be in the file before its PFM is written.
struct TypefaceCheckItem {
  std::string name;          // file name in the font directory
  int kind = 2;              // 2 = HP soft font, 1 = translation-format font
  std::string abbreviation;  // kind 1: the two-letter typeface code of its name
};

// Called with the item's index and the face name the user typed for it, so the caller
// can show it in its font list.
using FaceNamedHook = std::function<void(size_t index, const std::string& face_name)>;

// Makes sure every item's typeface is in the file, asking the user on the console for
// the face name, kernability and family of each missing one and appending them. A soft
// font whose header is not recognised
// is passed over (its typeface cannot be known). 1 when done; -1 when the input ended
// during the questions: nothing appended for that font, no further questions, and that
// typeface and every later missing one take the answer "Unknown" (the face if one was
// typed), roman, not kerned, which find_typeface gives until the file is closed. A soft
// font that cannot be opened prints
// "***\a Can't open font %s to check typeface. Exiting.\n" and gives
// kTypefaceFontUnreadable; kTypefaceFileLost as add_typeface gives it.
int check_typefaces(const std::vector<TypefaceCheckItem>& items, const std::string& font_dir,
                    const FaceNamedHook& on_face_named = nullptr);

// Asks for a face name until one of printable ASCII characters (blank to '~') without a
// double quote is typed: prints `prompt`, reads a line (at most kFaceNameMax characters
// kept), says why another is refused. False at end of input.
constexpr size_t kFaceNameMax = 79;
bool ask_face_name(const std::string& prompt, std::string& face_name);
