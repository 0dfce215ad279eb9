#include "common/working_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dos/files.h"
#include "tests/support/console_capture.h"
#include "tests/support/drive_fixture.h"

namespace {

using DriveC = testing_support::DriveCTest;

const char* const kOwnSet[] = {".$$p", ".$$q", ".$$r", ".$$s"};

// What is done with the working file once it is made (or its making was refused).
enum class Then {
  commit,            // written, then committed
  abandon,           // written, then abandoned
  drop,              // written, then left to go out of scope
  write_fails,       // the disk refuses the writing: commit must fail
  target_turns_ro,   // the target is made read-only between the making and the commit
  signal,            // a SIGTERM ends the program while the file is written
};

struct File {
  std::string name;
  std::string bytes;
  unsigned mode;  // 0: a folder
};

struct Case {
  const char* title;
  std::vector<File> before;
  const char* stem;            // nullptr: the target's own stem and the .$$$ to .$$9 set
  const char* permissions_of;  // nullptr: the target's own bits
  Then then;
  common::WorkingFile::Made made;
  const char* working;  // the name the working file is made under ("" when none)
  bool committed;
  const char* console;
  std::vector<File> after;  // every entry of the folder afterwards, in name order
};

const char* const kTarget = "C:\\OUT.PFM";

// Every entry of the folder: name, bytes and permission bits (a folder as mode 0).
std::vector<File> folder_entries(const std::string& root) {
  std::vector<std::string> names;
  if (DIR* d = opendir(root.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  std::vector<File> entries;
  for (const std::string& n : names) {
    struct stat st;
    const std::string host = root + "/" + n;
    if (stat(host.c_str(), &st) != 0) continue;
    const bool folder = S_ISDIR(st.st_mode);
    entries.push_back({n, folder ? "" : testing_support::read_file(host),
                       folder ? 0u : static_cast<unsigned>(st.st_mode & 0777)});
  }
  return entries;
}

std::string describe(const std::vector<File>& files) {
  std::string text;
  for (const File& f : files) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", f.mode);
    text += f.name + " [" + mode + "] " + f.bytes + "\n";
  }
  return text;
}

// Makes the working file as the case asks and does with it what the case says; true
// when it was committed.
bool run_case(const Case& c, common::WorkingFile& file, const std::string& root) {
  if (!file) return false;
  const bool wrote = std::fputs("fresh content", file.get()) >= 0;
  switch (c.then) {
    case Then::commit:
      return wrote && file.commit();
    case Then::abandon:
      file.abandon();
      return false;
    case Then::drop:
      return false;
    case Then::write_fails:
      return file.commit();
    case Then::target_turns_ro:
      chmod((root + "/OUT.PFM").c_str(), 0444);
      return file.commit();
    case Then::signal:
      break;
  }
  return false;
}

std::unique_ptr<common::WorkingFile> make(const Case& c) {
  if (!c.stem) return std::make_unique<common::WorkingFile>(kTarget, "wb");
  return std::make_unique<common::WorkingFile>(kTarget, c.stem, kOwnSet, "wb");
}

// The signal case runs in a child that a SIGTERM ends while the working file is open.
void run_in_child_until_signal(const Case& c) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    signal(SIGTERM, SIG_DFL);
    auto file = make(c);
    if (!*file || std::fputs("partial", file->get()) < 0 || std::fflush(file->get()) != 0)
      _exit(124);
    if (write(ready[1], "r", 1) != 1) _exit(123);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

const std::vector<File> kTenTaken = {
    {"OUT.$$$", "u0", 0644}, {"OUT.$$1", "u1", 0644}, {"OUT.$$2", "u2", 0644},
    {"OUT.$$3", "u3", 0644}, {"OUT.$$4", "u4", 0644}, {"OUT.$$5", "u5", 0644},
    {"OUT.$$6", "u6", 0644}, {"OUT.$$7", "u7", 0644}, {"OUT.$$8", "u8", 0644},
    {"OUT.$$9", "u9", 0644}};

std::vector<File> with(std::vector<File> files, const std::vector<File>& more) {
  files.insert(files.end(), more.begin(), more.end());
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.name < b.name; });
  return files;
}

using Made = common::WorkingFile::Made;

