#include "installer/install_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "common/ordered_list.h"
#include "common/support_files.h"
#include "dos/console.h"
#include "dos/file_handle.h"
#include "dos/file_stamp.h"
#include "dos/files.h"
#include "dos/process.h"
#include "installer/fatal_stop.h"
#include "installer/install_log.h"
#include "installer/log_file.h"
#include "installer/pfm_file.h"
#include "metrics/pfm.h"
#include "metrics/typeface_file.h"
#include "screenfont/fnt_writer.h"
#include "screenfont/fon_packager.h"
#include "screenfont/screen_source.h"
#include "softfont/font_check.h"
#include "softfont/soft_font.h"
#include "winconfig/printer_sections.h"
#include "winconfig/win_ini.h"

namespace installer {

namespace {

constexpr const char* kIllegalFont = "***\a Illegal HP Soft Font. Exiting program.\n";

int message_status(const char* message) { return static_cast<int>(std::strlen(message)); }

[[noreturn]] void stop_with_message(const char* message, int status) {
  dos::con_printf("%s", message);
  fatal_stop(status);
}

using Stream = dos::File;

// The name with the text after its last '.' replaced by `extension`.
std::string with_extension(const std::string& name, const std::string& extension) {
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos ? name + "." : name.substr(0, dot + 1)) + extension;
}

// Builds a command line from the program and its arguments (empty ones left out). False
// after a message when an argument cannot be carried; the command is then not run.
bool build_command(const std::string& program, const std::vector<std::string>& values,
                   std::string& line) {
  line = program;
  for (const std::string& value : values) {
    if (value.empty()) continue;
    std::string argument;
    if (!command_argument(value, argument)) {
      dos::con_printf("***\a Can't start %s with the name %s.\n", program.c_str(),
                      value.c_str());
      return false;
    }
    line += " " + argument;
  }
  return true;
}

// Runs a program with its arguments; its exit status is not examined: the run judges it
// by the files it leaves.
void run_program(const std::string& program, const std::vector<std::string>& values) {
  std::string line;
  if (build_command(program, values, line)) dos::run_command(line);
}

// The kerning tables of the run: the font's own table beside it, auto.krn along PATH.
KernSources kern_sources(const Settings& s) {
  KernSources k;
  k.font_dir = s.font_dir;
  k.command_line_mode = s.command_line_mode != 0;
  const std::string font_dir = s.font_dir;
  k.find_own_table = [font_dir](const std::string& font_name) {
    return find_kern_file(font_name, font_dir);
  };
  k.find_auto_table = []() {
    std::string found;
    return common::find_support_file("auto.krn", found) == 1 ? found : std::string();
  };
  return k;
}

// What every font's steps work with: the run's settings and font list, how PFM files
// are made, the screen-font template, and the fonts installed so far (their PFM file
// names and font files), which a later font must not write over.
struct Run {
  winconfig::WinIni& win_ini;
  const Settings& settings;
  const FontList& list;
  PfmOptions pfm_options;
  std::string fon_template;  // ZULFON.HDR along PATH, "" when missing
  struct Claim {
    std::string pfm_name;
    std::string font_file;
    std::string name;
    std::string postscript_name;  // for a PostScript printer, the name its program defines
  };
  std::vector<Claim> claims;
};

// A file that a font would write over while it belongs to another font.
struct Clash {
  std::string file;        // the name of the file written over
  std::string owner;       // the font it belongs to
  std::string section;     // the other printer's section header; "" for this printer
  bool same_font = false;  // the owner is this very font, registered for another printer
  bool screen = false;     // the file is a screen font, not a PFM file
};

// Both paths name one file, by their spelling or on the disk.
bool same_path(const std::string& a, const std::string& b) {
  return common::same_name(a, b) || dos::same_file(a, b);
}

// The header of the section that holds line p of the document, "" when none does.
std::string section_of(winconfig::WinIniDoc& doc, int p) {
  int header = -1;
  for (int h = winconfig::next_section_header(1, doc); h > 0 && h < p;
       h = winconfig::next_section_header(h + 1, doc))
    header = h;
  return header > 0 ? common::get_nth(doc, header)->text : std::string();
}

// A PFM file of an earlier font of this run that the item would write over.
bool claimed_in_run(const Run& r, const InstallItem& item, Clash& clash) {
  for (const Run::Claim& c : r.claims) {
    if (common::same_name(c.pfm_name, item.pfm_name) &&
        !common::same_name(c.font_file, item.file_name)) {
      clash.file = item.pfm_name;
      clash.owner = c.name;
      return true;
    }
  }
  return false;
}

// A PFM file that a SoftFont line of win.ini (for any printer) registers with another
// font, and that the item would write over: its portrait PFM, or its landscape one.
bool registered_pfm_clash(winconfig::WinIni& ini, const Settings& s, winconfig::WinIniDoc& doc,
                          const InstallItem& item, Clash& clash) {
  // The PFM files the run writes and the font file each is registered with.
  const std::string base = common::base_name(item.file_name);
  const std::string font_path = common::join_path(s.font_dir, item.file_name);
  const std::string pfm_path = common::join_path(s.font_dir, item.pfm_name);
  struct Written {
    std::string pfm;
    std::string font;
  };
  std::vector<Written> written = {
      {pfm_path, s.printer_type == kPrinterPostScript ? common::join_path(s.font_dir, base + ".PSB")
                                                      : font_path}};
  if (s.landscape) {
    std::string landscape_font = font_path;
    landscape_name(landscape_font);
    written.push_back({landscape_pfm_path(pfm_path), landscape_font});
  }
  const int start =
      winconfig::select_printer_section(ini) == 1 ? winconfig::section_start(ini) : -1;
  const int end = winconfig::section_end(ini);
  for (int p = winconfig::find_line("SoftFont", doc, 0); p > 0;
       p = winconfig::find_line("SoftFont", doc, p)) {
    const std::string text = common::get_nth(doc, p)->text;
    if (!winconfig::is_soft_font_line(text)) continue;
    const std::string pfm = winconfig::soft_font_pfm_path(text);
    const std::string font = winconfig::soft_font_path(text);
    for (const Written& w : written) {
      if (!same_path(pfm, w.pfm) || same_path(font, w.font)) continue;
      clash.file = common::file_part(w.pfm);
      clash.owner = winconfig::soft_font_file_name(text);
      if (start <= 0 || p < start || p > end) clash.section = section_of(doc, p);
      clash.same_font = common::same_name(common::base_name(clash.owner), base);
      return true;
    }
  }
  return false;
}

// A screen font that a [fonts] entry gives another font, and that the item's screen font
// would write over.
bool registered_screen_clash(winconfig::WinIniDoc& doc, const InstallItem& item, Clash& clash) {
  const std::string base = common::base_name(item.file_name);
  const winconfig::ScreenFontEntry own = winconfig::screen_font_entry_of(item.file_name);
  for (int p = winconfig::find_line(winconfig::kScreenFontWord, doc, 0); p > 0;
       p = winconfig::find_line(winconfig::kScreenFontWord, doc, p)) {
    winconfig::ScreenFontEntry entry;
    if (!winconfig::parse_screen_font_line(common::get_nth(doc, p)->text, entry) ||
        !common::same_name(entry.fon, own.fon) || common::same_name(entry.key, base))
      continue;
    clash.file = own.fon + ".fon";
    clash.owner = entry.key;
    clash.screen = true;
    return true;
  }
  return false;
}

// A PFM or screen font that the item would write over while a font of an earlier record
// of the run, or a font registered in win.ini (for any printer), still needs it. The
// same font installed again over its own files is no clash.
bool find_clash(const Run& r, const InstallItem& item, Clash& clash) {
  if (claimed_in_run(r, item, clash)) return true;
  winconfig::WinIniDoc* doc = winconfig::win_ini_doc(r.win_ini);
  if (!doc) return false;
  return registered_pfm_clash(r.win_ini, r.settings, *doc, item, clash) ||
         (r.settings.screen_fonts && registered_screen_clash(*doc, item, clash));
}

// Says why a font that would write over another font's file is not installed.
void report_clash(const InstallItem& item, const Clash& c) {
  const char* kind = c.screen ? "screen font" : "PFM file";
  if (c.section.empty()) {
    dos::con_printf("***\a %s would overwrite the %s %s of %s.  Not installing it.\n",
                    item.name.c_str(), kind, c.file.c_str(), c.owner.c_str());
    return;
  }
  dos::con_printf("***\a %s would overwrite the %s %s of %s in %s.  Not installing it.\n",
                  item.name.c_str(), kind, c.file.c_str(), c.owner.c_str(), c.section.c_str());
  if (c.same_font)
    dos::con_printf("    Remove it from %s first to install it here.\n", c.section.c_str());
}

// Ends the run inside a font's steps: its row, as not installed, then the message.
[[noreturn]] void stop_in_font(const FontRow& row, const char* message) {
  FontRow ended = row;
  ended.installed.clear();
  log_font_row(log_file(), ended);
  stop_with_message(message, 1);
}

// Opens a soft font made or named by the run and reads its header; a file that is no
// soft font ends the run.
Stream open_soft_font(const std::string& path, SoftFontHeader& header, const FontRow& row) {
  Stream font(dos::open_file(path, "rb"));
  if (font && read_soft_font_header(font.get(), header, SoftFontRules::installer) == 0)
    stop_in_font(row, kIllegalFont);
  return font;
}

// A file already under the landscape name is the user's (a vendor's landscape font, or
// a copy of an earlier run): it is never written over. True when it serves as the
// landscape copy, a readable landscape soft font; otherwise says why not.
bool landscape_font_usable(const std::string& landscape_font, const InstallItem& item) {
  Stream font(dos::open_file(landscape_font, "rb"));
  std::string why = font ? soft_font_damage(font.get()) : "it cannot be read";
  if (why.empty()) {
    SoftFontHeader header;
    if (read_soft_font_header(font.get(), header, SoftFontRules::installer) == 0 ||
        header.orientation != 1)
      why = "it is no landscape font";
  } else if (font) {
    why = "it is not a usable soft font: " + why;
  }
  if (why.empty()) return true;
  dos::con_printf("***\a %s is in the way of the landscape copy: %s.\n"
                  "    It is left as it is, and %s gets no landscape PFM.\n",
                  landscape_font.c_str(), why.c_str(), item.name.c_str());
  return false;
}

// The landscape copy and its PFM file. False when the font is to be skipped; marks the
// landscape copy left out when the font goes without them.
bool install_landscape(const Run& run, InstallItem& item, const std::string& font_path,
                       const std::string& pfm_path, const FontRow& row) {
  std::string landscape_font = font_path;
  landscape_name(landscape_font);
  if (dos::file_exists(landscape_font)) {
    if (!landscape_font_usable(landscape_font, item)) {
      item.left_out.landscape = true;
      return true;
    }
    dos::con_printf("...Using landscape font:  %s\n", landscape_font.c_str());
  } else {
    dos::con_printf("...Making landscape font:  %s\n", landscape_font.c_str());
    run_program("vexilo", {font_path, "/q", item.kind == kKindTranslation ? "/5" : ""});
  }

  SoftFontHeader header;
  Stream font(open_soft_font(landscape_font, header, row));
  if (!font) {
    dos::con_printf("***\a Can't open landscape font: %s\nNot installing it.\n",
                    landscape_font.c_str());
    return false;
  }
  measure_cell_landscape(header, font.get());
  PfmMade landscape;
  if (!make_pfm_file(font.get(), header, landscape_pfm_path(pfm_path), item.name,
                     run.pfm_options, landscape)) {
    dos::con_printf("***\a Can't make the PFM file for %s.  Not installing.\n",
                    landscape_font.c_str());
    return false;
  }
  return true;
}

// The font registered for the chosen printer whose PFM asks for the PostScript name, ""
// when none but the font program `program` (this font's own) does.
std::string registered_postscript_owner(winconfig::WinIni& ini, const std::string& name,
                                        const std::string& program) {
  winconfig::WinIniDoc* doc = winconfig::win_ini_doc(ini);
  if (!doc || winconfig::select_printer_section(ini) != 1) return "";
  for (int p = winconfig::first_soft_font_line(ini); p > 0;
       p = winconfig::next_soft_font_line(ini, p)) {
    const std::string text = common::get_nth(*doc, p)->text;
    if (same_path(winconfig::soft_font_path(text), program)) continue;
    if (read_pfm_postscript_name(winconfig::soft_font_pfm_path(text)) == name)
      return winconfig::soft_font_file_name(text);
  }
  return "";
}

// Keeps the font's PostScript name in the item. True after a message when an earlier
// font of the run, or a font registered for the printer, defines that name: the printer
// would keep only one of the two.
bool postscript_name_taken(const Run& r, InstallItem& item, const std::string& name) {
  item.postscript_name = name;
  if (name.empty()) return false;
  std::string owner;
  for (const Run::Claim& c : r.claims) {
    if (c.postscript_name == name && !common::same_name(c.font_file, item.file_name)) {
      owner = c.name;
      break;
    }
  }
  if (owner.empty()) {
    const std::string program =
        common::join_path(r.settings.font_dir, common::base_name(item.file_name) + ".PSB");
    owner = registered_postscript_owner(r.win_ini, name, program);
  }
  if (owner.empty()) return false;
  dos::con_printf("***\a %s would take the PostScript name %s of %s.  Not installing it.\n",
                  item.name.c_str(), name.c_str(), owner.c_str());
  return true;
}

// The portrait PFM file, its columns put in the row. False when the font is to be
// skipped.
bool install_portrait(const Run& run, InstallItem& item, const std::string& font_path,
                      const std::string& pfm_path, PfmMade& made, FontRow& row) {
  SoftFontHeader header;
  Stream font(open_soft_font(font_path, header, row));
  if (!font) {
    dos::con_printf("***\a Can't open %s, Not installing it.\n", font_path.c_str());
    return false;
  }
  if (run.settings.printer_type == kPrinterPostScript &&
      postscript_name_taken(run, item, postscript_name_of(header)))
    return false;
  measure_cell(header, font.get());
  if (!make_pfm_file(font.get(), header, pfm_path, item.name, run.pfm_options, made)) {
    dos::con_printf("***\a Can't make the PFM file for %s.  Not installing.\n",
                    font_path.c_str());
    return false;
  }
  row.pfm = true;
  row.face = made.pfm.face;
  row.point_size = made.pfm.point_size;
  row.style = made.pfm.style;
  row.kern = made.kern_column;
  return true;
}

// Whether the font gets a screen font: asked for, its size within the range, and no
// file of the user's under its FNT name (the screen font is then left out).
bool wants_screen_font(const Settings& s, InstallItem& item, const std::string& font_path,
                       int points) {
  if (!s.screen_fonts) return false;
  if (points < s.min_point_size || points > s.max_point_size) {
    dos::con_printf("Warning: Font %s is out of the specified point range.\n", font_path.c_str());
    dos::con_printf("         Corresponding screen font will not be made.\n");
    return false;
  }
  if (dos::file_exists(item.fnt_name)) {
    // The FNT file is made and deleted again under this name: a file of the user's that
    // has it stays untouched, and the font goes without a screen font.
    dos::con_printf("***\a %s is in the way.  Screen font not made.\n", item.fnt_name.c_str());
    item.left_out.screen_font = true;
    return false;
  }
  return true;
}

// The screen font: screen-resolution soft font, FNT file, FON file in the Windows
// directory, under the face `face` with the type attributes of the portrait PFM `pfm`.
// Sets make_screen_font when the FON file was made, else marks the screen font left out
// (the message given). False when the font is to be skipped.
bool install_screen_font(const Run& run, InstallItem& item, const std::string& font_path,
                         const PfmHeader& pfm, const std::string& face, FontRow& row) {
  const Settings& s = run.settings;
  ScreenSourceRequest request;
  request.font_path = font_path;
  request.h_resolution = s.h_resolution;
  request.v_resolution = s.v_resolution;
  request.has_screen_font = item.has_screen_font != 0;
  request.keep_intermediate = s.keep_intermediate != 0;
  request.name = item.name;
  request.kind = item.kind;
  request.printer_type = s.printer_type;
  request.font_dir = s.font_dir;
  request.companion_path = item.has_screen_font ? find_screen_companion(font_path) : "";
  row.screen_source = screen_source_name(request);
  FileHandle temp = make_screen_source(request);
  if (!temp) stop_in_font(row, "***\a Can't open temporary file.  Exiting program.\n");
  SoftFontHeader header;
  if (read_soft_font_header(temp.get(), header, SoftFontRules::installer) == 0)
    stop_in_font(row, kIllegalFont);
  measure_cell(header, temp.get());

  // The FNT is this run's working file: made only where no file is (a user's file of its
  // name was refused as in the way before the screen font was begun), and deleted should
  // a signal end the run.
  int fnt_mark_id = -1;
  FILE* fnt = dos::create_new_marked_file(item.fnt_name, "wb", fnt_mark_id);
  const dos::SignalMarkGuard fnt_mark{fnt_mark_id};
  if (!fnt) {
    dos::con_printf("***\a Can't open %s.\n", item.fnt_name.c_str());
    return false;
  }
  // Windows 1 takes the strike layout, later versions the character table.
  const FntBuild built =
      s.windows_version == 0
          ? build_strike_fnt(header, pfm, temp.get(), s.h_resolution, s.v_resolution, face)
          : build_table_fnt(header, pfm, temp.get(), s.h_resolution, s.v_resolution, face);
  temp.reset();
  const int fnt_written = write_fnt(fnt, built);
  // Without a FON file the font is installed for the printer, but [fonts] gets no entry.
  item.make_screen_font =
      fnt_written != 0 && make_fon(item.file_name, item.fnt_name, s.windows_dir, s.h_resolution,
                                   s.v_resolution, face, run.fon_template) != 0;
  item.left_out.screen_font = item.make_screen_font == 0;
  row.screen_made = item.make_screen_font ? fon_name(item.file_name) : "none";
  dos::remove_file(item.fnt_name);
  return true;
}

// The font program for a PostScript printer; file_name becomes its name. False when
// KORMAT made none.
bool install_font_program(const Settings& s, InstallItem& item, const std::string& ps_name) {
  if (convert_to_postscript(item.file_name, s.font_dir, ps_name)) return true;
  const std::string program = common::join_path(s.font_dir, item.file_name);
  dos::con_printf("***\a KORMAT made no %s.  Not installing it.\n", program.c_str());
  return false;
}

// What the log row says an installed font goes without, "" when nothing.
std::string left_out_text(const PartsLeftOut& parts) {
  if (parts.landscape && parts.screen_font) return "landscape copy, screen font";
  if (parts.landscape) return "landscape copy";
  return parts.screen_font ? "screen font" : "";
}

// The per-font steps of record i, its row filled on the way. True when the font was
// installed.
bool install_one(const Run& run, int i, InstallItem& item, FontRow& row) {
  const Settings& s = run.settings;
  const FontEntry& entry = run.list[static_cast<size_t>(item.entry_index)];
  const std::string font_path = common::join_path(s.font_dir, item.file_name);
  const std::string pfm_path = common::join_path(s.font_dir, item.pfm_name);
  dos::con_printf(
      "\n\n\xDA\xC4\xC4\xC4\xC4> Installing font number %3d (%s - %.15s %3dpt) "
      "<\xC4\xC4\xC4\xC4\xBF\n\n",
      i + 1, item.name.c_str(), entry.face_name.c_str(), entry.point_size);

  if (item.not_converted) return false;
  if (!item.unusable.empty()) {
    dos::con_printf("***\a %s is not a usable soft font: %s.  Not installing it.\n",
                    item.name.c_str(), item.unusable.c_str());
    return false;
  }
  Clash clash;
  if (find_clash(run, item, clash)) {
    report_clash(item, clash);
    return false;
  }
  if (s.landscape && !install_landscape(run, item, font_path, pfm_path, row)) return false;
  PfmMade portrait;
  if (!install_portrait(run, item, font_path, pfm_path, portrait, row)) return false;

  // The screen font and the font program take the face the printer knows the font by.
  const PfmBuild& pfm = portrait.pfm;
  const std::string& face = pfm.postscript_name.empty() ? pfm.face : pfm.postscript_name;
  item.make_screen_font = 0;
  row.screen_font = wants_screen_font(s, item, font_path, pfm.point_size);
  if (row.screen_font && !install_screen_font(run, item, font_path, pfm.header, face, row))
    return false;
  if (s.printer_type == kPrinterPostScript && !install_font_program(s, item, face)) {
    row.installed = "none";
    return false;
  }
  row.installed = item.file_name;
  row.left_out = left_out_text(item.left_out);
  return true;
}

// Registers the installed fonts and writes win.ini back. 1; 0 when that failed; -1 when
// the run must end (status 1), the message given.
int register_installed(winconfig::WinIni& ini, Settings& s,
                       const std::vector<InstallItem>& items) {
  std::vector<winconfig::FontToRegister> fonts;
  for (const InstallItem& item : items) {
    if (!item.installed) continue;
    // Fonts converted to one name share one file: it is registered once, with a screen
    // font when either made one.
    auto same = std::find_if(fonts.begin(), fonts.end(), [&](const winconfig::FontToRegister& f) {
      return common::same_name(f.file_name, item.file_name);
    });
    if (same != fonts.end()) {
      same->make_screen_font = same->make_screen_font || item.make_screen_font != 0;
      continue;
    }
    winconfig::FontToRegister f;
    f.file_name = item.file_name;
    f.pfm_name = item.pfm_name;
    f.make_screen_font = item.make_screen_font != 0;
    f.landscape = !item.left_out.landscape;
    fonts.push_back(f);
  }
  // Nothing installed: win.ini stays as it is.
  if (fonts.empty()) return 1;
  // A PostScript printer gets the .PSB font programs; KORMAT makes none of the landscape
  // copies, so no landscape line would name a file that exists.
  const bool landscape = s.landscape != 0 && s.printer_type != kPrinterPostScript;
  const int registered = winconfig::register_fonts(ini, s.font_dir, fonts, landscape,
                                                   s.screen_fonts != 0, s.max_point_size);
  if (registered != 1) return registered;
  return winconfig::save_win_ini(ini) == 1 ? 1 : 0;
}

// The selected fonts that can be opened, as the run's records, once the disk space for
// them is known to suffice (a user who declines to go on ends the run). A font that
// cannot be opened is reported and logged as not installed.
std::vector<InstallItem> check_selected_fonts(const FontList& list, const Settings& s,
                                              int selected) {
  std::vector<InstallItem> items;
  try {
    items.reserve(static_cast<size_t>(selected));
  } catch (const std::bad_alloc&) {
    const char* message = "Out of Memory: Can't allocate memory to hold the font names\n";
    stop_with_message(message, message_status(message));
  }
  const common::RunDrives drives = common::drives_of_dirs(s.font_dir, s.windows_dir);
  dos::con_printf("\n\nChecking fonts, please wait . . .\n");
  DiskEstimate estimate;
  for (size_t i = 0; i < list.size(); ++i) {
    const FontEntry& entry = list[i];
    if (!entry.selected) continue;
    InstallItem item;
    item.entry_index = static_cast<int>(i);
    item.name = item.file_name = entry.file_name;
    const std::string path = common::join_path(s.font_dir, entry.file_name);
    Stream font(dos::open_file(path, "rb"));
    if (!font) {
      dos::con_printf("***\a Can't open %s to add to list, not installing it.\n", path.c_str());
      FontRow row;
      row.name = entry.file_name;
      log_font_row(log_file(), row);
      continue;
    }
    item.kind = entry.kind;
    item.has_screen_font = entry.has_screen_font;
    item.unusable = entry.unusable;
    const long length = dos::stream_length(font.get());
    font.reset();
    add_to_estimate(estimate, static_cast<int32_t>(length < 0 ? 0 : length), item, s);
    items.push_back(item);
  }
  const int go_on = common::check_disk_space(drives.font_drive, drives.windows_drive,
                                             estimate.font_bytes, estimate.windows_bytes);
  if (go_on == common::kDiskSpaceInputEnded) {
    // No answer is no choice to stop: the run did not do what it was asked.
    dos::con_printf("\n***\a Input ended at the disk-space question: nothing was done.\n");
    fatal_stop(1);
  }
  if (go_on == -1) fatal_stop(0);
  return items;
}

// Makes sure the typeface of every record is known, asking for those the typeface file
// lacks; the face given is also shown in the font's entry.
void check_item_typefaces(FontList& list, const Settings& s, const std::vector<InstallItem>& items) {
  std::vector<TypefaceCheckItem> check;
  std::vector<size_t> checked;  // the item of each entry of `check`
  for (const InstallItem& item : items) {
    if (!item.unusable.empty()) continue;  // not installed: its typeface is not asked for
    checked.push_back(static_cast<size_t>(&item - items.data()));
    TypefaceCheckItem c;
    c.name = item.name;
    c.kind = item.kind;
    if (item.kind == kKindTranslation) c.abbreviation = typeface_code_of(item.name);
    check.push_back(c);
  }
  // When the input ends during the questions, the PFM step takes the answer given then.
  flush_log_file();
  const int typefaces =
      check_typefaces(check, s.font_dir, [&](size_t index, const std::string& face_name) {
        list[static_cast<size_t>(items[checked[index]].entry_index)].face_name = face_name;
      });
  if (typefaces == kTypefaceFileLost) fatal_stop(kTypefaceFileLostStatus);
  if (typefaces == kTypefaceFontUnreadable) fatal_stop(1);
}

// The per-font steps of every record, each ending with its log row; each record's
// `installed` tells its outcome.
void install_each(winconfig::WinIni& ini, const FontList& list, const Settings& s,
                  std::vector<InstallItem>& items) {
  Run run{ini, s, list, PfmOptions{}, std::string(), {}};
  run.pfm_options.printer_type = s.printer_type;
  run.pfm_options.kern_mode = s.kern_mode;
  run.pfm_options.kern = kern_sources(s);
  if (s.screen_fonts && common::find_support_file("zulfon.hdr", run.fon_template) != 1)
    run.fon_template.clear();

  // The scaled screen source is the run's own working file, deleted at the end of the
  // run, and so also when a signal ends it; one that a stopped run left is not this
  // run's and goes only if this run made it anew.
  const dos::FileStamp temp_before = dos::file_stamp(kScreenTempName);
  const dos::SignalMarkGuard temp_mark{
      s.screen_fonts && !temp_before.present ? dos::delete_on_signal(kScreenTempName) : -1};
  for (size_t i = 0; i < items.size(); ++i) {
    InstallItem& item = items[i];
    Run::Claim claim{item.pfm_name, item.file_name, item.name, ""};
    FontRow row;
    row.name = item.name;
    {
      // The font's files are looked up against the folders checked once for it.
      const dos::LookupBatch batch;
      item.installed = install_one(run, static_cast<int>(i), item, row);
    }
    claim.postscript_name = item.postscript_name;
    log_font_row(log_file(), row);
    flush_log_file();
    if (item.installed) run.claims.push_back(claim);
  }
  if (dos::made_since(kScreenTempName, temp_before)) dos::remove_file(kScreenTempName);
}

// The closing lines of the run, in the log and on the console: the fonts installed,
// when some were left out, how many, and when some were installed without a part asked
// for, how many (the log's rows name them).
void report_totals(int16_t action, int installed, int left_out, int in_part) {
  log_totals(log_file(), action, installed, left_out);
  log_installed_in_part(log_file(), action, in_part);
  dos::con_printf("\n\n\tInstallation of %d font%s completed.\n\n", installed,
                  installed != 1 ? "s" : "");
  if (left_out > 0)
    dos::con_printf("\t%d font%s not installed: ZUL.LOG names %s.\n\n", left_out,
                    left_out != 1 ? "s" : "", left_out != 1 ? "them" : "it");
  if (in_part > 0)
    dos::con_printf("\t%d font%s installed without %s landscape copy or screen font: "
                    "ZUL.LOG names %s.\n\n",
                    in_part, in_part != 1 ? "s" : "", in_part != 1 ? "their" : "its",
                    in_part != 1 ? "them" : "it");
}

}  // namespace

