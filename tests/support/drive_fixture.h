// Fixtures for tests of code that works on DOS drives: a scratch folder known by its real
// path, with the working directory, DOSDRIVES and PATH put back after each test; and the
// same folder mapped as drive C: and made the current directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "dos/drives.h"
#include "tests/support/test_support.h"

namespace testing_support {

// A scratch folder for each test; the working directory, DOSDRIVES and PATH are saved
// before and put back (and the drive map reloaded) after it.
class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved_cwd_ = cwd ? cwd : "/";
    free(cwd);
    save("DOSDRIVES", saved_drives_, had_drives_);
    save("PATH", saved_path_, had_path_);
    char* real = realpath(scratch_.path().c_str(), nullptr);
    root_ = real ? real : scratch_.path();
    free(real);
  }
  void TearDown() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
    restore("DOSDRIVES", saved_drives_, had_drives_);
    restore("PATH", saved_path_, had_path_);
    dos::reload_drives();
  }

  // The scratch folder's real path, and host paths below it ("WINDOWS/WIN.INI").
  const std::string& root() const { return root_; }
  std::string at(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes a file below the scratch folder, making the folders it needs.
  void put(const std::string& relative, const std::string& bytes) const {
    const std::string host = at(relative);
    make_dirs(host.substr(0, host.rfind('/')));
    write_file(host, bytes);
  }
  std::string get(const std::string& relative) const { return read_file(at(relative)); }
  bool present(const std::string& relative) const { return file_present(at(relative)); }

  // Maps the scratch folder as drive C: (and nothing else) and makes it the current
  // directory.
  void enter_drive_c() {
    setenv("DOSDRIVES", ("C=" + root_).c_str(), 1);
    dos::reload_drives();
    ASSERT_EQ(chdir(root_.c_str()), 0) << root_;
  }
  // Puts the product folder before the rest of PATH, so that programs the code under test
  // starts are the built ones.
  void products_first_on_path() {
    const char* path = getenv("PATH");
    setenv("PATH", (std::string(PRODUCT_DIR) + (path ? std::string(":") + path : "")).c_str(), 1);
  }

 private:
  static void save(const char* name, std::string& value, bool& had) {
    const char* v = getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void restore(const char* name, const std::string& value, bool had) {
    if (had)
      setenv(name, value.c_str(), 1);
    else
      unsetenv(name);
  }

  ScratchDir scratch_;
  std::string root_;
  std::string saved_cwd_, saved_drives_, saved_path_;
  bool had_drives_ = false, had_path_ = false;
};

// The scratch folder mapped as drive C: (and nothing else) and made the current directory.
class DriveCTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    enter_drive_c();
  }
};

}  // namespace testing_support
