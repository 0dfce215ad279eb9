// A scratch drive C: (see ScratchDrive) whose win.ini the tests load, change and save
// through the module, with the loaded document freed after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "installer/settings.h"
#include "tests/support/test_support.h"
#include "tests/winconfig/scratch_drive.h"
#include "winconfig/printer_sections.h"

class WinIniDrive : public ScratchDrive {
 protected:
  void TearDown() override {
    winconfig::free_win_ini(ini_);
    ScratchDrive::TearDown();
  }
  // Chooses the printer list of the printer type and index; gives the settings used.
  installer::Settings choose_printer(installer::Settings s, int printer_type,
                                     int printer_index) {
    s.printer_type = static_cast<int16_t>(printer_type);
    s.printer_index = static_cast<int16_t>(printer_index);
    winconfig::choose_printer_list(ini_, s);
    return s;
  }
  // Saves the document and gives C:\WINDOWS\WIN.INI as written, with "\n" line ends
  // (every line must end with CR LF).
  std::string saved() {
    EXPECT_EQ(winconfig::save_win_ini(ini_), 1);
    return testing_support::lf_text(get("WINDOWS/WIN.INI"));
  }

  // The test's win.ini, as a run owns it.
  winconfig::WinIni ini_;
};
