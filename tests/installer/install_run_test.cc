// The installation run inside the test process: the disk estimate per font, the names
// a record gets, command-line arguments for the outside programs, and a run whose
// selected font went missing before the check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/font_lists.h"
#include "installer/install_run.h"
#include "installer/log_file.h"
#include "metrics/typeface_file.h"
#include "tests/support/test_support.h"
#include "tests/winconfig/scratch_drive.h"
#include "winconfig/printer_sections.h"

namespace {

using installer::DiskEstimate;
using installer::InstallItem;
using installer::Settings;

// The font drive takes 2000 bytes with kerning on, in either mode, or 700 with it off. The font
// length L is added once for landscape and once more for a translation-format font. The Windows
// drive takes L / 4, rounded down, when screen fonts are on. For the last case that makes 2000 + 3
// + 3 + 0 = 2006, as 3 / 4 is 0.
TEST(InstallEstimate, BytesPerFontOnBothDrives) {
  const struct {
    int kind, has_screen, kern, landscape, screens, keep;
    int32_t length, font_bytes, windows_bytes;
  } cases[] = {
      // kerning, landscape, screen fonts, no companion: 2000 + L and L / 4
      {2, 0, 2, 1, 1, 0, 10001, 12001, 2500},
      // ... keeping the intermediate files adds L / 4 on the font drive
      {2, 0, 2, 1, 1, 1, 10001, 14501, 2500},
      // kerning off: the PFM file takes 700
      {2, 0, 0, 1, 1, 0, 10001, 10701, 2500},
      {2, 0, 1, 0, 0, 0, 10001, 2000, 0},
      // a screen companion is copied, never saved again
      {2, 1, 0, 0, 1, 1, 4000, 700, 1000},
      // a translation-format font also needs its converted copy
      {1, 0, 0, 0, 0, 0, 4000, 4700, 0},
      {1, 0, 2, 1, 1, 1, 3, 2006, 0},
  };
  for (const auto& c : cases) {
    InstallItem item;
    item.kind = static_cast<int16_t>(c.kind);
    item.has_screen_font = static_cast<int16_t>(c.has_screen);
    Settings s;
    s.kern_mode = static_cast<int16_t>(c.kern);
    s.landscape = static_cast<int16_t>(c.landscape);
    s.screen_fonts = static_cast<int16_t>(c.screens);
    s.keep_intermediate = static_cast<int16_t>(c.keep);
    DiskEstimate e;
    // Starting at 5 shows that the estimate is added to and not overwritten; windows_bytes starts
    // at its default of 0.
    e.font_bytes = 5;  // the estimate adds up over the fonts
    installer::add_to_estimate(e, c.length, item, s);
    EXPECT_EQ(e.font_bytes, 5 + c.font_bytes) << c.kind << c.has_screen << c.kern << c.length;
    EXPECT_EQ(e.windows_bytes, c.windows_bytes) << c.kind << c.has_screen << c.length;
  }
}

TEST(InstallEstimate, LargeFontsAddUpToTheLargestCountWithoutWrapping) {
  InstallItem item;
  item.kind = installer::kKindTranslation;
  Settings s;
  s.kern_mode = installer::kKernAuto;
  s.landscape = 1;
  s.screen_fonts = 1;
  DiskEstimate e;
  // The font drive would need 2000 + 2000000000 + 2000000000 bytes, more than an int32_t holds, so
  // the sum stays at INT32_MAX. The Windows share is 500000000 and still exact.
  installer::add_to_estimate(e, 2000000000, item, s);
  EXPECT_EQ(e.font_bytes, INT32_MAX);
  EXPECT_EQ(e.windows_bytes, 500000000);
  // Four fonts make 2000000000 on the Windows drive, which still fits. The fifth would make
  // 2500000000 and is held at INT32_MAX.
  for (int i = 0; i < 3; ++i) installer::add_to_estimate(e, 2000000000, item, s);
  EXPECT_EQ(e.font_bytes, INT32_MAX);
  EXPECT_EQ(e.windows_bytes, 2000000000);
  installer::add_to_estimate(e, 2000000000, item, s);
  EXPECT_EQ(e.windows_bytes, INT32_MAX);
}

// The stem ends at the first dot, so A.B.C has the stem A. The FNT name keeps the stem, while the
// PFM name has its last character replaced by P: 4X6.SFP gives 4XP.PFM. The landscape file puts L
// in that same place and leaves the folder alone.
TEST(InstallNames, PfmFntAndLandscapeNames) {
  const struct {
    const char *file, *pfm, *fnt;
  } cases[] = {
      {"TR100RPN.USP", "TR100RPP.PFM", "TR100RPN.FNT"},
      {"HW120RPP.HS!", "HW120RPP.PFM", "HW120RPP.FNT"},
      {"4X6.SFP", "4XP.PFM", "4X6.FNT"},
      {"A.B.C", "P.PFM", "A.FNT"},
      {"NOEXT", "NOEXP.PFM", "NOEXT.FNT"},
  };
  for (const auto& c : cases) {
    InstallItem item;
    item.file_name = c.file;
    // Reads file_name, so that field has to be set before the call.
    installer::set_item_names(item);
    EXPECT_EQ(item.pfm_name, c.pfm) << c.file;
    EXPECT_EQ(item.fnt_name, c.fnt) << c.file;
  }
  EXPECT_EQ(installer::landscape_pfm_path("C:\\FONTS\\TR100RPP.PFM"), "C:\\FONTS\\TR100RPL.PFM");
  EXPECT_EQ(installer::landscape_pfm_path("4XP.PFM"), "4XL.PFM");
}

// A value with a blank or a tab is put in double quotes so that it reaches the outside program as
// one word; other values pass unchanged. One that holds a double quote itself is refused.
TEST(InstallCommands, ArgumentsStayOneWordOrAreRefused) {
  const struct {
    const char* value;
    bool ok;
    const char* argument;
  } cases[] = {
      {"C:\\FONTS\\TR100RPN.USP", true, "C:\\FONTS\\TR100RPN.USP"},
      {"/fTimes-Roman-10", true, "/fTimes-Roman-10"},
      {"/fTimes Roman 10", true, "\"/fTimes Roman 10\""},
      {"C:\\MY FONTS\\A.USP", true, "\"C:\\MY FONTS\\A.USP\""},
      {"tab\there", true, "\"tab\there\""},
      {"say \"hi\"", false, ""},
      {"\"", false, ""},
  };
  for (const auto& c : cases) {
    std::string argument;
    EXPECT_EQ(installer::command_argument(c.value, argument), c.ok) << c.value;
    // The argument is checked only after success; on a refusal a caller should go by the result
    // alone.
    if (c.ok) {
      EXPECT_EQ(argument, c.argument) << c.value;
    }
  }
}

class InstallRunTest : public ScratchDrive {
 protected:
  // Releases what the run used before the base class takes down the drive, since the log and the
  // typeface file are open files. The log is closed here too, for a test that ended before
  // install_fonts could do it.
  void TearDown() override {
    installer::close_log_file();
    winconfig::free_win_ini(ini_);
    close_typeface_file();
    ScratchDrive::TearDown();
  }
  // The test's win.ini, as a run owns it.
  winconfig::WinIni ini_;
};

// A selected font that cannot be opened at the check is not installed: its log row says
// so, the totals count it apart, and the run's status is 1.
TEST_F(InstallRunTest, FontGoneBeforeTheCheckIsLoggedAsNotInstalled) {
  const std::string product = PRODUCT_DIR;
  testing_support::make_dirs(at("FONTS"));
  for (const char* f : {"ZUL.DAT", "AUTO.KRN"})
    testing_support::copy_host_file(product + "/" + f, at(f));
  for (const char* f : {"TR100RPN.USP", "CO100RPN.USP", "HV120RPN.USP"})
    testing_support::copy_host_file(testing_support::test_data(f), at(std::string("FONTS/") + f));
  // The printer section has no soft fonts yet, so the new entries are numbered from 1.
  put("WINDOWS/WIN.INI", dos_text("[fonts]\n[HPPCL,LPT1]\nprtcaps=1\n"));
  ASSERT_TRUE(open_typeface_file("ZUL.DAT"));
  // Follows the opening above, as it works on the file that is open.
  installer::use_typeface_file();

  Settings s;
  s.action = installer::kActionInstall;
  s.font_dir = "C:\\FONTS";
  s.windows_dir = "C:\\WINDOWS";
  // Gives the "off" column in the log rows. Landscape and screen fonts are left at their defaults,
  // so only portrait PFM files are made and the screen columns read none.
  s.kern_mode = installer::kKernOff;
  s.min_point_size = 10;
  s.max_point_size = 36;
  s.command_line_mode = 1;
  ASSERT_EQ(winconfig::load_win_ini(ini_, s.windows_dir), 1);
  // Needs the win.ini loaded just before, because the printer list is chosen from its sections.
  ASSERT_EQ(winconfig::choose_printer_list(ini_, s), 1);
  // Nothing marks the fonts after the scan, so its entries arrive selected already.
  installer::FontList list = installer::scan_font_directory(s.font_dir);
  ASSERT_EQ(list.size(), 3u);
  ASSERT_TRUE(installer::open_log_file());
  // Takes away the text printed so far, so that the later call returns only what the run says.
  console();
  // Comes after the scan on purpose: the list still names the font, but its file can no longer be
  // opened.
  std::remove(at("FONTS/CO100RPN.USP").c_str());

  EXPECT_EQ(installer::install_fonts(ini_, list, s), 1);
  // The log has to be closed by now, as its bytes are read from disk below.
  EXPECT_EQ(installer::log_file(), nullptr) << "the run closes the log";

  const std::string out = console();
  const std::string head =
      "\n\nChecking fonts, please wait . . .\n"
      "***\a Can't open C:\\FONTS\\CO100RPN.USP to add to list, not installing it.\n"
      ". . . Proceeding with installation of 2 fonts\n";
  // Only the start and the end of the output are compared, so text printed between them can change
  // without breaking this test.
  EXPECT_EQ(out.substr(0, head.size()), head);
  const std::string tail =
      "\n\n\tInstallation of 2 fonts completed.\n\n"
      "\t1 font not installed: ZUL.LOG names it.\n\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

  // Rows stand in name order, not in the order the files were copied. No header comes first,
  // because the test opened the log itself and wrote none.
  EXPECT_EQ(get("ZUL.LOG"),
            dos_text("CO100RPN.USP  not installed\n"
                     "HV120RPN.USP  Helvetica     12R  off      none          none       "
                     "HV120RPN.USP\n"
                     "TR100RPN.USP  Times Roman   10R  off      none          none       "
                     "TR100RPN.USP\n"
                     "\n           Total number of fonts Installed (2)\n"
                     "           Total number of fonts Not Installed (1)\n"));
  // The missing font leaves no gap: two fonts are counted and they are numbered 1 and 2.
  EXPECT_EQ(get("WINDOWS/WIN.INI"),
            dos_text("[fonts]\n[HPPCL,LPT1]\nsoftfonts=2\nprtcaps=1\n"
                     "SoftFont1=C:\\FONTS\\HV120RPP.PFM,C:\\FONTS\\HV120RPN.USP\n"
                     "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"));
  EXPECT_TRUE(present("FONTS/HV120RPP.PFM"));
  EXPECT_TRUE(present("FONTS/TR100RPP.PFM"));
  EXPECT_FALSE(present("FONTS/CO100RPP.PFM"));
}

}  // namespace
