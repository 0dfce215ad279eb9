// Files of the DOS file system: existence, length, delete, rename, create, the DOS C
// run-time's fopen with text and binary streams as ordinary FILE*, directory search
// with DOS wildcards, and free disk space. Paths are DOS paths (see drives.h). A file,
// folder or new name made here is spelt in upper case, as DOS makes names; an existing
// one keeps its spelling.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace dos {

// True when the path names a plain file. A name ending in .EXE or .COM also matches an
// executable host file without the extension (KORMAT.EXE finds kormat).
bool file_exists(const std::string& path);
// True when the path names a directory (a drive root included).
bool directory_exists(const std::string& path);
// True when both paths name one existing file (whatever their spelling, links included).
bool same_file(const std::string& a, const std::string& b);
// True when both paths name one place, whether a file is there or not: the question of
// whether writing one would overwrite the other.
bool same_path(const std::string& a, const std::string& b);
// Length in bytes, or -1 when the file does not exist.
long file_length(const std::string& path);
// Length in bytes of the file an open stream reads, its position unchanged; -1 when it
// cannot be told.
long stream_length(FILE* stream);
// True when the stream's last operation was a write (its buffer may hold output that a
// position taken now would not account for as a reader expects).
bool stream_writing(FILE* stream);
// Deletes a plain file. 0, or -1 when it does not exist or cannot be deleted.
int remove_file(const std::string& path);
// Renames a file; as in DOS it fails (-1) when the new name exists. 0 on success.
int rename_file(const std::string& old_path, const std::string& new_path);
// Puts a file in place of another in one step: at every instant the new name holds
// either the old file or the new one. A target that exists in another case keeps its
// spelling. A file that replaces another is forced onto the disk first, together with
// every file this program put in place under a new name before, so that even a crash
// leaves the old file or the whole new one; a file under a new name reaches the disk
// later. 0, or -1 (nothing changed).
int replace_file(const std::string& from_path, const std::string& to_path);
// Creates a directory. 0, or -1.
int make_directory(const std::string& path);

// The program comes back to the same folders again and again (ZUL does): a folder changed
// just now gets its watched index at the first lookup that lists it, not the second.
void index_folders_at_once();

// A batch of lookups, for the duration of the object: one step of the program's work (a
// font's installation, say). The names of a folder are checked against the disk once in
// the batch, at its first lookup there, and follow this program's own creates, renames
// and deletes after that; a child program run through run_command has them checked anew.
// A change that another process makes in the meantime may be seen only after the batch.
struct LookupBatch {
  LookupBatch();
  ~LookupBatch();
  LookupBatch(const LookupBatch&) = delete;
  LookupBatch& operator=(const LookupBatch&) = delete;
};

// Opens a file as the DOS C run-time's fopen does. Mode: "r", "w" or "a", optionally
// "+", and "b" (binary: bytes untouched) or "t"/nothing (text: "\n" written as CR LF,
// CR LF read as "\n", a lone CR kept, Ctrl-Z ends a read). Creating a file whose name
// exists in another case reuses that file. As in DOS, a name with a wildcard, one of
// " < > | or a control character is never created (nor made by rename or
// make_directory). Returns nullptr on failure.
FILE* open_file(const std::string& path, const char* mode);

// Creates a file that does not exist yet and opens it as open_file does; mode "w" or
// "w+", text or binary. nullptr, with errno EEXIST, when anything already has the name
// (a file or folder, in any case of spelling), so nobody's file is ever truncated.
FILE* create_new_file(const std::string& path, const char* mode);

// True when nothing stands in the way of writing a file of this name: the name is free,
// or it names a plain file the user may write. A folder is in the way, and so is a
// read-only file: one the user's permissions do not let him write, or one without any
// write permission bit (read-only for root too, like DOS's read-only attribute).
bool may_write_file(const std::string& path);