void set_item_names(InstallItem& item) {
  const std::string base = common::base_name(item.file_name);
  item.fnt_name = base + ".FNT";
  item.pfm_name = softfont::pfm_name(item.file_name);
}

void add_to_estimate(DiskEstimate& e, int32_t length, const InstallItem& item,
                     const Settings& s) {
  // Summed in 64 bits and held at the largest 32-bit count, so that many large fonts
  // read as too much for any disk rather than wrap around to a small need.
  int64_t font_bytes = e.font_bytes;
  int64_t windows_bytes = e.windows_bytes;
  if (item.kind == kKindTranslation) font_bytes += length;
  font_bytes += s.kern_mode != kKernOff ? 2000 : 700;
  if (s.landscape) font_bytes += length;
  if (item.has_screen_font == 0 && s.keep_intermediate) font_bytes += length / 4;
  if (s.screen_fonts) windows_bytes += length / 4;
  e.font_bytes = static_cast<int32_t>(std::min<int64_t>(font_bytes, INT32_MAX));
  e.windows_bytes = static_cast<int32_t>(std::min<int64_t>(windows_bytes, INT32_MAX));
}

bool command_argument(const std::string& value, std::string& argument) {
  if (value.find('"') != std::string::npos) return false;
  argument = value.find_first_of(" \t") == std::string::npos ? value : "\"" + value + "\"";
  return true;
}

