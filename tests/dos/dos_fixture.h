// A scratch folder for each test, with the working directory, DOSDRIVES, PATH and the
// layer's test seams put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"

class DosTest : public testing_support::ScratchFolderTest {
 protected:
  void TearDown() override {
    ScratchFolderTest::TearDown();
    dos::set_console_sink(nullptr);
    dos::set_console_error_sink(nullptr);
    dos::set_console_source(nullptr);
    dos::inject_create_failure(0);
    dos::inject_write_failure(-1);
    dos::inject_full_drive(0);
  }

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
  // What find_first and find_next give for `pattern`: "NAME:size", folders as "NAME/:size".
  static std::vector<std::string> found(const std::string& pattern, uint8_t attrib) {
    std::vector<std::string> out;
    dos::FindState state;
    dos::FindEntry e;
    for (bool ok = dos::find_first(pattern, attrib, state, e); ok; ok = dos::find_next(state, e))
      out.push_back(e.name + (e.attrib == dos::kAttrDirectory ? "/" : "") + ":" + std::to_string(e.size));
    return out;
  }
  // The host root shown as a DOS path on Z:, as folders outside every drive are.
  std::string on_z(const std::string& host) const {
    std::string out = "Z:";
    for (char c : host) out += c == '/' ? '\\' : c;
    return out;
  }
};