TEST_F(DriveC, WorkingFileRules) {
  umask(022);
  const Case cases[] = {
      {"a new target is made with the default bits", {}, nullptr, nullptr, Then::commit,
       Made::made, "C:\\OUT.$$$", true, "", {{"OUT.PFM", "fresh content", 0644}}},
      {"a rewritten target keeps its bits", {{"OUT.PFM", "old", 0600}}, nullptr, nullptr,
       Then::commit, Made::made, "C:\\OUT.$$$", true, "", {{"OUT.PFM", "fresh content", 0600}}},
      {"the bits can come from another file",
       {{"OUT.PFM", "old", 0644}, {"SOURCE.INI", "s", 0640}}, nullptr, "C:\\SOURCE.INI",
       Then::commit, Made::made, "C:\\OUT.$$$", true, "",
       {{"OUT.PFM", "fresh content", 0640}, {"SOURCE.INI", "s", 0640}}},
      {"abandoned, nothing is left and the target stays", {{"OUT.PFM", "old", 0644}}, nullptr,
       nullptr, Then::abandon, Made::made, "C:\\OUT.$$$", false, "", {{"OUT.PFM", "old", 0644}}},
      {"out of scope uncommitted, the working file goes", {}, nullptr, nullptr, Then::drop,
       Made::made, "C:\\OUT.$$$", false, "", {}},
      {"a failed write keeps the target", {{"OUT.PFM", "old", 0644}}, nullptr, nullptr,
       Then::write_fails, Made::made, "C:\\OUT.$$$", false, "", {{"OUT.PFM", "old", 0644}}},
      {"a target turned read-only meanwhile is left alone", {{"OUT.PFM", "old", 0644}}, nullptr,
       nullptr, Then::target_turns_ro, Made::made, "C:\\OUT.$$$", false, "",
       {{"OUT.PFM", "old", 0444}}},
      {"a read-only target is refused before anything is made", {{"OUT.PFM", "old", 0444}},
       nullptr, nullptr, Then::commit, Made::target_in_way, "", false, "",
       {{"OUT.PFM", "old", 0444}}},
      {"a folder under the target's name is refused", {{"OUT.PFM", "", 0}}, nullptr, nullptr,
       Then::commit, Made::target_in_way, "", false, "", {{"OUT.PFM", "", 0}}},
      {"names the user has are passed over",
       {{"OUT.$$$", "mine", 0600}, {"OUT.$$1", "mine too", 0644}}, nullptr, nullptr,
       Then::commit, Made::made, "C:\\OUT.$$2", true, "",
       {{"OUT.$$$", "mine", 0600}, {"OUT.$$1", "mine too", 0644},
        {"OUT.PFM", "fresh content", 0644}}},
      {"every name taken: nothing made, nothing touched", kTenTaken, nullptr, nullptr,
       Then::commit, Made::names_taken, "", false,
       "Files C:\\OUT.$$$ to C:\\OUT.$$9 are in the way.\n", kTenTaken},
      {"an own set of names beside an own stem", {{"OUT.$$p", "mine", 0644}}, "C:\\OUT",
       nullptr, Then::commit, Made::made, "C:\\OUT.$$q", true, "",
       {{"OUT.$$p", "mine", 0644}, {"OUT.PFM", "fresh content", 0644}}},
      {"an own set taken whole",
       {{"W.$$p", "p", 0644}, {"W.$$q", "q", 0644}, {"W.$$r", "r", 0644}, {"W.$$s", "s", 0644}},
       "C:\\W", nullptr, Then::commit, Made::names_taken, "", false,
       "Files C:\\W.$$p to C:\\W.$$s are in the way.\n",
       {{"W.$$p", "p", 0644}, {"W.$$q", "q", 0644}, {"W.$$r", "r", 0644}, {"W.$$s", "s", 0644}}},
      {"a signal removes the working file and keeps the target", {{"OUT.PFM", "old", 0644}},
       nullptr, nullptr, Then::signal, Made::made, "", false, "", {{"OUT.PFM", "old", 0644}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    for (const File& f : folder_entries(root())) {
      const std::string host = at(f.name);
      if (f.mode == 0) {
        rmdir(host.c_str());
      } else {
        chmod(host.c_str(), 0644);
        unlink(host.c_str());
      }
    }
    for (const File& f : c.before) {
      if (f.mode == 0) {
        testing_support::make_dirs(at(f.name));
        continue;
      }
      put(f.name, f.bytes);
      chmod(at(f.name).c_str(), f.mode);
    }
    testing_support::ConsoleCapture console;
    bool committed = false;
    if (c.then == Then::signal) {
      run_in_child_until_signal(c);
    } else {
      if (c.then == Then::write_fails) dos::inject_write_failure(4);
      auto file = make(c);
      dos::inject_write_failure(-1);
      if (c.permissions_of) file->keep_permissions_of(c.permissions_of);
      EXPECT_EQ(file->made(), c.made);
      EXPECT_EQ(file->name(), c.working);
      if (file->made() == Made::names_taken) file->say_names_taken();
      committed = run_case(c, *file, root());
      if (c.then == Then::drop) {
        EXPECT_TRUE(present(std::string(c.working).substr(3)));
      }
    }
    EXPECT_EQ(committed, c.committed);
    EXPECT_EQ(console.text(), c.console);
    EXPECT_EQ(describe(folder_entries(root())), describe(with({}, c.after)));
  }
}

// A file committed once cannot be taken back: abandoning it afterwards, or its going out of
// scope, leaves the target in place.
TEST_F(DriveC, CommittedWorkingFileStaysWhenAbandonedAfterwards) {
  {
    common::WorkingFile file(kTarget, "wb");
    ASSERT_TRUE(file);
    ASSERT_GE(std::fputs("kept", file.get()), 0);
    ASSERT_TRUE(file.commit());
    file.abandon();
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(get("OUT.PFM"), "kept");
  EXPECT_FALSE(present("OUT.$$$"));
}

// finish() reports a write the disk refused and removes the working file, and the commit
// after it fails too, leaving the target as it was.
TEST_F(DriveC, FinishReportsARefusedWrite) {
  put("OUT.PFM", "old");
  dos::inject_write_failure(2);
  common::WorkingFile file(kTarget, "wb");
  dos::inject_write_failure(-1);
  ASSERT_TRUE(file);
  std::fputs("longer than two bytes", file.get());
  EXPECT_FALSE(file.finish());
  EXPECT_FALSE(present("OUT.$$$"));
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(get("OUT.PFM"), "old");
}

}  // namespace