bool convert_to_postscript(std::string& file_name, const std::string& font_dir,
                           const std::string& face_name) {
  const std::string program = common::base_name(file_name) + ".PSB";
  const std::string font_path = common::join_path(font_dir, file_name);
  const std::string program_path = common::join_path(font_dir, program);
  dos::con_printf("Converting %s to PostScript format ...\n", font_path.c_str());
  // A font program left by an earlier run is not this run's: only a new or changed file
  // counts.
  const dos::FileStamp before = dos::file_stamp(program_path);
  run_program("KORMAT", {"/z", "/f" + face_name, font_path});
  file_name = program;
  return dos::made_since(program_path, before);
}

void convert_to_hp(const Settings& s, std::vector<InstallItem>& items) {
  const std::string option = s.printer_type != kPrinterLaserJetPlus ? "/2" : "";
  for (InstallItem& item : items) {
    if (item.kind == kKindSoftFont) continue;
    dos::con_printf("\nConverting %s to HP format\n", item.name.c_str());
    const std::string converted = converted_name(item.name);
    const std::string target = with_extension(converted, "AN#");
    const std::string target_path = common::join_path(s.font_dir, target);
    // The working names are the installer's own: a file left under them by a run that
    // was cut off must not pass for this conversion.
    dos::remove_file(target_path);
    run_program("drumel", {common::join_path(s.font_dir, item.name), target_path, option, "/q"});
    if (!dos::file_exists(target_path)) {
      dos::con_printf("***\a drumel made no %s.  Not installing it.\n", target_path.c_str());
      item.not_converted = true;
      continue;
    }
    if (item.has_screen_font) {
      const std::string font_path = common::join_path(s.font_dir, item.name);
      const std::string companion = find_screen_companion(font_path);
      if (companion.empty()) {
        // The companion was there when the fonts were listed. Only this font is left
        // out: the font made under the working name is no one's, and the other fonts
        // are converted as usual.
        dos::con_printf("Shouldn't happen: Can't find screen font.\n");
        dos::con_printf("***\a The screen companion %s of %s is missing.  Not installing it.\n",
                        screen_companion_name(font_path).c_str(), item.name.c_str());
        dos::remove_file(target_path);
        item.not_converted = true;
        continue;
      }
      std::string screen_target = target;
      screen_target.back() = '%';
      dos::remove_file(common::join_path(s.font_dir, screen_target));
      run_program("drumel",
                  {companion, common::join_path(s.font_dir, screen_target), option, "/q"});
      // Without its converted companion the screen font is scaled from the font itself,
      // never made from a companion of an earlier conversion.
      if (common::rename_in_dir(s.font_dir, screen_target, with_extension(converted, "HSS")) != 0)
        item.has_screen_font = 0;
    }
    common::rename_in_dir(s.font_dir, target, converted);
    item.file_name = converted;
  }
}

