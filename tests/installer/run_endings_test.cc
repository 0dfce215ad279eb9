// Every way an installation run can end, as one table of whole runs of zul: on a scratch
// drive C: (test fonts in C:\FONTS, a copy of the example Windows folder, a profile naming
// both) with a drive D: beside it; stand-ins before the product folder on PATH where a
// row needs an outside program to fail. A row with a full drive runs the program's code
// in a child process of the test with that drive's writes failing. Each row compares the
// exit status, the console's closing lines, the log's rows and win.ini's bytes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/files.h"
#include "installer/zul_program.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::contains;
using testing_support::dos_text;
using testing_support::make_dirs;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::ScratchDir;
using testing_support::write_file;

const std::string kProfile =
    "Action: Install\nFont Directory: C:\\FONTS\nWindows Directory: C:\\WINDOWS\n"
    "Kern Tables: AUTO\nLandscape: OFF\nScreen Fonts: ON\nMin point size: 10\n"
    "Max point size: 36\nHorizontal Resolution: 96\nVertical Resolution: 96\n"
    "Printer: HP+\nWindows Version: 2\nPrinter Index: 0\n";

// The scratch drives of one row.
class Drives {
 public:
  Drives(const Drives&) = delete;
  Drives& operator=(const Drives&) = delete;
  ~Drives() {
    if (lock_fd_ >= 0) close(lock_fd_);
  }
  Drives() {
    for (const char* folder : {"c/FONTS", "d/FONTS", "bin"}) make_dirs(scratch_ / folder);
    for (const char* font : {"4X6.SFP", "CO100RPN.USP", "HV120RPN.USP", "TR100RPN.USP"}) {
      copy(testing_support::test_data(font), std::string("c/FONTS/") + font);
      copy(testing_support::test_data(font), std::string("d/FONTS/") + font);
    }
    testing_support::copy_example_windows(scratch_ / "c/WINDOWS");
    write_file(scratch_ / "c/ZUL.PRO", dos_text(kProfile));
  }

  std::string at(const std::string& relative) const { return scratch_ / relative; }
  void copy(const std::string& host_from, const std::string& to) const {
    testing_support::copy_host_file(host_from, at(to));
  }
  // A stand-in program in the folder searched before the product folder.
  void stand_in(const std::string& name, const std::string& script) const {
    testing_support::write_script(at("bin/" + name), script);
  }
  // Drive `letter` on the image `spec` (relative to the scratch folder, a partition
  // suffix allowed) instead of its folder.
  void image_drive(char letter, const std::string& spec) { images_[letter] = spec; }
  // A FAT16 image made by mkfs.fat holding copies of C:\FONTS and C:\WINDOWS.
  void make_image(const std::string& relative) const {
    testing_support::RunOptions o;
    o.env["MTOOLS_SKIP_CHECK"] = "1";
    const auto tool = [&](const char* name, const std::vector<std::string>& args) {
      const RunResult r = testing_support::run_program(testing_support::system_program(name), args, o);
      ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    };
    tool("mkfs.fat", {"-C", "-F", "16", at(relative), "16384"});
    tool("mcopy", {"-s", "-i", at(relative), at("c/FONTS"), at("c/WINDOWS"), "::/"});
  }
  // The image held under a whole-file write lock by this process (another program, to
  // the zul the row runs) until the row ends. The lock is one of the open file, which
  // reading the image elsewhere in the test (opening and closing it) leaves in place.
  void lock_image(const std::string& relative) {
    lock_fd_ = open(at(relative).c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(lock_fd_, F_OFD_SETLK, &fl), 0);
  }
  // The image files of the row, by scratch-relative name.
  std::vector<std::string> image_files() const {
    std::vector<std::string> files;
    for (const auto& [letter, spec] : images_) files.push_back(spec.substr(0, spec.find('@')));
    return files;
  }

