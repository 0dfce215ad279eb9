// The installer's support files and its disk-space check: finds a file in the current
// directory or along PATH as the command interpreter finds programs, makes sure ZUL.DAT,
// ZULFON.HDR and KORMAT can be found at start-up, and warns before a run that may not
// fit on its drives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace common {

// Looks for `name` in the current directory, then in each directory of PATH in order
// (one trailing `\` of an element dropped, an empty element meaning the current
// directory). 1 with the path found in `found`; -1 with the bare name in `found`.
int find_on_path(const std::string& name, std::string& found);

// The same search along `path`, a PATH value in DOS form such as C:\TOOLS;D:\BIN, given
// by the caller; a null `path` stands for an unset PATH.
int find_on_path_in(const std::string& name, const std::string* path, std::string& found);

// Looks for a support file shipped with the programs (ZUL.DAT, ZULFON.HDR, AUTO.KRN) as
// find_on_path does, then in the folder of the running program, then in the shared
// folder of an installation beside it (share\zul beside the program's bin folder). 1
// with the path found in `found`; -1 with the bare name in `found`.
int find_support_file(const std::string& name, std::string& found);

// The shared folder of an installation for a program folder: "C:\P\bin" gives
// "C:\P\share\zul"; "" for a drive's root.
std::string installed_share_folder(const std::string& program_folder);

// What start-up keeps of the support files.
struct SupportFiles {
  std::string typeface_path;      // where ZUL.DAT was found ("" when it was not)
  FILE* typeface_file = nullptr;  // ZUL.DAT open for reading as text; the caller owns it
};

// Searches for zul.dat and zulfon.hdr (find_support_file) and kormat.exe (find_on_path),
// all three always, printing
// "***\a Can't find ZUL.DAT in the current PATH\n", "Error: Can't open zul.dat file\n",
// "***\a Can't find ZULFON.HDR in the current PATH\n" for the required ones and a
// warning for a missing KORMAT. 0 when ZUL.DAT was found and opened and ZULFON.HDR was
// found, -1 otherwise (the typeface file is then not left open).
int find_support_files(SupportFiles& files);

// Drive numbers (1 = A, 2 = B, ...) of the font and Windows directories.
struct RunDrives {
  int font_drive = 0;
  int windows_drive = 0;
};

// The drive of each directory: its letter when the text has a colon as second
// character, else the current drive.
RunDrives drives_of_dirs(const std::string& font_dir, const std::string& windows_dir);

// Compares the free space of the drives with what a run needs on each (bytes); when it
// looks short, prints the warnings and the figures and asks whether to go on. 1 to go
// on (also at once, silently, when there is room); -1 when the user answers n;
// kDiskSpaceInputEnded when the input ends before an answer.
int check_disk_space(int font_drive, int windows_drive, int32_t font_bytes,
                     int32_t windows_bytes);

// What check_disk_space gives when the input ends at its question.
constexpr int kDiskSpaceInputEnded = -2;

// The same check on free sizes given by the caller (check_disk_space asks the drives).
int check_disk_space_of(int font_drive, int windows_drive, int32_t font_free,
                        int32_t windows_free, int32_t font_bytes, int32_t windows_bytes);

}  // namespace common
