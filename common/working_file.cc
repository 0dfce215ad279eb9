#include "common/working_file.h"

#include <cerrno>
#include <utility>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/files.h"

namespace common {

namespace {

// Creates the first of the names `stem` + extension, the extensions tried in turn, that
// nothing has yet, marked for deletion on a signal in one step with its making; `chosen`
// is the name made. nullptr when none was made, errno EEXIST when every name was taken.
std::FILE* create_first_free(const std::string& stem, const char* const* extensions,
                             std::size_t count, const char* mode, std::string& chosen,
                             int& mark) {
  mark = -1;
  errno = EEXIST;
  for (std::size_t i = 0; i < count; ++i) {
    chosen = stem + extensions[i];
    std::FILE* f = dos::create_new_marked_file(chosen, mode, mark);
    if (f || errno != EEXIST) return f;
  }
  return nullptr;
}

}  // namespace

WorkingFile::WorkingFile(std::string target, std::string stem, const char* const* extensions,
                         std::size_t count, const char* mode)
    : target_(std::move(target)), stem_(std::move(stem)), extensions_(extensions), count_(count) {
  if (!dos::may_write_file(target_)) {
    made_ = Made::target_in_way;
    return;
  }
  std::string chosen;
  file_ = create_first_free(stem_, extensions_, count_, mode, chosen, mark_);
  if (!file_) {
    made_ = errno == EEXIST ? Made::names_taken : Made::failed;
    return;
  }
  name_ = chosen;
  made_ = Made::made;
}

WorkingFile::WorkingFile(std::string target, const char* mode)
    : WorkingFile(target, without_extension(target), kWorkingExtensions, kWorkingNames, mode) {}

WorkingFile::~WorkingFile() { abandon(); }

bool WorkingFile::finish() {
  if (!file_) return !failed_ && !name_.empty();
  bool ok = !std::ferror(file_) && dos::flush_file(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) {
    failed_ = true;
    abandon();
  }
  return ok;
}

bool WorkingFile::commit() {
  if (!finish()) return false;
  if (!put_in_place(name_, target_, permissions_of_)) {
    abandon();
    return false;
  }
  // The working file is the target now: nothing is left to remove.
  name_.clear();
  dos::unmark_on_signal(mark_);
  mark_ = -1;
  return true;
}

void WorkingFile::abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!name_.empty()) {
    // Removed before its mark goes, so a signal in between still finds it marked.
    dos::remove_file(name_);
    name_.clear();
  }
  dos::unmark_on_signal(mark_);
  mark_ = -1;
}

void WorkingFile::say_names_taken() const {
  dos::con_printf("Files %s%s to %s%s are in the way.\n", stem_.c_str(), extensions_[0],
                  stem_.c_str(), extensions_[count_ - 1]);
}

}  // namespace common
