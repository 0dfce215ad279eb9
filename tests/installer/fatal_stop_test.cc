/*
 * Checks the installer's log file and its abnormal end on a scratch drive C. Log text written with
 * a bare line feed must reach the disk with CR LF, and a fatal stop must flush the log, delete the
 * marked working files and exit with the given status. The stops run in gtest death-test children,
 * so the parent process survives to inspect the files the child left.
 */
#include "installer/fatal_stop.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/drives.h"
#include "dos/files.h"
#include "installer/log_file.h"
#include "tests/support/drive_fixture.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::write_file;

class LogFile : public testing_support::DriveCTest {
 protected:
  // The log is closed before the base class teardown, so an ASSERT that ends a test early cannot
  // carry an open stream into the next one.
  void TearDown() override {
    installer::close_log_file();
    DriveCTest::TearDown();
  }
};

TEST_F(LogFile, OpenTruncatesAndWritesDosText) {
  write_file(at("ZUL.LOG"), "an older run\r\nwith two lines\r\n");
  ASSERT_TRUE(installer::open_log_file());
  ASSERT_NE(installer::log_file(), nullptr);
  std::fputs("Fonts\n", installer::log_file());
  installer::close_log_file();
  EXPECT_EQ(installer::log_file(), nullptr);
  // The file of the older run is reused whatever the case of its name.
  EXPECT_EQ(read_file(at("ZUL.LOG")) + read_file(at("zul.log")), "Fonts\r\n");
  installer::close_log_file();  // closing twice does nothing
}

TEST_F(LogFile, OpenFailsWhereNoFileCanBeMade) {
  // A directory already bearing the log's name keeps a file of that name from being opened.
  testing_support::make_dirs(at("zul.log"));
  EXPECT_FALSE(installer::open_log_file());
  EXPECT_EQ(installer::log_file(), nullptr);
}

TEST_F(LogFile, FatalStopClosesTheLogAndEndsWithTheStatus) {
  const struct {
    int status;
  } cases[] = {{0}, {1}, {53}};
  for (const auto& c : cases) {
    // Status 99 is not in the table, so a log that fails to open in the child cannot pass for a
    // correct exit.
    EXPECT_EXIT(
        {
          if (!installer::open_log_file()) std::_Exit(99);
          std::fputs("last words\n", installer::log_file());  // still in the stream's buffer
          installer::fatal_stop(c.status);
        },
        ::testing::ExitedWithCode(c.status), "");
    EXPECT_EQ(read_file(at("ZUL.LOG")), "last words\r\n") << c.status;
  }
}

// The working files in the making are deleted; a file whose mark was cleared (put in
// place) and an unmarked one stay.
TEST_F(LogFile, FatalStopDeletesTheMarkedWorkingFiles) {
  for (const char* name : {"temp$$$$.anp", "TR100RPN.FNT", "KEPT.PFM", "OTHER.USP"})
    write_file(at(name), name);
  EXPECT_EXIT(
      {
        dos::delete_on_signal("C:\\temp$$$$.anp");
        dos::delete_on_signal("C:\\TR100RPN.FNT");
        dos::unmark_on_signal(dos::delete_on_signal("C:\\KEPT.PFM"));
        installer::fatal_stop(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(testing_support::file_present(at("temp$$$$.anp")));
  EXPECT_FALSE(testing_support::file_present(at("TR100RPN.FNT")));
  EXPECT_EQ(read_file(at("KEPT.PFM")), "KEPT.PFM");
  EXPECT_EQ(read_file(at("OTHER.USP")), "OTHER.USP");
}

TEST(FatalStop, WithoutLogEndsWithTheStatus) {
  EXPECT_EXIT(installer::fatal_stop(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
