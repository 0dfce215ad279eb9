// Printer sections: the printer lists read from win.ini, the chosen printer and its
// section, the soft-font lines and the count line, and the registration of a run's fonts,
// each checked on the bytes of the win.ini written back.

#include "winconfig/printer_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/winconfig/win_ini_drive.h"

namespace {

using winconfig::FontToRegister;

// A font as a run registers it: the PFM name is the base with its last character
// replaced by P.
FontToRegister font(const std::string& file, bool screen = false) {
  // TR100RPN.USP gives the base TR100RPN and so TR100RPP.PFM. The name needs at least one
  // character before its dot, because back() on an empty base is undefined.
  std::string base = file.substr(0, file.find('.'));
  base.back() = 'P';
  return FontToRegister{file, base + ".PFM", screen};
}

// The tests share one sequence: load() writes and parses a win.ini, choose() picks the printer,
// and then a section is selected or fonts are registered or removed on ini_. The outcome is
// compared through saved() or the bytes on the drive.
class PrinterSectionsTest : public WinIniDrive {
 protected:
  // Puts the win.ini text (DOS line ends) in C:\WINDOWS and loads it.
  int load(const std::string& text) {
    put("WINDOWS/WIN.INI", dos_text(text));
    // The result is 1 when a printer was found, -1 when the file lists none, and 0 when there is
    // no file.
    const int result = winconfig::load_win_ini(ini_, "C:\\WINDOWS");
    return result;
  }
  // Loads, chooses the printer and gives the settings used.
  installer::Settings choose(int printer_type = 0, int printer_index = 0) {
    // No win.ini text is passed here, so the tests call load() first and choose from the lists it
    // made.
    return choose_printer({}, printer_type, printer_index);
  }
};

std::string sections(int hp, int ps) {
  std::string text = "[windows]\nload=\n";
  for (int i = 0; i < hp; ++i) text += "[HPPCL,LPT" + std::to_string(i + 1) + "]\nsoftfonts=0\n";
  for (int i = 0; i < ps; ++i) text += "[PostScript,COM" + std::to_string(i + 1) + "]\n";
  return text + "[fonts]\n";
}

TEST_F(PrinterSectionsTest, PrinterMenuRows) {
  struct Case {
    int hp, ps;
    std::vector<int> hp_rows, ps_rows;
  };
  // Up to three printers start at row 17. Longer lists start higher so that the last one stays on
  // row 19: five begin at 15 and six at 14.
  const Case cases[] = {
      {1, 0, {17}, {}},
      {3, 1, {17, 18, 19}, {17}},
      {6, 2, {14, 15, 16, 17, 18, 19}, {17, 18}},
      {0, 5, {}, {15, 16, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    // The same ini_ is loaded again for each case, so the lists must be rebuilt and not added to:
    // the last case expects no HP printers right after one with six.
    ASSERT_EQ(load(sections(c.hp, c.ps)), 1);
    const MenuTable* tables[] = {&winconfig::hp_printers(ini_), &winconfig::ps_printers(ini_)};
    const std::vector<int>* rows[] = {&c.hp_rows, &c.ps_rows};
    for (int t = 0; t < 2; ++t) {
      const MenuTable& table = *tables[t];
      ASSERT_EQ(menu_table_length(table), static_cast<int>(rows[t]->size())) << c.hp << "/" << c.ps;
      // The table holds one more entry than menu_table_length() counts, the end entry that closes
      // it.
      ASSERT_EQ(table.size(), rows[t]->size() + 1);
      EXPECT_TRUE(is_end_entry(table.back()));
      for (std::size_t i = 0; i < rows[t]->size(); ++i) {
        const MenuItem& m = table[i];
        EXPECT_EQ(m.row, (*rows[t])[i]);
        EXPECT_EQ(m.value_row, m.row);
        EXPECT_EQ(m.hit_bottom, m.row);
        EXPECT_EQ(m.column, -1);
        EXPECT_EQ(m.value_left, -1);
        EXPECT_EQ(m.value_right, -1);
        EXPECT_EQ(m.hit_left, -1);
        EXPECT_EQ(m.hit_right, -1);
        EXPECT_EQ(m.hot_index, -1);
        EXPECT_EQ(m.help_message, 32);
        EXPECT_EQ(m.hot_letter, 0);
      }
    }
    EXPECT_EQ(winconfig::count_printers(ini_, 0), c.hp);
    // Printer types 0 and 1 both count the HP list; type 2 counts the PostScript list.
    EXPECT_EQ(winconfig::count_printers(ini_, 1), c.hp);
    EXPECT_EQ(winconfig::count_printers(ini_, 2), c.ps);
  }
}

TEST_F(PrinterSectionsTest, LabelsAreTwentyCharacters) {
  ASSERT_EQ(load("[hppcl,LPT1]\n[HPPCL,HP LaserJet Series II,LPT2:]\nx=1\n[PostScript,FILE:]\n"), 1);
  // The 12 characters of the header are filled with 8 blanks to reach 20, and longer headers are
  // cut. The lower-case hppcl is still taken as an HP printer.
  EXPECT_EQ(winconfig::hp_printers(ini_)[0].label, "[hppcl,LPT1]        ");
  EXPECT_EQ(winconfig::hp_printers(ini_)[1].label, "[HPPCL,HP LaserJet S");
  EXPECT_EQ(winconfig::ps_printers(ini_)[0].label, "[PostScript,FILE:]  ");

  // The printer with the long label is found by its header line.
  choose(0, 1);
  ASSERT_EQ(winconfig::select_printer_section(ini_), 1);
  EXPECT_EQ(winconfig::section_start(ini_), 2);
  EXPECT_EQ(winconfig::section_end(ini_), 4);
  choose(2, 0);
  ASSERT_EQ(winconfig::select_printer_section(ini_), 1);
  EXPECT_EQ(winconfig::section_start(ini_), 4);
  // No header follows the last section, so its end is a marker and not a line number.
  EXPECT_EQ(winconfig::section_end(ini_), winconfig::kNoSectionEnd);
}

TEST_F(PrinterSectionsTest, PrintersSharingTheirFirstTwentyCharacters) {
  // Both labels read "[HPPCL,\\SERVER\LASE": each printer still gets its own section.
  ASSERT_EQ(load("[HPPCL,\\\\SERVER\\LASER1]\nsoftfonts=0\n[HPPCL,\\\\SERVER\\LASER2]\nsoftfonts=0\n"
                 "[fonts]\n"),
            1);
  // Equal labels are the point of this test: a section looked up by its label would always be the
  // first of the two.
  EXPECT_EQ(winconfig::hp_printers(ini_)[0].label, winconfig::hp_printers(ini_)[1].label);
  struct Case {
    int index, start, end;
  };
  const Case cases[] = {{0, 1, 3}, {1, 3, 5}};
  for (const Case& c : cases) {
    choose(0, c.index);
    ASSERT_EQ(winconfig::select_printer_section(ini_), 1) << c.index;
    EXPECT_EQ(winconfig::section_start(ini_), c.start) << c.index;
    EXPECT_EQ(winconfig::section_end(ini_), c.end) << c.index;
  }
  std::string dir = "C:\\F";
  // The loop left printer 1 chosen, so the new line and the raised count must land in the LASER2
  // section while LASER1 keeps softfonts=0.
  ASSERT_EQ(winconfig::register_fonts(ini_, dir, {font("TR100RPN.USP")}, false, false, 36), 1);
  EXPECT_EQ(saved(),
            "[HPPCL,\\\\SERVER\\LASER1]\nsoftfonts=0\n[HPPCL,\\\\SERVER\\LASER2]\nsoftfonts=1\n"
            "SoftFont1=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\n[fonts]\n");

  // A header that begins with another printer's whole header is not that printer's.
  ASSERT_EQ(load("[HPPCL,LPT1.OS2]\n[hppcl,lpt1]\n[fonts]\n"), 1);
  choose(0, 1);
  ASSERT_EQ(winconfig::select_printer_section(ini_), 1);
  EXPECT_EQ(winconfig::section_start(ini_), 2);
}

// A Ctrl-Z inside win.ini is a byte of its line: the lines after it survive a
// registration, byte for byte.
TEST_F(PrinterSectionsTest, CtrlZInsideWinIniSurvivesARegistration) {
  // Written with its own CR LF pairs and not through load(), so the bytes on the drive are exactly
  // these. The hex escape ends at the Y, which is not a hex digit.
  put("WINDOWS/WIN.INI", "[fonts]\r\n[HPPCL,LPT1]\r\nsoftfonts=0\r\nX=\x1aY\r\n[after]\r\nkeep=1\r\n");
  ASSERT_EQ(winconfig::load_win_ini(ini_, "C:\\WINDOWS"), 1);
  choose();
  std::string dir = "C:\\F";
  ASSERT_EQ(winconfig::register_fonts(ini_, dir, {font("TR100RPN.USP")}, false, false, 36), 1);
  ASSERT_EQ(winconfig::save_win_ini(ini_), 1);
  // The raw bytes are compared: the new SoftFont1 line comes after the X line, at the end of the
  // section, and [after] follows it whole.
  EXPECT_EQ(get("WINDOWS/WIN.INI"),
            "[fonts]\r\n[HPPCL,LPT1]\r\nsoftfonts=1\r\nX=\x1aY\r\n"
            "SoftFont1=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\r\n[after]\r\nkeep=1\r\n");
}

TEST_F(PrinterSectionsTest, LoadResultsAndMessages) {
  console();
  // Seven HP printers are too many, yet the load succeeds: it warns, keeps the first six and drops
  // the seventh.
  EXPECT_EQ(load(sections(7, 1)), 1);
  EXPECT_EQ(console(),
            "***\a Too Many Printers in win.ini.\nOnly the first 6 printers will be available");
  EXPECT_EQ(winconfig::count_printers(ini_, 0), 6);
  EXPECT_EQ(winconfig::hp_printers(ini_)[5].label, "[HPPCL,LPT6]        ");

  EXPECT_EQ(load("[windows]\n[fonts]\n"), -1);
  EXPECT_EQ(console(), "***\aYou must have an HPPCL or PostScript printer installed in Windows.\n");

  // With no file the load returns 0 and prints nothing. The path is set all the same, but there is
  // no document, so the counts are 0.
  EXPECT_EQ(winconfig::load_win_ini(ini_, "C:\\NOWHERE"), 0);
  EXPECT_EQ(console(), "");
  EXPECT_EQ(winconfig::win_ini_path(ini_), "C:\\NOWHERE\\win.ini");
  EXPECT_EQ(winconfig::win_ini_doc(ini_), nullptr);
  EXPECT_EQ(winconfig::count_printers(ini_, 0), 0);
  // Saving without a document must write nothing, not even the missing directory.
  EXPECT_EQ(winconfig::save_win_ini(ini_), 0);
  EXPECT_FALSE(present("NOWHERE"));
}

TEST_F(PrinterSectionsTest, WinIniPresentPath) {
  put("WIN.INI", "[fonts]\r\n");
  struct Case {
    const char* dir;
    const char* path;
    int present;
  };
  const Case cases[] = {
      {"C:\\", "C:\\win.ini", 1},
      {"C:", "C:\\win.ini", 1},
      {"", "win.ini", 1},
      {"C:\\WINDOWS", "C:\\WINDOWS\\win.ini", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winconfig::win_ini_present(ini_, c.dir), c.present) << c.dir;
    EXPECT_EQ(winconfig::win_ini_path(ini_), c.path) << c.dir;
  }
}

TEST_F(PrinterSectionsTest, ChoosePrinterList) {
  struct Case {
    const char* name;
    int hp, ps;
    int type, index;
    int chosen_type, chosen_index, count;
  };
  // When the wanted list is empty the other one is used and the index goes back to 0, since the
  // old index belonged to the first list: type 2 with index 1 becomes type 0 with index 0. With
  // both lists empty, type and index stay as they were and the count is 0.
  const Case cases[] = {
      {"PostScript falls back to HP", 2, 0, 2, 1, 0, 0, 2},
      {"HP falls back to PostScript", 0, 3, 1, 2, 2, 0, 3},
      {"PostScript kept", 1, 2, 2, 1, 2, 1, 2},
      {"Series II uses the HP list", 2, 2, 1, 1, 1, 1, 2},
      {"nothing installed keeps the type", 0, 0, 2, 3, 2, 3, 0},
  };
  for (const Case& c : cases) {
    // The result is not asserted, because the last case has no printers and its load returns -1.
    load(sections(c.hp, c.ps));
    installer::Settings s;
    s.printer_type = static_cast<int16_t>(c.type);
    s.printer_index = static_cast<int16_t>(c.index);
    EXPECT_EQ(winconfig::choose_printer_list(ini_, s), c.count) << c.name;
    EXPECT_EQ(s.printer_type, c.chosen_type) << c.name;
    EXPECT_EQ(s.printer_index, c.chosen_index) << c.name;
    EXPECT_EQ(winconfig::printer_count(ini_), c.count) << c.name;
  }
}

TEST_F(PrinterSectionsTest, IndexBeyondTheListSelectsTheFirstPrinter) {
  load(sections(2, 0));
  choose(0, 5);
  ASSERT_EQ(winconfig::select_printer_section(ini_), 1);
  EXPECT_EQ(winconfig::section_start(ini_), 3);
}

TEST_F(PrinterSectionsTest, SoftFontLineShapeAndParts) {
  struct Case {
    const char* text;
    bool shape;
    const char* file, *path, *value;
  };
  // A line has the shape when digits follow SoftFont, the equals sign comes directly after them
  // and the value starts with a letter. So softfonts=12, a blank before the equals sign, a leading
  // backslash and a leading 9 are all refused, while a lone C passes. The path is the part after
  // the comma, or the whole value when there is none, and the file name is what follows its last
  // backslash or colon. Blanks are taken out: MY FONTS becomes MYFONTS.
  const Case cases[] = {
      {"SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP", true, "TR100RPN.USP",
       "C:\\FONTS\\TR100RPN.USP", "C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP"},
      {"softfont12=c:x.pfm,c:x.usp", true, "x.usp", "c:x.usp", "c:x.pfm,c:x.usp"},
      {"SoftFont3=C:\\MY FONTS\\A.PFM", true, "A.PFM", "C:\\MYFONTS\\A.PFM", "C:\\MYFONTS\\A.PFM"},
      {"SoftFont4=C:\\F\\\x82T.PFM,C:\\F\\\x82T.USP", true, "\x82T.USP", "C:\\F\\\x82T.USP",
       "C:\\F\\\x82T.PFM,C:\\F\\\x82T.USP"},
      {"SoftFont2=C:\\F\\A.PFM", true, "A.PFM", "C:\\F\\A.PFM", "C:\\F\\A.PFM"},
      {"softfonts=12", false, "", "", ""},
      {"SoftFontX=C:\\A.PFM", false, "", "", ""},
      {"SoftFont1=\\A.PFM,\\A.USP", false, "", "", ""},
      {"SoftFont1=C", true, "C", "C", "C"},
      {"SoftFont1=", false, "", "", ""},
      {"SoftFont1 =C:\\A.PFM", false, "", "", ""},
      {"SoftFont10=9:\\A.PFM", false, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(winconfig::is_soft_font_line(c.text), c.shape) << c.text;
    // The parts are asked only of lines that have the shape; the empty strings in the other rows
    // are never compared.
    if (!c.shape) continue;
    EXPECT_EQ(winconfig::soft_font_file_name(c.text), c.file) << c.text;
    EXPECT_EQ(winconfig::soft_font_path(c.text), c.path) << c.text;
    EXPECT_EQ(winconfig::soft_font_value(c.text), c.value) << c.text;
  }
}

// The PFM path of a soft-font line is what comes before its font path, spelled as written.
TEST(SoftFontLine, PfmPathIsTheTextBeforeTheFirstComma) {
  // Without a comma the whole value is the PFM path, and here the blank in MY FONTS stays, unlike
  // in soft_font_path(). With two commas the cut is at the first.
  const std::pair<const char*, const char*> cases[] = {
      {"SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP", "C:\\FONTS\\TR100RPP.PFM"},
      {"SoftFont3=C:\\MY FONTS\\A.PFM", "C:\\MY FONTS\\A.PFM"},
      {"softfont12=c:x.pfm,c:x.usp,c:y.usp", "c:x.pfm"},
  };
  for (const auto& c : cases) EXPECT_EQ(winconfig::soft_font_pfm_path(c.first), c.second) << c.first;
}

// A screen font's [fonts] entry: made from the font's file name, written as one line,
// and read back from any spelling of it that installation and removal meet.
TEST(ScreenFontEntry, MadeWrittenAndRead) {
  const winconfig::ScreenFontEntry made = winconfig::screen_font_entry_of("TR100RPN.USP");
  EXPECT_EQ(made.key, "TR100RPN");
  // The screen font name is the base with its last character replaced by S, so TR100RPN gives
  // TR100RPS and RM120RPP gives RM120RPS.
  EXPECT_EQ(made.fon, "TR100RPS");
  EXPECT_EQ(winconfig::screen_font_line(made), "Tamrix TR100RPN=TR100RPS");
  EXPECT_EQ(winconfig::screen_font_line(winconfig::screen_font_entry_of("RM120RPP.HS!")),
            "Tamrix RM120RPP=RM120RPS");
  // Nothing comes before the dot, so there is no last character to replace and the name must come
  // out empty.
  EXPECT_EQ(winconfig::screen_font_entry_of(".USP").fon, "");

  struct Case {
    const char* text;
    bool read;
    const char* key, *fon;
  };
  // The word Tamrix is matched in any case and needs no blank after it, but the key and value keep
  // their own capitals. A line without an equals sign is refused, while an empty key is accepted.
  const Case cases[] = {
      {"Tamrix TR100RPN=TR100RPS", true, "TR100RPN", "TR100RPS"},
      {"tamrix tr100rpn=tr100rps", true, "tr100rpn", "tr100rps"},
      {"Tamrix  TR100RPN =TR100RPS", true, "TR100RPN", "TR100RPS"},  // blanks around the key
      {"Tamrix TR100RPN= TR100RPS ", true, "TR100RPN", "TR100RPS"},  // the value's blanks go
      {"TamrixTR100RPN=TR100RPS", true, "TR100RPN", "TR100RPS"},
      {"Tamrix TR100RPN", false, "", ""},                             // no '='
      {"Tamrix =X", true, "", "X"},
      {"Tamri TR100RPN=TR100RPS", false, "", ""},
      {"Arial (TrueType)=ARIAL.FOT", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    // Filled with text beforehand, so a successful parse has to overwrite both fields: the row
    // with the empty key would fail if the old key stayed.
    winconfig::ScreenFontEntry entry{"before", "before"};
    EXPECT_EQ(winconfig::parse_screen_font_line(c.text, entry), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(entry.key, c.key) << c.text;
    EXPECT_EQ(entry.fon, c.fon) << c.text;
  }
  winconfig::ScreenFontEntry back;
  // What screen_font_line() writes must read back as the same entry, or removal could not
  // recognise the lines that installation made.
  ASSERT_TRUE(winconfig::parse_screen_font_line(winconfig::screen_font_line(made), back));
  EXPECT_EQ(back.key, made.key);
  EXPECT_EQ(back.fon, made.fon);
}

TEST_F(PrinterSectionsTest, SoftFontLinesOfTheSectionOnly) {
  load("[HPPCL,LPT1]\nSoftFont1=C:\\A.PFM,C:\\A.USP\n[HPPCL,LPT2]\nsoftfonts=3\n"
       "SoftFontX=C:\\X\nSoftFont1=C:\\B.PFM,C:\\B.USP\nSoftFont3=C:\\C.PFM,C:\\C.USP\n"
       "[fonts]\nSoftFont2=C:\\D.PFM,C:\\D.USP\n");
  choose(0, 1);
  ASSERT_EQ(winconfig::select_printer_section(ini_), 1);
  EXPECT_EQ(winconfig::first_soft_font_line(ini_), 6);
  EXPECT_EQ(winconfig::next_soft_font_line(ini_, 6), 7);
  EXPECT_EQ(winconfig::next_soft_font_line(ini_, 7), -1);
  EXPECT_EQ(winconfig::softfonts_count(ini_), 3);
  // The next number is one more than the count line says: softfonts=3 gives 4.
  EXPECT_EQ(winconfig::next_softfont_number(ini_), 4);
  EXPECT_EQ(winconfig::softfont_number_used(ini_, 1), 1);
  // Number 2 appears only under [fonts], so it is still free for this printer.
  EXPECT_EQ(winconfig::softfont_number_used(ini_, 2), 0);
  EXPECT_EQ(winconfig::softfont_number_used(ini_, 3), 1);
  EXPECT_EQ(winconfig::highest_softfont_number(ini_), 3);
}

TEST_F(PrinterSectionsTest, RegisterFonts) {
  struct Case {
    const char* name;
    const char* before;
    std::vector<FontToRegister> fonts;
    bool landscape, screen;
    const char* font_dir;
    const char* after;
  };
  const Case cases[] = {
      {"two fonts after SoftFont1 and SoftFont2",
       "[windows]\n\n[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\BB100RPP.PFM,C:\\FONTS\\BB100RPN.USP\n\n[fonts]\nArial=ARIAL.FON\n",
       {font("TR100RPN.USP"), font("CO100RPN.USP")}, false, false, "C:\\FONTS",
       "[windows]\n\n[HPPCL,LPT1]\nsoftfonts=4\nSoftFont1=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\BB100RPP.PFM,C:\\FONTS\\BB100RPN.USP\n\n"
       "SoftFont3=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
       "SoftFont4=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n[fonts]\nArial=ARIAL.FON\n"},
      {"no count line: one is put right after the header",
       "[HPPCL,LPT1]\nSoftFont1=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n[fonts]\nArial=ARIAL.FON\n",
       {font("TR100RPN.USP")}, false, false, "C:\\FONTS",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n[fonts]\nArial=ARIAL.FON\n"},
      {"SoftFont1 and SoftFont3 with softfonts=1 give 2 and 4",
       "[HPPCL,LPT1]\nsoftfonts=1\nSoftFont1=C:\\F\\A.PFM,C:\\F\\A.USP\nSoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\n"
       "[fonts]\nArial=ARIAL.FON\n",
       {font("TR100RPN.USP"), font("CO100RPN.USP")}, false, false, "C:\\F",
       "[HPPCL,LPT1]\nsoftfonts=4\nSoftFont1=C:\\F\\A.PFM,C:\\F\\A.USP\nSoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\n"
       "SoftFont2=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\nSoftFont4=C:\\F\\CO100RPP.PFM,C:\\F\\CO100RPN.USP\n"
       "[fonts]\nArial=ARIAL.FON\n"},
      {"landscape: both portrait lines, then both landscape lines",
       "[HPPCL,LPT1]\n[fonts]\nArial=ARIAL.FON\n",
       {font("TR100RPN.USP"), FontToRegister{"RM120RPP.HS!", "RM120RPP.PFM", false}}, true, false,
       "C:\\FONTS",
       "[HPPCL,LPT1]\nsoftfonts=4\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\RM120RPP.PFM,C:\\FONTS\\RM120RPP.HS!\n"
       "SoftFont3=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\n"
       "SoftFont4=C:\\FONTS\\RM120RPL.PFM,C:\\FONTS\\RM120RPL.HS!\n[fonts]\nArial=ARIAL.FON\n"},
      {"a trailing backslash of the font directory is dropped",
       "[HPPCL,LPT1]\nsoftfonts=0\n[fonts]\nArial=ARIAL.FON\n", {font("TR100RPN.USP")}, false, false,
       "C:\\FONTS\\",
       "[HPPCL,LPT1]\nsoftfonts=1\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
       "[fonts]\nArial=ARIAL.FON\n"},
      {"a reinstalled font keeps one line, under a new number",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n[fonts]\nArial=ARIAL.FON\n",
       {font("TR100RPN.USP")}, false, false, "C:\\FONTS",
       "[HPPCL,LPT1]\nsoftfonts=3\nSoftFont2=C:\\FONTS\\AA100RPP.PFM,C:\\FONTS\\AA100RPN.USP\n"
       "SoftFont3=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n[fonts]\nArial=ARIAL.FON\n"},
      {"a reinstall with landscape removes the landscape line too",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\n"
       "SoftFont2=C:\\F\\TR100RPL.PFM,C:\\F\\TR100RPN.USL\n[fonts]\n",
       {font("TR100RPN.USP")}, true, false, "C:\\F",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\n"
       "SoftFont2=C:\\F\\TR100RPL.PFM,C:\\F\\TR100RPN.USL\n[fonts]\n"},
      {"screen fonts, vector above and FontSummary",
       "[HPPCL,LPT1]\nsoftfonts=0\nFontSummary=C:\\WINDOWS\\FS5.PCL\n[Fonts]\nArial=ARIAL.FON\n"
       "Tamrix TR100RPN=TR100RPS\n\n[PageMaker]\nvector above=24\n",
       {font("TR100RPN.USP", true), font("CO100RPN.USP", false)}, false, true, "C:\\FONTS",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\n"
       "SoftFont2=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\n[Fonts]\nArial=ARIAL.FON\n\n"
       "Tamrix TR100RPN=TR100RPS\n[PageMaker]\nvector above=36\n"},
      {"a negative count line still numbers from 1",
       "[HPPCL,LPT1]\nsoftfonts=-3\n[fonts]\n", {font("TR100RPN.USP")}, false, false, "C:\\F",
       "[HPPCL,LPT1]\nsoftfonts=1\nSoftFont1=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\n[fonts]\n"},
      {"SoftFont12 makes 1 count as used; only the section's first FontSummary goes",
       "[HPPCL,LPT1]\nFontSummary=A\nSoftFont12=C:\\F\\L.PFM,C:\\F\\L.USP\nFontSummary=B\n"
       "[HPPCL,LPT2]\nsoftfonts=7\nFontSummary=C\n[fonts]\n",
       {font("TR100RPN.USP")}, false, false, "C:\\F",
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont12=C:\\F\\L.PFM,C:\\F\\L.USP\nFontSummary=B\n"
       "SoftFont2=C:\\F\\TR100RPP.PFM,C:\\F\\TR100RPN.USP\n"
       "[HPPCL,LPT2]\nsoftfonts=7\nFontSummary=C\n[fonts]\n"},
      {"the printer's section is the last one", "[fonts]\n[HPPCL,LPT1]\nsoftfonts=1\nSoftFont1=C:\\A=C:\\A",
       {font("TR100RPN.USP")}, false, false, "C:",
       "[fonts]\n[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\A=C:\\A\nSoftFont2=C:\\TR100RPP.PFM,C:\\TR100RPN.USP\n"},
  };
  for (const Case& c : cases) {
    // Each case starts from a freshly loaded document, so nothing registered for one case can
    // reach the next.
    ASSERT_EQ(load(c.before), 1) << c.name;
    choose();
    // register_fonts() changes the directory string it is given, so it gets a copy and the table
    // keeps the original.
    std::string font_dir = c.font_dir;
    console();
    // The last argument is the number written to the vector above line: 24 becomes 36 in the
    // screen-font case. A font whose own screen flag is false gets no [fonts] entry there,
    // although its soft-font line is still written.
    EXPECT_EQ(winconfig::register_fonts(ini_, font_dir, c.fonts, c.landscape, c.screen, 36), 1) << c.name;
    EXPECT_EQ(console(), "Updating the WIN.INI file...\n") << c.name;
    // Landscape names come in two forms. TR100RPN.USP becomes TR100RPN.USL, where the extension
    // changes, while RM120RPP.HS! becomes RM120RPL.HS!, where the base does. The PFM base ends in
    // L for both.
    EXPECT_EQ(saved(), c.after) << c.name;
    std::string trimmed = c.font_dir;
    if (trimmed.size() > 2 && trimmed.back() == '\\') trimmed.pop_back();
    EXPECT_EQ(font_dir, trimmed) << c.name;
  }
}

TEST_F(PrinterSectionsTest, RegisterWithoutSectionChangesNothing) {
  const std::string before = "[windows]\n[HPPCL,LPT1]\n[fonts]\n";
  ASSERT_EQ(load(before), 1);
  // The printer is chosen while its section still exists, so the later failure comes from the
  // document and not from an empty printer list.
  choose();
  // The section disappears from the document after the printer list was made.
  common::del_nth(*winconfig::win_ini_doc(ini_), 2);
  std::string dir = "C:\\FONTS";
  console();
  // Returns 0 here, unlike the -1 of a screen-font run that has no [fonts] section.
  EXPECT_EQ(winconfig::register_fonts(ini_, dir, {font("TR100RPN.USP")}, false, false, 36), 0);
  EXPECT_EQ(console(),
            "Updating the WIN.INI file...\n***\a Can't find the printer's section in C:\\WINDOWS\\win.ini.\n");
  // Only the line deleted by the test is missing: the refused registration added neither a count
  // nor a font line.
  EXPECT_EQ(saved(), "[windows]\n[fonts]\n");
}

// A screen-font run without a [fonts] section is refused with the document unchanged, and
// tells the run to end.
TEST_F(PrinterSectionsTest, ScreenFontsWithoutFontsSectionEndTheRun) {
  const std::string before = "[HPPCL,LPT1]\nsoftfonts=0\n";
  ASSERT_EQ(load(before), 1);
  choose();
  std::string dir = "C:\\FONTS";
  console();
  // The printer's section is present and could take the soft-font line, but the missing [fonts]
  // header refuses the whole registration.
  EXPECT_EQ(winconfig::register_fonts(ini_, dir, {font("TR100RPN.USP", true)}, false, true, 36), -1);
  EXPECT_EQ(console(),
            "Updating the WIN.INI file...\n***\a No [fonts] header in the win.ini file. Exiting.\n");
  // The count is still 0 and no SoftFont line appears, so no half-finished registration is left
  // behind.
  EXPECT_EQ(saved(), before);
}

TEST_F(PrinterSectionsTest, RemovalLowersTheCountButNeverHidesAFont) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    bool landscape;
    const char* after;
  };
  const char* before =
      "[HPPCL,LPT1]\nsoftfonts=4\nSoftFont1=C:\\F\\A.PFM,C:\\F\\A.USP\nSoftFont2=C:\\F\\B.PFM,C:\\F\\B.USP\n"
      "SoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\nSoftFont4=C:\\F\\C.PFM,C:\\F\\C.USL\n[fonts]\n";
  const Case cases[] = {
      {"the last two go: the count follows", {"C.USP", "c.usl"}, false,
       "[HPPCL,LPT1]\nsoftfonts=2\nSoftFont1=C:\\F\\A.PFM,C:\\F\\A.USP\nSoftFont2=C:\\F\\B.PFM,C:\\F\\B.USP\n"
       "[fonts]\n"},
      {"landscape names", {"C.USP"}, true,
       "[HPPCL,LPT1]\nsoftfonts=3\nSoftFont1=C:\\F\\A.PFM,C:\\F\\A.USP\nSoftFont2=C:\\F\\B.PFM,C:\\F\\B.USP\n"
       "SoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\n[fonts]\n"},
      {"the first two go: SoftFont4 stays counted", {"A.USP", "B.USP"}, false,
       "[HPPCL,LPT1]\nsoftfonts=4\nSoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\nSoftFont4=C:\\F\\C.PFM,C:\\F\\C.USL\n"
       "[fonts]\n"},
      {"all go: the count is 0", {"A.USP", "B.USP", "C.USP", "C.USL"}, false,
       "[HPPCL,LPT1]\nsoftfonts=0\n[fonts]\n"},
      {"unknown names change nothing", {"X.USP"}, false, before},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(load(before), 1);
    choose();
    // Works on the section of the chosen printer, so choose() has to come first.
    winconfig::remove_landscape_entries(ini_, c.names, c.landscape);
    EXPECT_EQ(saved(), c.after) << c.name;
  }
  // After an earlier removal of the first fonts the count stayed on the last line; when
  // that goes too, no line is left and the count is 0, not the 2 that subtraction gives.
  ASSERT_EQ(load("[HPPCL,LPT1]\nsoftfonts=4\nSoftFont3=C:\\F\\C.PFM,C:\\F\\C.USP\n"
                 "SoftFont4=C:\\F\\C.PFM,C:\\F\\C.USL\n[fonts]\n"),
            1);
  choose();
  winconfig::remove_landscape_entries(ini_, {"C.USP", "C.USL"}, false);
  EXPECT_EQ(saved(), "[HPPCL,LPT1]\nsoftfonts=0\n[fonts]\n");
}


// The example Windows folder that the demo installs into: one HP PCL and one PostScript
// printer, [fonts] in the middle of the file, PageMaker's setting at its end.
TEST_F(PrinterSectionsTest, ExampleWindowsFolder) {
  const std::string original =
      testing_support::read_file(std::string(SOURCE_DIR) + "/examples/WINDOWS/WIN.INI");
  // Stops here if the example could not be read, since the expected text below is built by
  // searching this one for its headers.
  ASSERT_FALSE(original.empty());
  put("WINDOWS/WIN.INI", original);
  ASSERT_EQ(winconfig::load_win_ini(ini_, "C:\\WINDOWS"), 1);
  EXPECT_EQ(winconfig::hp_printers(ini_)[0].label, "[HPPCL,LPT1]        ");
  EXPECT_EQ(winconfig::ps_printers(ini_)[0].label, "[PostScript,LPT2]   ");
  // Type 1 also takes its printer from the HP list, so this is the [HPPCL,LPT1] section.
  choose(1, 0);
  std::string dir = "C:\\FONTS\\";
  console();
  // Two fonts with landscape and screen fonts both on: four soft-font lines, two [fonts] entries
  // and a new vector above value.
  ASSERT_EQ(winconfig::register_fonts(ini_, dir, {font("TR100RPN.USP", true), font("CO100RPN.USP", true)},
                                      true, true, 36),
            1);
  // The save also copies the old file to win.bak and prints the second message expected below.
  ASSERT_EQ(winconfig::save_win_ini(ini_), 1);
  EXPECT_EQ(console(),
            "Updating the WIN.INI file...\n"
            "\nMaking a backup copy of C:\\WINDOWS\\win.ini ==> C:\\WINDOWS\\win.bak\n");

  // Takes the text by value and returns the changed copy. A missing anchor is reported by the
  // EXPECT, and insert() then throws because the position is past the end.
  auto insert_before = [](std::string text, const std::string& anchor, const std::string& lines) {
    std::size_t at = text.find(anchor);
    EXPECT_NE(at, std::string::npos) << anchor;
    return text.insert(at, lines);
  };
  std::string expected = original;
  // The header with its CR LF is 14 characters long, so the new count line goes directly below it.
  expected.insert(expected.find("[HPPCL,LPT1]\r\n") + 14, "softfonts=4\r\n");
  expected = insert_before(expected, "[PostScript,LPT2]\r\n",
                           "SoftFont1=C:\\FONTS\\TR100RPP.PFM,C:\\FONTS\\TR100RPN.USP\r\n"
                           "SoftFont2=C:\\FONTS\\CO100RPP.PFM,C:\\FONTS\\CO100RPN.USP\r\n"
                           "SoftFont3=C:\\FONTS\\TR100RPL.PFM,C:\\FONTS\\TR100RPN.USL\r\n"
                           "SoftFont4=C:\\FONTS\\CO100RPL.PFM,C:\\FONTS\\CO100RPN.USL\r\n");
  // [PrinterPorts] is the header after [fonts], so the entries placed before it are at the end of
  // the [fonts] section.
  expected = insert_before(expected, "[PrinterPorts]\r\n",
                           "Tamrix TR100RPN=TR100RPS\r\nTamrix CO100RPN=CO100RPS\r\n");
  // Replaces exactly the 15 characters of the setting and leaves its line end alone.
  expected.replace(expected.find("vector above=24"), 15, "vector above=36");
  EXPECT_EQ(get("WINDOWS/WIN.INI"), expected);
  // The backup must hold the file as it was before the registration, byte for byte.
  EXPECT_EQ(get("WINDOWS/WIN.BAK"), original);
}

}  // namespace