  // Runs zul, or with `full_drive` its code in a child of the test with that drive full.
  // `input` is what is typed; none leaves standard input at its end.
  RunResult run(const std::vector<std::string>& args, char full_drive, const std::string& input) const {
    testing_support::RunOptions options;
    options.cwd = at("c");
    options.input = input;
    options.stdin_closed = input.empty();
    std::string drives = "D=" + at("d");
    if (!images_.count('C')) drives += ";C=" + at("c");
    for (const auto& [letter, spec] : images_) drives += ";" + std::string(1, letter) + "=" + at(spec);
    options.env["DOSDRIVES"] = drives;
    options.env["PATH"] = at("bin") + ":" + PRODUCT_DIR;
    if (full_drive == 0)
      return testing_support::run_program(testing_support::product_program("zul"), args, options);
    std::vector<std::string> argv = {"ZUL"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::run_in_child(
        [&] {
          dos::reload_drives();
          dos::inject_full_drive(full_drive);
          installer::run_zul(argv);
        },
        options);
  }

 private:
  ScratchDir scratch_;
  std::map<char, std::string> images_;
  int lock_fd_ = -1;
};

// `text` with `insert` placed before the first `anchor`.
std::string insert_before(std::string text, const std::string& anchor, const std::string& insert) {
  const size_t at = text.find(anchor);
  if (at == std::string::npos) return "(no " + anchor + " in win.ini)";
  return text.insert(at, insert);
}

// `text` with "softfonts=<count>" as the line after the section header `header`.
std::string with_count(std::string text, const std::string& header, int count) {
  const size_t at = text.find(header + "\r\n");
  if (at == std::string::npos) return "(no " + header + " in win.ini)";
  return text.insert(at + header.size() + 2, "softfonts=" + std::to_string(count) + "\r\n");
}

// The example win.ini after an HP PCL registration: the [fonts] entries before
// [PrinterPorts], the count after the printer's header, the SoftFont lines at the end of
// its section, "vector above" raised to 36.
std::string hp_registered(const std::string& original, const std::string& fonts, int count,
                          const std::string& lines) {
  std::string text = original;
  if (!fonts.empty()) text = insert_before(text, "[PrinterPorts]\r\n", dos_text(fonts));
  text = insert_before(with_count(text, "[HPPCL,LPT1]", count), "[PostScript,LPT2]\r\n",
                       dos_text(lines));
  const std::string vector = "vector above=24";
  return text.replace(text.find(vector), vector.size(), "vector above=36");
}

// The example win.ini after a PostScript registration without screen fonts: the count
// after the printer's header, the SoftFont lines at the end of its section, "vector
// above" raised to 36.
std::string ps_registered(const std::string& original, int count, const std::string& lines) {
  std::string text = insert_before(with_count(original, "[PostScript,LPT2]", count),
                                   "[PageMaker]\r\n", dos_text(lines));
  const std::string vector = "vector above=24";
  return text.replace(text.find(vector), vector.size(), "vector above=36");
}

std::string unchanged(const std::string& original) { return original; }

// The profile with one of its values replaced.
std::string profile_with(std::string profile, const std::string& from, const std::string& to) {
  return profile.replace(profile.find(from), from.size(), to);
}

const std::string kBanner = "Tamrix Font Installation Program For Windows.  Version 3.00\n\n";

constexpr const char* kNoLog = "(no log)";
constexpr const char* kNoWinIni = "(no win.ini)";

const std::string kTr100Row =
    "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP\n";
const std::string kCo100Row =
    "CO100RPN.USP  Courier       10R  off      none          none       CO100RPN.USP\n";
const std::string kTr100Line = "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n";

struct Ending {
  const char* name;
  std::function<void(Drives&)> arrange;
  std::vector<std::string> args;
  char full_drive;          // 0, or the drive whose writes fail
  const char* windows;      // the Windows folder the row's win.ini is in
  int status;
  std::string console_end;  // the last lines on the console
  std::string log_rows;     // the log after its header (DOS text shown with "\n"), or kNoLog
  std::function<std::string(const std::string& original)> win_ini;  // from the example's
  std::vector<std::string> untouched = {};  // folders left with the names they had
  std::string input = "";                   // typed answers; none: input at its end
};

// The names in a host folder, sorted.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kFontTableHead =
    "  FONT         SIZE & FACE       INFO     SCREEN       SCREEN       PORTRAIT\n" +
    std::string(77, '=') + "\n";

// The rows of the log: what follows the table head, "\n" for CR LF.
std::string log_rows(const std::string& host_path) {
  if (!testing_support::file_present(host_path)) return kNoLog;
  const std::string log = testing_support::lf_text(read_file(host_path));
  const size_t at = log.find(kFontTableHead);
  return at == std::string::npos ? "(no table head) " + log : log.substr(at + kFontTableHead.size());
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(RunEndings, EveryWayARunEnds) {
  const auto nothing = [](const Drives&) {};
  const std::string done2 = "\n\n\tInstallation of 2 fonts completed.\n\n";
  const std::string one_of_two =
      "\n\n\tInstallation of 1 font completed.\n\n\t1 font not installed: ZUL.LOG names it.\n\n";
  const std::string none_of_two =
      "\n\n\tInstallation of 0 fonts completed.\n\n\t2 fonts not installed: ZUL.LOG names them.\n\n";
  const std::string in_part_of_one =
      "\n\n\tInstallation of 1 font completed.\n\n"
      "\t1 font installed without its landscape copy or screen font: ZUL.LOG names it.\n\n";
  const std::string updated = "Updating the WIN.INI file...\n\n"
                              "Making a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n";
  const std::string usage_end = "        (e.g. zx72 will make screen fonts for point sizes 72 and below)\n"
                                "  /n    turns the mouse OFF.\n"
                                "  /xs   save the intermediate screen font files.\n";

  const std::vector<Ending> endings = {
      {"all installed", nothing, {"TR100RPN.USP", "CO100RPN.USP", "/s-"}, 0, "c/WINDOWS", 0, done2,
       kCo100Row + kTr100Row + "\n           Total number of fonts Installed (2)\n",
       [](const std::string& o) {
         return hp_registered(o, "", 2,
                              "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
                              "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n");
       }},
      // A font outside the screen-font range is installed as asked: without a screen font.
      {"one font out of the screen-font range", nothing, {"4X6.SFP", "TR100RPN.USP"}, 0, "c/WINDOWS", 0, done2,
       "4X6.SFP       Line Printer   1R  off      none          none       4X6.SFP     \n"
       "TR100RPN.USP  Times Roman   10R  AUTO  TR100RPN.USP  TR100RPS.fon  TR100RPN.USP\n"
       "\n           Total number of fonts Installed (2)\n",
       [](const std::string& o) {
         return hp_registered(o, "Tamrix TR100RPN=TR100RPS\n", 2,
                              "SoftFont1=C:\\FONTS\\4XP.PFM,C:\\FONTS\\4X6.SFP\n"
                              "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n");
       }},
      // A file of the user's under the landscape name that is no landscape font stays: the
      // font is installed without its landscape copy, which is not all that was asked.
      {"a landscape name in the way",
       [](const Drives& d) { write_file(d.at("c/FONTS/TR100RPN.USL"), "a letter, not a font"); },
       {"TR100RPN.USP", "/l+", "/s-"}, 0, "c/WINDOWS", 1,
       "***\a C:\\FONTS\\TR100RPN.USL is in the way of the landscape copy: it is not a usable "
       "soft font: no soft-font header.\n"
       "    It is left as it is, and TR100RPN.USP gets no landscape PFM.\n"
       "Adding KERN information for TR100RPN.USP from AUTO.KRN\n" +
           updated + in_part_of_one,
       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP"
       "  left out: landscape copy\n"
       "\n           Total number of fonts Installed (1)\n"
       "           Total number of fonts Installed in part (1)\n",
       [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }},
      // A file of the user's under the FNT name keeps the font from its screen font.
      {"an FNT in the way",
       [](const Drives& d) { write_file(d.at("c/TR100RPN.FNT"), "the user's own file"); },
       {"TR100RPN.USP", "CO100RPN.USP"}, 0, "c/WINDOWS", 1,
       "***\a TR100RPN.FNT is in the way.  Screen font not made.\n" + updated +
           "\n\n\tInstallation of 2 fonts completed.\n\n"
           "\t1 font installed without its landscape copy or screen font: ZUL.LOG names it.\n\n",
       "CO100RPN.USP  Courier       10R  off   CO100RPN.USP  CO100RPS.fon  CO100RPN.USP\n"
       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.USP"
       "  left out: screen font\n"
       "\n           Total number of fonts Installed (2)\n"
       "           Total number of fonts Installed in part (1)\n",
       [](const std::string& o) {
         return hp_registered(o, "Tamrix CO100RPN=CO100RPS\n", 2,
                              "SoftFont1=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n"
                              "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n");
       }},
      // The FON file cannot be made from a damaged template found first along PATH: the
      // font is installed for the printer, without its screen font or [fonts] entry. (The
      // backup of an earlier run is there, so that only a FON file would be new.)
      {"a screen font that could not be made",
       [](const Drives& d) {
         write_file(d.at("bin/ZULFON.HDR"), "not a template");
         d.copy(d.at("c/WINDOWS/WIN.INI"), "c/WINDOWS/WIN.BAK");
       },
       {"TR100RPN.USP"}, 0, "c/WINDOWS", 1,
       "***\a zulfon.hdr is damaged!!\nCan't make screen font.\n" + updated + in_part_of_one,
       "TR100RPN.USP  Times Roman   10R  AUTO  TR100RPN.USP          none  TR100RPN.USP"
       "  left out: screen font\n"
       "\n           Total number of fonts Installed (1)\n"
       "           Total number of fonts Installed in part (1)\n",
       [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }, {"c/WINDOWS"}},
      // TIMES12.USP would take TIMES10.USP's PFM file TIMES1P.PFM.
      {"a font skipped as a PFM collision",
       [](const Drives& d) {
         d.copy(testing_support::test_data("TR100RPN.USP"), "c/FONTS/TIMES10.USP");
         d.copy(testing_support::test_data("HV120RPN.USP"), "c/FONTS/TIMES12.USP");
       },
       {"TIMES10.USP", "TIMES12.USP", "/s-"}, 0, "c/WINDOWS", 1, one_of_two,
       "TIMES10.USP   Times Roman   10R  AUTO     none          none       TIMES10.USP \n"
       "TIMES12.USP   not installed\n"
       "\n           Total number of fonts Installed (1)\n"
       "           Total number of fonts Not Installed (1)\n",
       [](const std::string& o) {
         return hp_registered(o, "", 1, "SoftFont1=C:\\FONTS\\TIMES1P.PFM,C:\\FONTS\\TIMES10.USP\n");
       }},
      // A copy cut off by the end of its file is refused by name and reason.
      {"a damaged font",
       [](const Drives& d) {
         write_file(d.at("c/FONTS/CUT.USP"),
                    read_file(testing_support::test_data("TR100BPN.USP")).substr(0, 3000));
       },
       {"CUT.USP", "TR100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1, one_of_two,
       "CUT.USP       not installed\n" + kTr100Row +
           "\n           Total number of fonts Installed (1)\n"
           "           Total number of fonts Not Installed (1)\n",
       [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }},
      {"a font KORMAT made no font program for",
       [](const Drives& d) {
         d.stand_in("kormat", "case \"$*\" in *HV120*) exit 1;; esac\nexec " +
                                  std::string(PRODUCT_DIR) + "/kormat \"$@\"\n");
       },
       {"TR100RPN.USP", "HV120RPN.USP", "/pp", "/s-"}, 0, "c/WINDOWS", 1, one_of_two,
       "HV120RPN.USP  Helvetica     12R  AUTO     none          none       none        \n"
       "TR100RPN.USP  Times Roman   10R  AUTO     none          none       TR100RPN.PSB\n"
       "\n           Total number of fonts Installed (1)\n"
       "           Total number of fonts Not Installed (1)\n",
       [](const std::string& o) {
         return ps_registered(o, 1, "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.PSB\n");
       }},
      // Every PFM file fails on the full font drive: nothing is installed, win.ini stays.
      {"the font drive full", nothing, {"TR100RPN.USP", "CO100RPN.USP", "/fD:\\FONTS", "/s-"}, 'D', "c/WINDOWS", 1,
       none_of_two,
       "CO100RPN.USP  not installed\n"
       "TR100RPN.USP  not installed\n"
       "\n           Total number of fonts Installed (0)\n"
       "           Total number of fonts Not Installed (2)\n",
       unchanged, {"d/FONTS"}, "y"},
      // No answer to the disk-space warning is no choice to stop: nothing is done.
      {"input ends at the disk-space warning", nothing,
       {"TR100RPN.USP", "CO100RPN.USP", "/fD:\\FONTS", "/s-"}, 'D', "c/WINDOWS", 1,
       "Would you like to continue anyway? (y/n): \n"
       "***\a Input ended at the disk-space question: nothing was done.\n",
       "", unchanged, {"d/FONTS"}},
      // The fonts are made, but the new win.ini cannot be written: none is installed.
      {"the Windows drive full",
       [](const Drives& d) { testing_support::copy_example_windows(d.at("d/WINDOWS")); },
       {"TR100RPN.USP", "CO100RPN.USP", "/wD:\\WINDOWS", "/s-"}, 'D', "d/WINDOWS", 1,
       "Out of Disk Space:  Can't write out new win.ini!\n" + none_of_two,
       kCo100Row + kTr100Row +
           "\n           WIN.INI could not be updated: no font above is registered.\n"
           "\n           Total number of fonts Installed (0)\n"
           "           Total number of fonts Not Installed (2)\n",
       unchanged, {"d/WINDOWS"}, "y"},
      {"no Windows directory",
       [](const Drives& d) {
         std::string profile = kProfile;
         const std::string windows = "C:\\WINDOWS";
         write_file(d.at("c/ZUL.PRO"),
                    dos_text(profile.replace(profile.find(windows), windows.size(), "C:\\NOWIN")));
         std::filesystem::remove_all(d.at("c/WINDOWS"));
       },
       {"TR100RPN.USP"}, 0, "c/WINDOWS", 1, "***\a Can't find C:\\NOWIN\\win.ini.  No fonts installed.\n", kNoLog,
       [](const std::string&) { return std::string(kNoWinIni); }},
      // A directory the run needs on a disk image that cannot be used ends the run at once
      // with the refusal, naming the image and why: nothing is asked, nothing written.
      {"a locked image named by the profile",
       [](Drives& d) {
         d.make_image("e.img");
         d.image_drive('E', "e.img");
         write_file(d.at("c/ZUL.PRO"), dos_text(profile_with(kProfile, "C:\\WINDOWS", "E:\\WINDOWS")));
         d.lock_image("e.img");
       },
       {"TR100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1,
       kBanner + "Can't use disk image <e.img>: another program is using it (stop the emulator before using its disk).\n",
       kNoLog, unchanged, {"c"}},
      {"a damaged image named by /w",
       [](Drives& d) {
         d.make_image("e.img");
         std::string bytes = read_file(d.at("e.img"));
         write_file(d.at("e.img"), bytes.replace(0, 512, 512, '\0'));
         d.image_drive('E', "e.img");
       },
       {"TR100RPN.USP", "/wE:\\WINDOWS", "/s-"}, 0, "c/WINDOWS", 1,
       kBanner + "Can't use disk image <e.img>: it holds neither a FAT volume nor a partition table.\n", kNoLog,
       unchanged, {"c"}},
      {"a dynamic VHD named by the profile",
       [](Drives& d) {
         std::string footer = "conectix" + std::string(504, '\0');
         footer[63] = 3;  // disk type, big-endian: dynamic
         write_file(d.at("e.img"), footer + std::string(4096, '\0') + footer);
         d.image_drive('E', "e.img");
         write_file(d.at("c/ZUL.PRO"), dos_text(profile_with(kProfile, "C:\\WINDOWS", "E:\\WINDOWS")));
       },
       {"TR100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1,
       kBanner + "Can't use disk image <e.img>: it is a dynamic or differencing VHD: convert it to a raw image "
                 "first (for example with qemu-img convert -O raw).\n",
       kNoLog, unchanged, {"c"}},
      // Without a profile or /w the Windows directory is looked for on C:.
      {"a qcow2 image as the default drive C:",
       [](Drives& d) {
         write_file(d.at("c.img"), "QFI\xfb" + std::string(4096, '\0'));
         d.image_drive('C', "c.img");
         std::filesystem::remove(d.at("c/ZUL.PRO"));
       },
       {"TR100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1,
       kBanner + "Can't use disk image <c.img>: it is a qcow2 image: convert it to a raw image first (for "
                 "example with qemu-img convert -O raw).\n",
       kNoLog, unchanged, {"c"}},
      {"a partition the image lacks named by /f",
       [](Drives& d) {
         d.make_image("e.img");
         d.image_drive('E', "e.img@5");
       },
       {"TR100RPN.USP", "/fE:\\FONTS", "/s-"}, 0, "c/WINDOWS", 1,
       kBanner + "Can't use disk image <e.img>: it has no partition 5 (partitions are numbered 1 to 4).\n",
       kNoLog, unchanged, {"c"}},
      // A Windows directory that is not on a good image is asked for, as on a folder.
      {"a Windows directory missing on a good image",
       [](Drives& d) {
         d.make_image("e.img");
         d.image_drive('E', "e.img");
         write_file(d.at("c/ZUL.PRO"), dos_text(profile_with(kProfile, "C:\\WINDOWS", "E:\\NOWIN")));
         std::filesystem::remove_all(d.at("c/WINDOWS"));
       },
       {"TR100RPN.USP"}, 0, "c/WINDOWS", 1,
       kBanner + "Enter the drive and directory where the Windows WIN.INI file resides:\n>>\n\n"
                 "\aWarning: Can't find Windows files in E:\\NOWIN: no SYSTEM.INI, WIN100.OVL or WIN200.OVL.\n"
                 "Initializing Font lists...\n***\a Can't find E:\\NOWIN\\win.ini.  No fonts installed.\n",
       kNoLog,
       [](const std::string&) { return std::string(kNoWinIni); }},
      {"no HP PCL or PostScript printer",
       [](const Drives& d) {
         write_file(d.at("c/WINDOWS/WIN.INI"), dos_text("[windows]\nload=\n[fonts]\n"));
       },
       {"TR100RPN.USP"}, 0, "c/WINDOWS", 1,
       "You must install an HPPCL or PostScript printer with the Windows Control\n"
       "program before running Tamrix!\n",
       kNoLog, [](const std::string&) { return dos_text("[windows]\nload=\n[fonts]\n"); }},
      // The run stops at a file that is no soft font: its row says not installed.
      {"a landscape copy that is no soft font",
       [](const Drives& d) {
         d.stand_in("vexilo", "printf 'no soft font' > '" + d.at("c/FONTS/TR100RPN.USL") + "'\n");
       },
       {"TR100RPN.USP", "/l+", "/s-"}, 0, "c/WINDOWS", 1,
       "***\a Illegal HP Soft Font. Exiting program.\n", "TR100RPN.USP  not installed\n", unchanged},
      // A name that matches no file is no font asked for and done: the others are
      // installed, and the run says by its status that not everything was.
      {"a named font not found", nothing, {"TR100RPN.USP", "NOSUCH.USP", "/s-"}, 0, "c/WINDOWS", 1,
       "\n\n\tInstallation of 1 font completed.\n\n",
       kTr100Row + "\n           Total number of fonts Installed (1)\n",
       [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }},
      // A name refused for its directory part ends the selection; what was chosen before
      // is installed, and the status is 1.
      {"a named font refused", nothing, {"TR100RPN.USP", "C:\\FONTS\\CO100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1,
       "\n\n\tInstallation of 1 font completed.\n\n",
       kTr100Row + "\n           Total number of fonts Installed (1)\n",
       [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }},
      {"no font selected", nothing, {"NOSUCH.USP", "/s-"}, 0, "c/WINDOWS", 1,
       "***\a Can't find font NOSUCH.USP\nNo fonts selected!\n", "No fonts selected!\n", unchanged},
      // A font named again after it was installed is said to be installed already.
      {"a font installed already",
       [](const Drives& d) { d.run({"TR100RPN.USP", "/s-"}, 0, ""); },
       {"TR100RPN.USP", "/s-"}, 0, "c/WINDOWS", 1,
       "***\a TR100RPN.USP is installed already: /aR installs it again.\nNo fonts selected!\n",
       "No fonts selected!\n", [](const std::string& o) { return hp_registered(o, "", 1, kTr100Line); }},
      {"an option error", nothing, {"TR100RPN.USP", "/xq"}, 0, "c/WINDOWS", 1, usage_end, kNoLog, unchanged},
      {"the setup menu without a terminal", nothing, {}, 0, "c/WINDOWS", 1,
       "***\a Input ended in the setup menu: nothing was done.\n", kNoLog, unchanged},
  };

  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    Drives drives;
    const std::string original = read_file(drives.at("c/WINDOWS/WIN.INI"));
    e.arrange(drives);
    std::vector<std::vector<std::string>> before;
    for (const std::string& folder : e.untouched) before.push_back(names_in(drives.at(folder)));
    std::vector<std::string> images_before;
    for (const std::string& image : drives.image_files()) images_before.push_back(read_file(drives.at(image)));
    const RunResult r = drives.run(e.args, e.full_drive, e.input);
    EXPECT_EQ(r.status, e.status) << r.out;
    // "<c.img>" and "<e.img>" stand for the host paths of the row's images.
    std::string console_end = e.console_end;
    for (const std::string image : {"c.img", "e.img"}) {
      const size_t at = console_end.find("<" + image + ">");
      if (at != std::string::npos) console_end.replace(at, image.size() + 2, drives.at(image));
    }
    EXPECT_TRUE(ends_with(r.out, console_end))
        << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
    for (size_t i = 0; i < images_before.size(); ++i)
      EXPECT_TRUE(read_file(drives.at(drives.image_files()[i])) == images_before[i]) << drives.image_files()[i];
    EXPECT_EQ(log_rows(drives.at("c/ZUL.LOG")), e.log_rows);
    const std::string ini_path = drives.at(std::string(e.windows) + "/WIN.INI");
    const std::string ini = testing_support::file_present(ini_path) ? read_file(ini_path) : kNoWinIni;
    EXPECT_EQ(ini, e.win_ini(original));
    for (size_t i = 0; i < e.untouched.size(); ++i)
      EXPECT_EQ(names_in(drives.at(e.untouched[i])), before[i]) << e.untouched[i];
  }
}

}  // namespace
