// A file rewritten in one step: the new content is written beside its target under the
// first free working name (marked for deletion should a signal end the program), and put
// in the target's place only when complete (on the disk first when it replaces a file,
// see dos::replace_file); left uncommitted, it is removed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

namespace common {

class WorkingFile {
 public:
  // How the making of the working file went.
  enum class Made { made, target_in_way, names_taken, failed };

  // Makes the working file of `target` under the first of the names `stem` + extension,
  // the extensions tried in turn, that nothing has yet (no file of the user's is ever
  // written over), opened in `mode` ("w", "wb", "w+b"...) and marked for deletion on a
  // signal in the same step. Nothing is made when a folder or a read-only file stands
  // under the target's name (dos::may_write_file).
  WorkingFile(std::string target, std::string stem, const char* const* extensions,
              std::size_t count, const char* mode);
  template <std::size_t N>
  WorkingFile(std::string target, std::string stem, const char* const (&extensions)[N],
              const char* mode)
      : WorkingFile(std::move(target), std::move(stem), extensions, N, mode) {}
  // The working names of kWorkingExtensions (.$$$, .$$1 to .$$9) beside the target's stem.
  WorkingFile(std::string target, const char* mode);
  // Removes the working file unless it was committed.
  ~WorkingFile();
  WorkingFile(const WorkingFile&) = delete;
  WorkingFile& operator=(const WorkingFile&) = delete;

  // How the making went; the file is open only when made.
  Made made() const { return made_; }
  explicit operator bool() const { return file_ != nullptr; }
  // The open working file (nullptr when not made, or once finished).
  std::FILE* get() const { return file_; }
  // The name the working file was made under (empty when none was made).
  const std::string& name() const { return name_; }
  const std::string& target() const { return target_; }

  // The file whose permission bits the target takes when put in place (the target's own
  // by default, so a rewritten file keeps who may read and write it).
  void keep_permissions_of(const std::string& path) { permissions_of_ = path; }

  // Ends the writing: puts every byte into the file and closes it. False when any write
  // or the close failed; the working file is then removed.
  bool finish();
  // Finishes and puts the working file in the target's place in one step (the rules of
  // put_in_place). False, with the target as it was and the working file removed, when
  // any step fails.
  bool commit();
  // Closes and removes the working file; the target is left as it was.
  void abandon();

  // "Files <stem><first> to <stem><last> are in the way.\n", when every name was taken.
  void say_names_taken() const;

 private:
  std::string target_;
  std::string stem_;
  const char* const* extensions_;
  std::size_t count_;
  std::string name_;
  std::string permissions_of_;
  std::FILE* file_ = nullptr;
  int mark_ = -1;
  Made made_ = Made::failed;
  bool failed_ = false;
};

}  // namespace common
