/*
 * Locates the files a run depends on and judges whether its drives have room. The searches build
 * on one another: a support file is sought along PATH first, then in the program's folder, then in
 * the shared folder derived from it. The start-up check uses them and hands an open typeface file
 * to its caller only when nothing required failed. For the space check, directories are first
 * turned into drive numbers, then free sizes are compared with the needs, and the user is asked
 * only when a drive looks short.
 */
#include "common/support_files.h"

#include <cctype>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/environment.h"
#include "dos/files.h"

namespace common {

namespace {

// True, with `found` set, when the folder of a PATH element holds the file `name`.
bool found_in(std::string element, const std::string& name, std::string& found) {
  // The empty test must come first, because back() on an empty string is undefined; an empty
  // element goes on to join_path unchanged.
  if (!element.empty() && element.back() == '\\') element.pop_back();
  std::string candidate = join_path(element, name);
  if (!dos::file_exists(candidate)) return false;
  found = candidate;
  return true;
}

}  // namespace

// The name is tried as given before PATH is consulted, so a file in the current directory wins
// over one in a PATH folder.
int find_on_path(const std::string& name, std::string& found) {
  found = name;
  if (dos::file_exists(name)) return 1;
  // The folders are worked out one at a time: those after the one that holds the file
  // are never looked at.
  size_t next = 0;
  std::string element;
  while (dos::next_path_folder(next, element))
    if (found_in(element, name, found)) return 1;
  found = name;
  return -1;
}

int find_on_path_in(const std::string& name, const std::string* path, std::string& found) {
  found = name;
  if (dos::file_exists(name)) return 1;
  // A null path ends the search only here, after the current directory has been tried.
  if (path == nullptr) return -1;
  size_t start = 0;
  for (;;) {
    size_t end = path->find(';', start);
    // For C:\TOOLS;D:\BIN the first pass takes 8 characters from 0, C:\TOOLS; the second starts at
    // 9, finds no semicolon and passes npos, which substr reads as the rest, D:\BIN. An empty path
    // still yields one empty element.
    if (found_in(path->substr(start, end == std::string::npos ? end : end - start), name, found)) return 1;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  found = name;
  return -1;
}

std::string installed_share_folder(const std::string& program_folder) {
  std::string folder = program_folder;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const size_t cut = folder.rfind('\\');
  // "C:\P\bin" has its last backslash at 4, so the first 5 characters, "C:\P\", are kept. A root
  // such as "C:\" has lost its backslash by now, leaving none to cut at, and gives "".
  if (cut == std::string::npos || cut + 1 >= folder.size()) return "";
  return folder.substr(0, cut + 1) + "share\\zul";
}

int find_support_file(const std::string& name, std::string& found) {
  if (find_on_path(name, found) == 1) return 1;
  const std::string program = dos::program_folder();
  if (!program.empty()) {
    for (const std::string& folder : {program, installed_share_folder(program)}) {
      // A program in a drive's root has no shared folder; joining the name to "" would not name a
      // folder of the installation.
      if (folder.empty()) continue;
      const std::string candidate = join_path(folder, name);
      if (dos::file_exists(candidate)) {
        found = candidate;
        return 1;
      }
    }
  }
  found = name;
  return -1;
}

// A failure is noted in result rather than returned at once, so one start reports every missing
// file.
int find_support_files(SupportFiles& files) {
  int result = 0;
  files.typeface_path.clear();
  files.typeface_file = nullptr;

  std::string found;
  if (find_support_file("zul.dat", found) != 1) {
    dos::con_printf("***\a Can't find ZUL.DAT in the current PATH\n");
    result = -1;
  } else {
    files.typeface_path = found;
    files.typeface_file = dos::open_file(found, "r");
    if (files.typeface_file == nullptr) {
      dos::con_printf("Error: Can't open zul.dat file\n");
      result = -1;
    }
  }

  if (find_support_file("zulfon.hdr", found) != 1) {
    dos::con_printf("***\a Can't find ZULFON.HDR in the current PATH\n");
    result = -1;
  }

  // KORMAT is needed for PostScript fonts only, so its absence leaves result alone and the run can
  // go on.
  if (find_on_path("kormat.exe", found) != 1) {
    dos::con_printf(
        "*** Warning: Can't find Kormat.exe in path.\n"
        "You won't be able to install PostScript fonts.\n");
  }

  // The program stops on a failure; the typeface file is not left open behind it.
  if (result != 0 && files.typeface_file != nullptr) {
    fclose(files.typeface_file);
    files.typeface_file = nullptr;
  }
  return result;
}

namespace {

// Drive number of a directory text with a drive letter, else `fallback`.
int drive_of(const std::string& dir, int fallback) {
  // The casts keep characters above 127 from reaching isalpha and toupper as negative values,
  // which is undefined. "c:\fonts" gives 67 - 64 = 3.
  if (dir.size() >= 2 && dir[1] == ':' && std::isalpha(static_cast<unsigned char>(dir[0])))
    return std::toupper(static_cast<unsigned char>(dir[0])) - 64;
  return fallback;
}

// The reverse of drive_of: 3 gives 'C'.
char drive_letter(int drive) { return static_cast<char>(drive + 64); }

// Part kilobytes are dropped: 2047 bytes show as 1K.
long kilobytes(int64_t bytes) { return static_cast<long>(bytes / 1024); }

// Asks whether to go on: 1 for y, -1 for n, kDiskSpaceInputEnded at the end of the input.
int ask_continue() {
  for (;;) {
    dos::con_printf("\nWould you like to continue anyway? (y/n): ");
    dos::con_flush();
    int key = dos::get_key(true);
    // The end of input must leave the loop, since asking again could never bring an answer.
    if (key == dos::kEndOfInput) return kDiskSpaceInputEnded;
    if (key >= 'A' && key <= 'Z') key = key - 'A' + 'a';
    if (key == 'y') return 1;
    if (key == 'n') return -1;
    dos::con_printf("\n\a\aPlease enter y for YES or n for NO.\n");
  }
}

}  // namespace

RunDrives drives_of_dirs(const std::string& font_dir, const std::string& windows_dir) {
  int current = dos::current_drive() - 64;
  RunDrives drives;
  drives.font_drive = drive_of(font_dir, current);
  drives.windows_drive = drive_of(windows_dir, current);
  return drives;
}

int check_disk_space_of(int font_drive, int windows_drive, int32_t font_free,
                        int32_t windows_free, int32_t font_bytes, int32_t windows_bytes) {
  const bool same_drive = font_drive == windows_drive;
  // The sum is formed in 64 bits so that two large needs cannot wrap around.
  const int64_t both = static_cast<int64_t>(font_bytes) + windows_bytes;
  bool fonts_short;
  bool screen_short;
  // On a shared drive the needs are added: with 1000 bytes free, 600 and 600 would each fit, but
  // 1200 do not. Both flags are then set, so both warnings appear, and windows_free is not read.
  if (same_drive) {
    fonts_short = screen_short = font_free < both;
  } else {
    fonts_short = font_free < font_bytes;
    screen_short = windows_free < windows_bytes;
  }
  // Free space exactly equal to the need counts as enough.
  if (!fonts_short && !screen_short) return 1;

  if (fonts_short)
    dos::con_printf("Warning: drive '%c' may not have enough room to install fonts.\n",
                    drive_letter(font_drive));
  if (screen_short)
    dos::con_printf(
        "Warning: drive '%c' may not have enough room to install screen fonts.\n",
        drive_letter(windows_drive));
  dos::con_printf(
      "\n\a\aYour available disk space is estimated to be not enough for font "
      "installation.\n");
  if (same_drive) {
    dos::con_printf("Available disk space (drive %c):  %ldK\n", drive_letter(font_drive),
                    kilobytes(font_free));
    dos::con_printf("Estimated disk space needed:      %ldK\n", kilobytes(both));
  } else {
    if (fonts_short) {
      dos::con_printf("Available disk space (drive %c):  %ldK\n", drive_letter(font_drive),
                      kilobytes(font_free));
      dos::con_printf("Estimated disk space needed:      %ldK\n\n", kilobytes(font_bytes));
    }
    if (screen_short) {
      dos::con_printf("Available disk space (drive %c):  %ldK\n",
                      drive_letter(windows_drive), kilobytes(windows_free));
      dos::con_printf("Estimated disk space needed:      %ldK\n\n",
                      kilobytes(windows_bytes));
    }
  }
  return ask_continue();
}

int check_disk_space(int font_drive, int windows_drive, int32_t font_bytes,
                     int32_t windows_bytes) {
  int32_t font_free = disk_free_space(font_drive);
  // A shared drive is queried once, and both figures come from that one answer.
  int32_t windows_free =
      windows_drive == font_drive ? font_free : disk_free_space(windows_drive);
  return check_disk_space_of(font_drive, windows_drive, font_free, windows_free, font_bytes,
                             windows_bytes);
}

}  // namespace common
