// Drive map and DOS paths: maps the drive letters of DOS paths onto host folders
// (DOSDRIVES='C=/home/me/dosbox/c;D=/mnt/cd'), resolves DOS paths without regard to
// case, and shows host folders as DOS paths. Unset, C: and Z: are the host root; Z: is
// always the host root unless DOSDRIVES maps it.
#pragma once

#include <string>
#include <vector>

namespace dos {

// Reads DOSDRIVES anew (the map is otherwise read once, on first use). Entries are
// "L=folder" separated by ';'; others are ignored; relative folders are taken from the
// working directory. Set but without a valid entry counts as unset.
void reload_drives();

// True when DOSDRIVES maps at least one drive (else C: and Z: are the host root).
bool drive_map_given();

// Host folder of a drive letter (either case), or "" when the drive is not mapped.
std::string drive_root(char letter);
bool drive_exists(char letter);
// True when the path's drive is a disk image that cannot be used (damaged, of a kind
// other than raw, held by another program, without the partition asked for): the image
// and the reason are printed at its first use, which may be this call. A path without
// a drive letter lies on the current drive, always a host folder.
bool drive_refused(const std::string& dos_path);

// The current directory as a DOS path: "C:\FONTS", or "C:\" at a drive's root. The host
// working directory shown on the deepest mapped drive that holds it, else on Z:.
std::string current_directory();
// Upper-case letter of the current drive.
char current_drive();
// Changes the current directory (the host working directory). 0, or -1 on failure.
int change_directory(const std::string& dos_path);
// The program changes its working directory only through change_directory from now on:
// the layer remembers the directory instead of asking the host at each relative path.
void hold_working_directory();

// Resolves a DOS path (drive letter optional, `\` or `/` separators, "." and "..") to a
// host path. Every existing component is matched without regard to case (an exact match
// first, then the first case-insensitive one in name order); a missing last component
// keeps the spelling given. Returns "" when the drive is not mapped or a directory on the
// way does not exist. ".." never leaves the drive's root; "NAME." is NAME without an
// extension. Names are used as long as they are given (no cut to 8.3); bytes beyond
// ASCII are kept as they are and compared exactly.
std::string to_host(const std::string& dos_path);

// DOS path of a host path (absolute, or relative to the working directory): "C:\X\Y",
// on the deepest mapped drive that holds it; "" when no drive holds it (only possible
// when DOSDRIVES maps Z: away from the host root).
std::string to_dos(const std::string& host_path);
// to_dos of each host path in turn; the real path of a folder several of them share is
// looked up once.
std::vector<std::string> to_dos_each(const std::vector<std::string>& host_paths);

// True when a command-line argument names a host file: it begins with `/` and holds
// another `/` ("/home/me/x.usp"). Options never hold a second `/`.
bool is_host_path(const std::string& arg);
// A command-line argument as the DOS path the programs work with: a host path (see
// is_host_path) through the drive that holds it, any other argument as it is. A host
// path that no drive holds stays as given.
std::string argument_path(const std::string& arg);

}  // namespace dos