int install_fonts(winconfig::WinIni& ini, FontList& list, Settings& s) {
  FILE* log = log_file();
  const int selected = static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const FontEntry& e) { return e.selected != 0; }));
  if (selected == 0) {
    dos::con_printf("No fonts selected!\n");
    log_no_fonts_selected(log);
    fatal_stop(1);
  }

  std::vector<InstallItem> items = [&] {
    const dos::LookupBatch batch;
    std::vector<InstallItem> checked = check_selected_fonts(list, s, selected);
    check_item_typefaces(list, s, checked);
    return checked;
  }();
  const int n = static_cast<int>(items.size());
  dos::con_printf(". . . Proceeding with installation of %d font%s%s\n", n, n != 1 ? "s" : "",
                  n > 3 ? " (may take a long time)" : "");

  convert_to_hp(s, items);
  for (InstallItem& item : items) set_item_names(item);
  install_each(ini, list, s, items);

  const int registered = [&] {
    const dos::LookupBatch batch;
    return register_installed(ini, s, items);
  }();
  if (registered < 0) fatal_stop(1);
  if (registered == 0) log_not_registered(log_file());
  const auto count = [&](bool (*outcome)(const InstallItem&)) {
    return registered == 1 ? static_cast<int>(std::count_if(items.begin(), items.end(), outcome))
                           : 0;
  };
  const int installed = count([](const InstallItem& item) { return item.installed; });
  const int in_part =
      count([](const InstallItem& item) { return item.installed && item.left_out.any(); });
  report_totals(s.action, installed, selected - installed, in_part);
  close_log_file();
  return installed == selected && in_part == 0 ? 0 : 1;
}

}  // namespace installer
