// A scratch folder for each test, with the working directory, DOSDRIVES, PATH and the
// layer's test seams put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/support/test_support.h"

class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved_cwd_ = cwd ? cwd : "/";
    free(cwd);
    save("DOSDRIVES", saved_drives_, had_drives_);
    save("PATH", saved_path_, had_path_);
    char* real = realpath(scratch_.path().c_str(), nullptr);
    root_ = real;
    free(real);
  }
  void TearDown() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
    restore("DOSDRIVES", saved_drives_, had_drives_);
    restore("PATH", saved_path_, had_path_);
    dos::reload_drives();
    dos::set_console_sink(nullptr);
    dos::set_console_error_sink(nullptr);
    dos::set_console_source(nullptr);
    dos::inject_create_failure(0);
    dos::inject_write_failure(-1);
  }

  // The scratch folder's real path, and paths below it.
  const std::string& root() const { return root_; }
  std::string at(const std::string& relative) const { return root_ + "/" + relative; }

  void map_drives(const std::string& spec) {
    setenv("DOSDRIVES", spec.c_str(), 1);
    dos::reload_drives();
  }
  void unmap_drives() {
    unsetenv("DOSDRIVES");
    dos::reload_drives();
  }
  void enter(const std::string& relative) {
    testing_support::make_dirs(at(relative));
    ASSERT_EQ(chdir(at(relative).c_str()), 0) << relative;
  }
  // The host root shown as a DOS path on Z:, as folders outside every drive are.
  std::string on_z(const std::string& host) const {
    std::string out = "Z:";
    for (char c : host) out += c == '/' ? '\\' : c;
    return out;
  }

 private:
  static void save(const char* name, std::string& value, bool& had) {
    const char* v = getenv(name);
    had = v != nullptr;
    value = v ? v : "";
  }
  static void restore(const char* name, const std::string& value, bool had) {
    if (had) setenv(name, value.c_str(), 1);
    else unsetenv(name);
  }

  testing_support::ScratchDir scratch_;
  std::string root_;
  std::string saved_cwd_, saved_drives_, saved_path_;
  bool had_drives_ = false, had_path_ = false;
};
