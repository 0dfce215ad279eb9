#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/winconfig/scratch_drive.h"

namespace {

using namespace setup;

installer::Settings sample_settings() {
  installer::Settings s;
  s.action = 2;
  s.font_dir = "C:\\FONTS\\";
  s.windows_dir = "C:\\WINDOWS";
  s.kern_mode = 1;
  s.landscape = 5;
  s.screen_fonts = 3;
  s.min_point_size = 8;
  s.max_point_size = 40;
  s.h_resolution = 96;
  s.v_resolution = 96;
  s.printer_type = 2;
  s.printer_index = 1;
  s.windows_version = 0;
  s.mouse_enabled = 0;
  s.keep_intermediate = 1;
  return s;
}

TEST(MenuValues, WorkingValuesDropTrailingBackslashesInTheSettings) {
  installer::Settings s = sample_settings();
  const MenuValues v = take_working_values(s);
  EXPECT_EQ(s.font_dir, "C:\\FONTS");
  EXPECT_EQ(s.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(v.font_dir, "C:\\FONTS");
  EXPECT_EQ(v.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(v.action, 2);
  EXPECT_EQ(v.kern_mode, 1);
  EXPECT_EQ(v.landscape, 1);
  EXPECT_EQ(v.screen_fonts, 1);
  EXPECT_EQ(v.min_point_size, 8);
  EXPECT_EQ(v.max_point_size, 40);
  EXPECT_EQ(v.printer_type, 2);
  EXPECT_EQ(v.printer_index, 1);
  EXPECT_EQ(v.windows_version, 0);
  EXPECT_EQ(v.display_type, kDisplayVga);

  installer::Settings root;
  root.font_dir = "C:\\";
  root.h_resolution = 120;
  EXPECT_EQ(take_working_values(root).font_dir, "C:");
  EXPECT_EQ(take_working_values(root).display_type, kDisplayOther);
}

TEST(MenuValues, SettingsWithValuesKeepTheRunFlags) {
  installer::Settings s = sample_settings();
  MenuValues v = take_working_values(s);
  v.action = 1;
  v.landscape = 0;
  v.h_resolution = 120;
  v.printer_index = 0;
  v.font_dir = "D:\\NEW";
  v.windows_dir = "c:\\windows";  // the same directory in other letters stays as it was
  const installer::Settings out = settings_with_values(s, v);
  EXPECT_EQ(out.action, 1);
  EXPECT_EQ(out.landscape, 0);
  EXPECT_EQ(out.h_resolution, 120);
  EXPECT_EQ(out.printer_index, 0);
  EXPECT_EQ(out.font_dir, "D:\\NEW");
  EXPECT_EQ(out.windows_dir, "C:\\WINDOWS");
  EXPECT_EQ(out.mouse_enabled, 0);
  EXPECT_EQ(out.keep_intermediate, 1);
  EXPECT_EQ(out.configure_only, 0);
}

TEST(MenuValues, ResolutionWarnings) {
  const struct {
    int value;
    int number;  // 0: none
    int bound;
  } cases[] = {{400, 407, 300}, {301, 407, 300}, {300, 0, 0}, {1, 0, 0}, {0, 408, 1}};
  for (const auto& c : cases) {
    const std::vector<HelpRequest> w = resolution_warnings(c.value, "horizontal");
    if (c.number == 0) {
      EXPECT_TRUE(w.empty()) << c.value;
      continue;
    }
    ASSERT_EQ(w.size(), 1u) << c.value;
    EXPECT_EQ(w[0].number, c.number);
    EXPECT_EQ(w[0].args.text, "horizontal");
    EXPECT_EQ(w[0].args.first, c.bound);
  }
}

TEST(MenuValues, DriveRootAndNames) {
  EXPECT_EQ(cut_drive_root("C:\\"), "C:");
  EXPECT_EQ(cut_drive_root("C:\\FONTS"), "C:\\FONTS");
  EXPECT_EQ(cut_drive_root("C:"), "C:");
  EXPECT_TRUE(same_dos_name("c:\\Fonts", "C:\\FONTS"));
  EXPECT_FALSE(same_dos_name("C:\\FONT", "C:\\FONTS"));
  EXPECT_FALSE(same_dos_name("C:\\FONTS\xE9", "C:\\FONTS\xC9"));  // only ASCII letters fold
}

class MenuDrive : public ScratchDrive {};

TEST_F(MenuDrive, TypedDirectoriesGetTheirDrive) {
  const struct {
    std::string typed, completed;
  } cases[] = {
      {"\\FONTS", "C:\\FONTS"},
      {"C:", "C:\\"},
      {"d:", "d:\\"},
      {"D:\\X", "D:\\X"},
      {"", "C:\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(complete_typed_directory(c.typed), c.completed) << c.typed;
}

TEST_F(MenuDrive, StartChecks) {
  put("WINDOWS/WIN.INI", "[windows]\r\n");
  put("FONTS/TR100RPN.USP", "x");
  const struct {
    int screen_fonts, min, max;
    std::string font_dir, windows_dir;
    std::vector<int> numbers;
    std::string font_dir_after, windows_dir_after;
  } cases[] = {
      {1, 10, 36, "C:\\FONTS", "C:\\WINDOWS", {}, "C:\\FONTS", "C:\\WINDOWS"},
      {1, 10, 5, "C:\\FONTS", "C:\\WINDOWS", {500}, "C:\\FONTS", "C:\\WINDOWS"},
      {0, 10, 5, "C:\\FONTS", "C:\\WINDOWS", {}, "C:\\FONTS", "C:\\WINDOWS"},
      {1, 10, 5, "C:\\NOFONTS", "C:\\NOWIN", {500, 502, 501}, "C:\\NOFONTS", "C:\\NOWIN"},
      // A directory that exists but holds no win.ini is no Windows directory.
      {1, 10, 36, "C:\\FONTS", "C:\\FONTS", {502}, "C:\\FONTS", "C:\\FONTS"},
      // A drive alone gets its backslash; a font directory at a root is cut back.
      {1, 10, 36, "C:", "C:", {502}, "C:", "C:\\"},
      {1, 10, 36, "c:\\", "C:\\WINDOWS", {}, "c:", "C:\\WINDOWS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font_dir + " " + c.windows_dir);
    MenuValues v;
    v.screen_fonts = c.screen_fonts;
    v.min_point_size = c.min;
    v.max_point_size = c.max;
    v.font_dir = c.font_dir;
    v.windows_dir = c.windows_dir;
    const std::vector<HelpRequest> failed = start_checks(v);
    std::vector<int> numbers;
    for (const HelpRequest& f : failed) numbers.push_back(f.number);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(v.font_dir, c.font_dir_after);
    EXPECT_EQ(v.windows_dir, c.windows_dir_after);
    for (const HelpRequest& f : failed) {
      if (f.number == 500) {
        EXPECT_EQ(f.args.first, c.min);
        EXPECT_EQ(f.args.second, c.max);
      }
      if (f.number == 501) {
        EXPECT_EQ(f.args.text, c.font_dir);
      }
      if (f.number == 502) {
        EXPECT_EQ(f.args.text, c.windows_dir_after);
      }
    }
  }
}

}  // namespace
