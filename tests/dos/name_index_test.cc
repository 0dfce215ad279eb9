// The case-blind name lookup answers from an index of each folder's names: these tests
// change folders in every way a folder changes (through the DOS layer, by plain system
// calls as another process would, by a child program, by putting another folder in its
// place) and check that every answer agrees with a fresh listing of the folder.

#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dos/folder_index.h"
#include "dos/host.h"
#include "dos/name_index.h"
#include "dos/process.h"
#include "tests/dos/dos_fixture.h"

namespace {

// The entry a lookup must find, from a listing made now: the name itself when it is
// there, else the first name in name order equal to it without case.
std::string listed_answer(const std::string& folder, const std::string& name) {
  const std::vector<std::string> names = dos::host::folder_names(folder);
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  for (const std::string& n : names)
    if (dos::host::same_name(n, name)) return n;
  return "";
}

// The first of `names` in name order equal to `name` without case.
std::string reference_answer(std::vector<std::string> names, const std::string& name) {
  std::sort(names.begin(), names.end(), dos::host::name_less);
  for (const std::string& n : names)
    if (dos::host::same_name(n, name)) return n;
  return "";
}

TEST(NameIndex, FindsTheFirstSpellingInNameOrderThroughAddsAndRemoves) {
  const std::vector<std::string> queries = {"readme.txt", "README.TXT", "ReadMe.Txt", "a", "A",
                                            "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", "b.", "zz"};
  struct Step {
    bool add;
    const char* name;
  } steps[] = {
      {true, "README.TXT"}, {true, "readme.txt"}, {true, "ReadMe.txt"}, {true, "a"},
      {true, "\xc3\xa9t\xc3\xa9"}, {true, "README.TXT"},  // already there
      {false, "README.TXT"}, {true, "A"}, {false, "a"}, {false, "nothing"},
      {false, "readme.txt"}, {false, "ReadMe.txt"}, {true, "b."}, {false, "A"},
  };
  dos::NameIndex index;
  std::vector<std::string> names;
  for (const Step& s : steps) {
    if (s.add) {
      dos::index_add(index, s.name);
      if (std::find(names.begin(), names.end(), s.name) == names.end()) names.push_back(s.name);
    } else {
      dos::index_remove(index, s.name);
      names.erase(std::remove(names.begin(), names.end(), s.name), names.end());
    }
    EXPECT_EQ(dos::index_size(index), names.size()) << (s.add ? "add " : "remove ") << s.name;
    for (const std::string& q : queries)
      EXPECT_EQ(dos::index_find(index, q), reference_answer(names, q))
          << "after " << (s.add ? "add " : "remove ") << s.name << ", looking up " << q;
  }
}

class FolderIndexTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    dos::host::forget_folder_indexes();
    folder_ = at("F");
    testing_support::make_dirs(folder_);
  }
  void TearDown() override {
    dos::host::forget_folder_indexes();
    DosTest::TearDown();
  }

  void touch(const std::string& name) {
    int fd = open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
  }
  // Looks up in the folder until a lookup needs no listing: the folder has its index.
  // False when that does not come within a few hundred lookups.
  bool indexed_after_lookups() {
    for (int i = 0; i < 300; ++i) {
      const unsigned long before = dos::host::folder_listings();
      dos::host::find_entry(folder_, "not.here");
      if (dos::host::folder_listings() == before) return true;
    }
    return false;
  }
  // Every query answered as a fresh listing answers it.
  void expect_agreement(const std::string& after) {
    for (const char* q : {"font.usp", "FONT.USP", "Font.Usp", "other.pfm", "OTHER.PFM",
                                 "new.fon", "NEW.FON", "sub", "SUB", "gone"}) {
      EXPECT_EQ(dos::host::find_entry(folder_, q), listed_answer(folder_, q))
          << "after " << after << ", looking up " << q;
    }
    EXPECT_EQ(dos::host::indexed_folder_names(folder_), dos::host::folder_names(folder_)) << "after " << after;
  }

  std::string folder_;
};

