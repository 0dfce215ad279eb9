// Drives on FAT disk images, the second kind of volume beside host folders: the same
// operations as a folder (lookups without case, listings, streams, rename, delete, new
// folders, free space, stamps, the read-only attribute) on the files of the image. An
// image is checked and its FAT and folders read on first use, under a whole-file fcntl
// lock held until the program ends or starts another program; a damaged image, or one
// another process holds, is refused with a message naming it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/fat/volume.h"
#include "dos/file_stamp.h"
#include "dos/files.h"
#include "dos/host.h"

namespace dos {
namespace image {

// Makes drive `letter` (A-Z) an image drive on `spec` (an image file, "file@N" for
// partition N of a partitioned disk), or a folder drive again when `spec` is "".
void set_drive(int letter, const std::string& spec);
// True when the letter (0 = A) is an image drive.
bool is_image_drive(int letter);
// True when the letter is an image drive whose image cannot be used; an image not used
// yet is tried now (and its refusal printed, as at any first use).
bool is_refused(int letter);

// A DOS path on an image drive, resolved as far as it goes.
struct Place {
  int letter = -1;     // the drive (0 = A)
  bool ok = false;     // mounted, and every folder on the way exists
  bool root = false;   // the path is the drive's root
  size_t dir = 0;      // the folder holding the last component
  std::string name;    // the last component as given
  bool found = false;  // an entry has that name
  bool pending = false;  // a file of that name is being made (not yet on the image)
  fat::Entry entry;
};
// Resolves a DOS path whose drive letter is an image drive's (the current directory is
// always a host folder, so a path without a letter is never on one). False when it is
// not on one.
bool locate(const std::string& dos_path, Place& place);

// The calls below are those of files.h on a place of an image drive, with the same
// answers; the changing ones return 0, or -1 with errno.

// A plain file (or one being made) is at the place.
bool file_exists(const Place& p);
// A folder, or the drive's root, is at the place.
bool directory_exists(const Place& p);
// Length in bytes, -1 when no file is there.
long file_length(const Place& p);
// Both places hold one existing file (or one file being made).
bool same_file(const Place& a, const Place& b);
// True when both places are one name in one folder, whether it exists or not.
bool same_path(const Place& a, const Place& b);
// Deletes a plain file (a file being made never reaches the image).
int remove_file(Place& p);
// Renames within one folder; EEXIST when the new name is another file's, EXDEV between folders.
int rename_file(Place& from, Place& to);
// Puts a complete file in place of another in one entry write (see fat::replace_file).
int replace_file(Place& from, Place& to);
// Makes a folder; EEXIST when the name is taken.
int make_directory(Place& p);
// Nothing stands in the way of writing the place: no folder, no read-only file, a
// writable image (the user is told once when the image is read-only).
bool may_write_file(const Place& p);
// Opens a file as open_file does (exclusive: create_new_file). The content is held in
// memory; it is written to the image (in the engine's commit order) by sync_stream and
// when the stream is closed, but a marked working file only when put in place. nullptr,
// with errno, on failure.
FILE* open_file(Place& p, const host::OpenMode& m, long write_limit);
// Writes out a stream of open_file now: 0, -1 on failure, 1 when it is no image stream.
int sync_stream(FILE* stream);
// The entries of folder `p` whose names match `pattern`, as find_first lists them.
bool list(const Place& folder, const std::string& pattern, uint8_t attrib, std::vector<FindEntry>& out);
// Free bytes of the drive's volume, at most 0x7FFFFFFF; 0 when it cannot be used.
uint32_t disk_free(int letter);
FileStamp file_stamp(const Place& p);

// Marks of delete_on_signal for files on image drives are kFirstMark and above. A file
// being made that is marked is kept from the image, closed, until it is put in place
// (replace_file), removed, or unmarked: a signal can never leave it on the image.
constexpr int kFirstMark = 1000;
// Marks the file being made at `p`; its mark (kFirstMark - 1 when there is no such file).
int mark_working_file(const Place& p);
// The file of the mark is kept: written to the image now if it is closed.
void unmark_working_file(int mark);

// Writes out everything held for every image and lets go of the locks, so that another
// program can use the images; the next use mounts them anew (FAT and folders reread).
void release_all();

}  // namespace image
}  // namespace dos
