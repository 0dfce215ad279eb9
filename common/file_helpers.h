// File and system helpers shared by the programs: joining and taking apart DOS paths,
// renaming and copying files, the working names and the one-step putting in place that
// common::WorkingFile builds on, directory listings by pattern, the directory test, free disk space and
// memory, and speaker tones. No state is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace common {

// True when two names are equal without regard to the case of ASCII letters, as DOS
// compares file names, keys and option values.
bool same_name(const std::string& a, const std::string& b);

// The name alone when the directory is empty; otherwise the directory, a `\` unless it
// already ends with one, and the name.
std::string join_path(const std::string& directory, const std::string& name);

// The name up to its first `.` (the whole name when it has none).
std::string base_name(const std::string& name);

// The characters after the last `\` or `:`, keeping only printable characters other
// than the blank (blanks and control characters are dropped).
std::string file_part(const std::string& path);

// Index of the first occurrence of `c` in `text`, -1 when none.
int char_index(char c, const std::string& text);

// Deletes directory\new_name, then renames directory\old_name to directory\new_name.
// 0, or -1 when the rename fails; when directory\old_name does not exist nothing is
// deleted.
int rename_in_dir(const std::string& directory, const std::string& old_name,
                  const std::string& new_name);

// Copies a file byte for byte. 0; -1 after "***\a Can't open %s to copy.\n" when the
// source cannot be opened, or after "***\a Can't open temporary font file.\n" when the
// destination cannot be created; -1 after "***\a Can't write %s.\n" when writing the
// destination fails (the partial copy is then removed). A destination that is the
// source itself (in any spelling) is left alone: 0.
int copy_file(const std::string& source, const std::string& destination);

// The current drive's letter and a colon in front of the path.
std::string prefix_current_drive(const std::string& path);

// Lists the plain files matching the pattern that `buffer` holds on entry, in name
// order. When resume_after is not empty, names up to and including the first one equal
// to it (ignoring case) are skipped, and resume_after is emptied. Every further name is
// appended to the buffer with a '\n'; when a name would make the buffer's length reach
// `size`, the listing stops and gives minus the number of names appended. Otherwise
// the number of names. No match: 0 and an empty buffer. A size of
// directory_listing_size(pattern) + 1 holds every name.
int list_directory(std::string& buffer, std::size_t size, std::string& resume_after);

// Sum over the plain files matching the pattern of the name length plus 1.
long directory_listing_size(const std::string& pattern);

// Working names tried beside a file that is rewritten (common::WorkingFile): .$$$, then
// .$$1 to .$$9.
constexpr std::size_t kWorkingNames = 10;
extern const char* const kWorkingExtensions[kWorkingNames];

// The path without the extension of its file name (from the file name's last dot): the
// stem of the working names beside the file. A dot of a folder's name is no extension.
std::string without_extension(const std::string& path);

// Puts a complete working file in the place of `target` in one step, when nothing
// stands in the way of writing the target (dos::may_write_file); the new file gets the
// permission bits of `permissions_of` (when empty, of the file it replaces). True when
// done (the working file is then gone); false leaves both as they were.
bool put_in_place(const std::string& working, const std::string& target,
                  const std::string& permissions_of = std::string());

// 1 when DOS allows the byte in a file or directory name (no blank, control character,
// DEL, or any of " * + , : ; < = > ? [ ] |); the separators and the dot are the caller's.
bool is_dos_name_char(unsigned char c);

// The names that list_directory put into a buffer, in its order.
std::vector<std::string> listed_names(const std::string& listing);

// 1 when the path names a directory (a drive root included); 0 otherwise, and at once
// when the path is empty or contains `*`.
int is_directory(const std::string& path);

// Size in bytes of the largest free memory block.
long largest_free_memory();

// Free bytes on a drive (1 = A, 2 = B, ..., 0 = the current drive); 0 when the drive
// does not exist. At most 0x7FFFFFFF.
int32_t disk_free_space(int drive);

// Sounds `frequency` Hz for `ticks` clock ticks (silent on the host).
void tone(int frequency, int ticks);
// 400 Hz for one tick; rings the terminal bell.
void error_beep();
// 800, 700 and 800 Hz for two ticks each.
void alarm_sound();

}  // namespace common