TEST_F(FolderIndexTest, EveryAnswerAgreesWithAFreshListing) {
  enter_drive_c();
  const std::string dos_folder = "C:\\F\\";
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"nothing", [] {}},
      {"create through the layer",
       [&] { fclose(dos::open_file(dos_folder + "FONT.USP", "wb")); }},
      {"create in another case by a system call", [&] { touch("font.usp"); }},
      {"rename through the layer",
       [&] { ASSERT_EQ(dos::rename_file(dos_folder + "font.usp", dos_folder + "OTHER.PFM"), 0); }},
      {"case-only rename through the layer",
       [&] { ASSERT_EQ(dos::rename_file(dos_folder + "OTHER.PFM", dos_folder + "other.pfm"), 0); }},
      {"case-only rename by a system call",
       [&] { ASSERT_EQ(rename((folder_ + "/FONT.USP").c_str(), (folder_ + "/Font.Usp").c_str()), 0); }},
      {"delete through the layer", [&] { ASSERT_EQ(dos::remove_file(dos_folder + "FONT.USP"), 0); }},
      {"file made by a child program",
       [&] { ASSERT_EQ(dos::run_command("touch " + folder_ + "/NEW.FON"), 0); }},
      {"file removed by a child program",
       [&] { ASSERT_EQ(dos::run_command("rm " + folder_ + "/NEW.FON"), 0); }},
      {"file added by a system call", [&] { touch("new.FON"); }},
      {"file removed by a system call", [&] { ASSERT_EQ(unlink((folder_ + "/other.pfm").c_str()), 0); }},
      {"folder made inside", [&] { ASSERT_EQ(mkdir((folder_ + "/Sub").c_str(), 0755), 0); }},
      {"folder replaced",
       [&] {
         ASSERT_EQ(rename(folder_.c_str(), at("OLD").c_str()), 0);
         testing_support::make_dirs(folder_);
         touch("FONT.usp");
         touch("SUB");
       }},
      {"parent replaced",
       [&] {
         ASSERT_EQ(rename(root().c_str(), (root() + ".moved").c_str()), 0);
         testing_support::make_dirs(folder_);
         touch("other.PFM");
         ASSERT_EQ(rename((root() + ".moved").c_str(), at("MOVED").c_str()), 0);
       }},
  };
  for (const Step& s : steps) {
    expect_agreement(std::string("(before) ") + s.what);
    s.change();
    expect_agreement(s.what);
    expect_agreement(std::string("(again) ") + s.what);
  }
}

TEST_F(FolderIndexTest, ALookupAfterTheFirstNeedsNoListing) {
  for (int i = 0; i < 50; ++i) touch("FONT" + std::to_string(i) + ".USP");
  ASSERT_TRUE(indexed_after_lookups());
  const unsigned long listings = dos::host::folder_listings();
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(dos::host::find_entry(folder_, "font" + std::to_string(i) + ".usp"),
              "FONT" + std::to_string(i) + ".USP");
  touch("font50.usp");
  EXPECT_EQ(dos::host::find_entry(folder_, "FONT50.USP"), "font50.usp");
  EXPECT_EQ(dos::host::find_entry(folder_, "nothing.usp"), "");
  EXPECT_EQ(dos::host::folder_listings(), listings);
}

// A folder last changed well before a lookup keeps that lookup's listing until it
// changes again: a change by a plain system call, a child program or the layer is seen at
// the next lookup, and each answer agrees with a fresh listing.
TEST_F(FolderIndexTest, AListingOfAQuietFolderIsKeptUntilTheFolderChanges) {
  enter_drive_c();
  const struct timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"file added by a system call", [&] { touch("font.usp"); }},
      {"file made by a child program", [&] { ASSERT_EQ(dos::run_command("touch " + folder_ + "/NEW.FON"), 0); }},
      {"case-only rename by a system call",
       [&] { ASSERT_EQ(rename((folder_ + "/font.usp").c_str(), (folder_ + "/Font.Usp").c_str()), 0); }},
      {"delete through the layer", [&] { ASSERT_EQ(dos::remove_file("C:\\F\\NEW.FON"), 0); }},
      {"file removed by a system call", [&] { ASSERT_EQ(unlink((folder_ + "/Font.Usp").c_str()), 0); }},
  };
  touch("OTHER.PFM");
  for (const Step& s : steps) {
    ASSERT_EQ(utimensat(AT_FDCWD, folder_.c_str(), an_hour_ago, 0), 0);
    EXPECT_EQ(dos::host::find_entry(folder_, "other.pfm"), "OTHER.PFM") << s.what;
    const unsigned long listings = dos::host::folder_listings();
    expect_agreement(std::string("(kept) before ") + s.what);
    EXPECT_EQ(dos::host::folder_listings(), listings) << s.what;
    s.change();
    expect_agreement(s.what);
  }
}

