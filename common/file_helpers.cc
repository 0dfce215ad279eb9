/*
 * Handles DOS path strings itself and reaches files, drives, memory and the speaker through the
 * dos layer. A listing is one string of names ending in '\n': directory_listing_size measures it,
 * list_directory fills it and listed_names splits it. A file is rewritten under a working name,
 * made from without_extension and kWorkingExtensions, which put_in_place then swaps for the
 * target.
 */
#include "common/file_helpers.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "dos/machine.h"

namespace common {

namespace {

// Independent of the locale; bytes above 0x7F stay as they are, so accented letters must match
// exactly.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using dos::File;

}  // namespace

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string join_path(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

// Cuts at the first dot, where without_extension cuts at the last: "A.B.C" gives "A" here and
// "A.B" there.
std::string base_name(const std::string& name) { return name.substr(0, name.find('.')); }

std::string file_part(const std::string& path) {
  // For "C:\FONTS\A B.USP" the last separator is at 8, so copying starts at 9 and gives "AB.USP".
  std::size_t start = path.find_last_of("\\:");
  start = (start == std::string::npos) ? 0 : start + 1;
  std::string part;
  for (std::size_t i = start; i < path.size(); ++i) {
    // Where char is signed, letters from 0x80 up would be negative and fail the comparison with
    // the blank.
    unsigned char c = static_cast<unsigned char>(path[i]);
    // Blanks, control characters and DEL go; code page 437 letters stay.
    if (c > ' ' && c != 0x7F) part += path[i];
  }
  return part;
}

int char_index(char c, const std::string& text) {
  std::size_t at = text.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int rename_in_dir(const std::string& directory, const std::string& old_name,
                  const std::string& new_name) {
  std::string from = join_path(directory, old_name);
  std::string to = join_path(directory, new_name);
  // Without the old file the one of the new name is kept: nothing would replace it.
  if (!dos::file_exists(from)) return -1;
  // Names that differ only in case are one file: deleting the "new" one would lose it.
  if (same_name(old_name, new_name)) return 0;
  // The result is not checked, since a file of the new name need not exist.
  dos::remove_file(to);
  return dos::rename_file(from, to) == 0 ? 0 : -1;
}

int copy_file(const std::string& source, const std::string& destination) {
  File in(dos::open_file(source, "rb"));
  if (!in) {
    dos::con_printf("***\a Can't open %s to copy.\n", source.c_str());
    return -1;
  }
  // Creating the destination would empty the source when both are one file.
  if (dos::same_file(source, destination)) return 0;
  File out(dos::open_file(destination, "wb"));
  if (!out) {
    dos::con_printf("***\a Can't open temporary font file.\n");
    return -1;
  }
  char block[16384];
  bool failed = false;
  for (;;) {
    std::size_t n = std::fread(block, 1, sizeof block, in.get());
    if (n > 0 && std::fwrite(block, 1, n, out.get()) != n) {
      failed = true;
      break;
    }
    // A short read means the end or an error, and only ferror tells which. A file of exactly 16384
    // bytes takes a second read, which returns 0.
    if (n < sizeof block) {
      failed = std::ferror(in.get()) != 0;
      break;
    }
  }
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too.
  // release() gives up ownership first, so the handle is not closed twice.
  if (std::fclose(out.release()) != 0) failed = true;
  if (failed) {
    // A partial copy must not pass for the whole file.
    dos::remove_file(destination);
    dos::con_printf("***\a Can't write %s.\n", destination.c_str());
    return -1;
  }
  return 0;
}

std::string prefix_current_drive(const std::string& path) {
  return std::string(1, dos::current_drive()) + ":" + path;
}

int list_directory(std::string& buffer, std::size_t size, std::string& resume_after) {
  // The buffer is both input and output, so the pattern is saved before clearing.
  const std::string pattern = buffer;
  buffer.clear();
  dos::FindState state;
  dos::FindEntry entry;
  int count = 0;
  for (bool found = dos::find_first(pattern, 0, state, entry); found;
       found = dos::find_next(state, entry)) {
    // The resume name itself is skipped too. If no entry equals it, nothing is listed and
    // resume_after stays set.
    if (!resume_after.empty()) {
      if (same_name(entry.name, resume_after)) resume_after.clear();
      continue;
    }
    // The 1 is for the '\n', and >= keeps the length below size. With size 14, two five-letter
    // names fill 12; a third would make 18, so the result is -2.
    if (buffer.size() + entry.name.size() + 1 >= size) return -count;
    buffer += entry.name;
    buffer += '\n';
    ++count;
  }
  return count;
}

long directory_listing_size(const std::string& pattern) {
  dos::FindState state;
  dos::FindEntry entry;
  long total = 0;
  for (bool found = dos::find_first(pattern, 0, state, entry); found;
       found = dos::find_next(state, entry)) {
    total += static_cast<long>(entry.name.size()) + 1;
  }
  return total;
}

const char* const kWorkingExtensions[kWorkingNames] = {".$$$", ".$$1", ".$$2", ".$$3", ".$$4",
                                                      ".$$5", ".$$6", ".$$7", ".$$8", ".$$9"};

std::string without_extension(const std::string& path) {
  const std::size_t name = path.find_last_of("\\/:");
  const std::size_t dot = path.find_last_of('.');
  // In "C:\A.B\FONT" the last dot (4) lies before the last separator (6), so the path comes back
  // whole.
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return path;
  return path.substr(0, dot);
}

bool put_in_place(const std::string& working, const std::string& target,
                  const std::string& permissions_of) {
  if (!dos::may_write_file(target)) return false;
  const std::string& from = permissions_of.empty() ? target : permissions_of;
  // Permissions are set before the swap, so the target never appears under its name with the
  // working file's own bits.
  if (dos::file_exists(from)) dos::copy_permissions(from, working);
  return dos::replace_file(working, target) == 0;
}

bool is_dos_name_char(unsigned char c) {
  return c > ' ' && c != 0x7F && std::strchr("\"*+,:;<=>?[]|", c) == nullptr;
}

std::vector<std::string> listed_names(const std::string& listing) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    // Empty lines give no name, and a last name without '\n' still counts: "A\n\nB" gives A and B.
    if (end > start) names.push_back(listing.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

int is_directory(const std::string& path) {
  if (path.empty() || path.find('*') != std::string::npos) return 0;
  if (dos::directory_exists(path)) return 1;
  dos::FindState state;
  dos::FindEntry entry;
  // The attribute is tested as well, because a search that includes directories can also return a
  // plain file.
  if (dos::find_first(path, dos::kAttrDirectory, state, entry) &&
      (entry.attrib & dos::kAttrDirectory) != 0) {
    return 1;
  }
  return 0;
}

long largest_free_memory() { return static_cast<long>(dos::largest_free_block()); }

int32_t disk_free_space(int drive) {
  if (drive < 0 || drive > 26) return 0;
  uint32_t free_bytes = dos::disk_free(drive);
  // Larger values would turn negative in the signed result: 3000000000 free bytes are reported as
  // 2147483647.
  if (free_bytes > 0x7FFFFFFFu) free_bytes = 0x7FFFFFFFu;
  return static_cast<int32_t>(free_bytes);
}

void tone(int frequency, int ticks) {
  // A zero or negative frequency or length makes no sound and never reaches the speaker call.
  if (frequency <= 0 || ticks <= 0) return;
  dos::speaker_tone(frequency, ticks);
}

void error_beep() {
  tone(400, 1);
  dos::con_bell();
}

void alarm_sound() {
  tone(800, 2);
  tone(700, 2);
  tone(800, 2);
}

}  // namespace common