// Working files to be deleted should SIGINT, SIGTERM, SIGHUP or SIGPIPE end the program.
// The handler (ending_signals.h) is in place while a file is marked, or for the whole run
// once the program holds it; on a signal it deletes the marked files, then the signal
// gets what it did before (an earlier handler runs; a signal set to be ignored stays
// ignored). Marks the file; returns the mark for unmark_on_signal, -1 when it cannot.
int delete_on_signal(const std::string& path);
// The marked file is no longer deleted on a signal (it was put in place, or removed).
// Once no file is marked, the signals get back what they did before the first mark
// (unless the program holds the handler).
void unmark_on_signal(int mark);
// Deletes every marked file now and clears the marks: a program that ends itself in the
// middle of its work leaves no working file behind either.
void delete_marked_files();

// create_new_file and delete_on_signal in one step: the ending signals wait while the
// file is made and marked, so no signal can come between and leave it behind. `mark` is
// the mark for unmark_on_signal (-1 when the file was not made or could not be marked).
FILE* create_new_marked_file(const std::string& path, const char* mode, int& mark);

// Gives the file `to` the permission bits of the file `from` (a rewritten file keeps
// who may read and write it). 0, or -1.
int copy_permissions(const std::string& from, const std::string& to);

// Clears a mark of delete_on_signal when it goes out of scope, wherever the scope is left.
struct SignalMarkGuard {
  int mark;
  ~SignalMarkGuard() { unmark_on_signal(mark); }
};

// Flushes a stream opened by open_file and forces its bytes onto the disk. 0, or -1.
int sync_file(FILE* stream);
// Puts what was written to a stream opened by open_file into its file, where another
// process reads it and where it stays should the program be stopped, without waiting for
// the disk. 0, or -1.
int flush_file(FILE* stream);

// One result of a directory search.
struct FindEntry {
  std::string name;    // file name as stored on the host
  uint32_t size = 0;   // length in bytes
  uint8_t attrib = 0;  // kAttrDirectory for a directory, else 0
};
constexpr uint8_t kAttrDirectory = 0x10;

// State of a find-first / find-next search.
struct FindState {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

// Find-first: the pattern is a DOS path whose last component may hold wildcards.
// attrib 0 finds plain files only; kAttrDirectory also finds directories (with "." and
// ".." outside a drive's root, as DOS lists them; their size is 0). Host names that
// begin with a dot are hidden files and never found. Results come in name order,
// without regard to case. False when nothing matches.
bool find_first(const std::string& pattern, uint8_t attrib, FindState& state, FindEntry& found);
// find_first of the names that `keep` accepts only (nullptr: every name); no status of
// the others is asked for.
bool find_first_of(const std::string& pattern, uint8_t attrib, bool (*keep)(const std::string& name),
                   FindState& state, FindEntry& found);
// Find-next: the following result, false after the last.
bool find_next(FindState& state, FindEntry& found);

// DOS wildcard match of one file name, without regard to case: `*` matches the rest of
// the name part or of the extension part, `?` one character or nothing at the end of a
// part. "*.*" matches every name, "*" only names without an extension. A host name with
// several dots has its extension after the last one.
bool wildcard_match(const std::string& pattern, const std::string& name);

// Free bytes on a drive (1 = A, 2 = B, ..., 0 = the current drive), at most 0x7FFFFFFF
// so that signed 32-bit arithmetic holds; 0 when the drive does not exist.
uint32_t disk_free(int drive);

// Test seams. The nth create (open_file for "w" or "a") from now on fails; 0 turns it off.
void inject_create_failure(int nth);
// Streams opened from now on fail a write once `bytes` bytes went through one stream;
// -1 turns it off.
void inject_write_failure(long bytes);
// Files opened for writing from now on on drive `letter` (either case) fail their first
// write, as on a full disk, and disk_free reports no room on it; creating them still
// succeeds. 0 turns it off.
void inject_full_drive(char letter);

}  // namespace dos