// In a batch a folder is checked against the disk once; the layer's own creates, renames
// and deletes and a child program's files are seen at once all the same, and a change
// made by a plain system call in the meantime is seen once the batch is over.
TEST_F(FolderIndexTest, ABatchSeesTheLayersOwnChangesAndChildProgramsAtOnce) {
  enter_drive_c();
  touch("A.USP");
  ASSERT_TRUE(indexed_after_lookups());
  const std::string dos_folder = "C:\\F\\";
  int mark = -1;
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"create through the layer", [&] { fclose(dos::open_file(dos_folder + "FONT.USP", "wb")); }},
      {"case-only rename through the layer",
       [&] { ASSERT_EQ(dos::rename_file(dos_folder + "FONT.USP", dos_folder + "font.usp"), 0); }},
      {"rename through the layer",
       [&] { ASSERT_EQ(dos::rename_file(dos_folder + "font.usp", dos_folder + "OTHER.PFM"), 0); }},
      {"working file made", [&] { fclose(dos::create_new_marked_file(dos_folder + "new.$$$", "wb", mark)); }},
      {"working file put in place",
       [&] { ASSERT_EQ(dos::replace_file(dos_folder + "NEW.$$$", dos_folder + "new.fon"), 0); }},
      {"replaced in place", [&] {
         fclose(dos::open_file(dos_folder + "B.$$$", "wb"));
         ASSERT_EQ(dos::replace_file(dos_folder + "b.$$$", dos_folder + "NEW.FON"), 0);
       }},
      {"delete through the layer", [&] { ASSERT_EQ(dos::remove_file(dos_folder + "other.pfm"), 0); }},
      {"folder made through the layer", [&] { ASSERT_EQ(dos::make_directory(dos_folder + "Sub"), 0); }},
      {"file made by a child program", [&] { ASSERT_EQ(dos::run_command("touch " + folder_ + "/Font.Usp"), 0); }},
      {"file removed by a child program", [&] { ASSERT_EQ(dos::run_command("rm " + folder_ + "/A.USP"), 0); }},
  };
  {
    const dos::LookupBatch batch;
    for (const Step& s : steps) {
      s.change();
      expect_agreement(s.what);
    }
    dos::unmark_on_signal(mark);
    touch("gone");
    // A question to the user lets the world in: what changed meanwhile is seen after it.
    std::FILE* answer = fmemopen(const_cast<char*>("y\n"), 2, "r");
    ASSERT_NE(answer, nullptr);
    dos::set_console_source(answer);
    std::string line;
    EXPECT_TRUE(dos::read_line(line, 10));
    dos::set_console_source(nullptr);
    fclose(answer);
    expect_agreement("a file added by a system call, then a question to the user");
    touch("later");
  }
  expect_agreement("a file added by a system call in the batch");
  EXPECT_EQ(dos::host::find_entry(folder_, "LATER"), "later");
}

TEST_F(FolderIndexTest, AChildMadeByForkKeepsTheParentsIndexCurrent) {
  touch("A.USP");
  ASSERT_TRUE(indexed_after_lookups());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child's lookups must not take the notices meant for the parent.
    touch("B.USP");
    _exit(dos::host::find_entry(folder_, "b.usp") == "B.USP" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  touch("C.USP");
  EXPECT_EQ(dos::host::find_entry(folder_, "c.usp"), "C.USP");
  EXPECT_EQ(dos::host::find_entry(folder_, "b.usp"), "B.USP");
}

}  // namespace
