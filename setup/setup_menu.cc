#include "setup/setup_menu.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "common/file_helpers.h"
#include "dos/console.h"
#include "dos/files.h"
#include "dos/screen.h"
#include "setup/font_tagging.h"
#include "setup/screen.h"
#include "winconfig/display_confirm.h"
#include "winconfig/display_detect.h"
#include "winconfig/printer_sections.h"

namespace setup {

namespace {

// Takes off one backslash at most, so "C:\FONTS\" becomes "C:\FONTS" and the root "C:\" becomes
// "C:". start_checks puts the root's backslash back before it looks at the disk.
void drop_trailing_backslash(std::string& directory) {
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
}

// A drive with nothing after it, such as "C:". DOS reads that as the drive's current directory, so
// callers add a backslash when they mean the root.
bool is_drive_alone(const std::string& directory) {
  return directory.size() == 2 && directory[1] == ':';
}

}  // namespace

MenuValues take_working_values(common::Settings& s) {
  drop_trailing_backslash(s.font_dir);
  drop_trailing_backslash(s.windows_dir);
  MenuValues v;
  v.action = s.action;
  v.kern_mode = s.kern_mode;
  v.landscape = s.landscape ? 1 : 0;
  v.screen_fonts = s.screen_fonts ? 1 : 0;
  v.min_point_size = s.min_point_size;
  v.max_point_size = s.max_point_size;
  v.h_resolution = s.h_resolution;
  v.v_resolution = s.v_resolution;
  v.printer_type = s.printer_type;
  v.printer_index = s.printer_index;
  v.windows_version = s.windows_version;
  v.display_type = display_type_of(v.h_resolution, v.v_resolution);
  v.font_dir = s.font_dir;
  v.windows_dir = s.windows_dir;
  return v;
}

common::Settings settings_with_values(const common::Settings& s, const MenuValues& v) {
  common::Settings out = s;
  out.action = static_cast<int16_t>(v.action);
  out.kern_mode = static_cast<int16_t>(v.kern_mode);
  out.landscape = static_cast<int16_t>(v.landscape);
  out.screen_fonts = static_cast<int16_t>(v.screen_fonts);
  out.min_point_size = static_cast<int16_t>(v.min_point_size);
  out.max_point_size = static_cast<int16_t>(v.max_point_size);
  out.h_resolution = static_cast<int16_t>(v.h_resolution);
  out.v_resolution = static_cast<int16_t>(v.v_resolution);
  out.printer_type = static_cast<int16_t>(v.printer_type);
  out.printer_index = static_cast<int16_t>(v.printer_index);
  out.windows_version = static_cast<int16_t>(v.windows_version);
  // The fields take at most kDirectoryMax characters; the fields typed into hold no more.
  if (!same_dos_name(out.font_dir, v.font_dir)) common::store_directory(out.font_dir, v.font_dir);
  if (!same_dos_name(out.windows_dir, v.windows_dir))
    common::store_directory(out.windows_dir, v.windows_dir);
  return out;
}

// Gives a typed name its drive, and a drive alone its root: "D:" becomes "D:\", "D:\FONTS" stays,
// and "FONTS" gets the current drive in front. The result can be longer than what was typed, so
// the caller checks it with directory_fits.
std::string complete_typed_directory(const std::string& typed) {
  std::string name = typed;
  if (name.find(':') == std::string::npos) name = common::prefix_current_drive(name);
  if (is_drive_alone(name)) name += '\\';
  return name;
}

// Cuts just the three-character root form: "C:\" becomes "C:", while "C:\FONTS" comes back
// unchanged. Directories are held this way in the working values, matching what
// drop_trailing_backslash makes of the settings.
std::string cut_drive_root(const std::string& directory) {
  if (directory.size() == 3 && directory[1] == ':' && directory[2] == '\\')
    return directory.substr(0, 2);
  return directory;
}

bool has_win_ini(const std::string& directory) {
  return dos::file_exists(common::join_path(directory, "win.ini"));
}

// Runs the three checks without stopping at the first failure, so the user sees each problem in
// one go. With screen fonts on, a minimum of 24 and a maximum of 12 give request 500 with 24 and
// 12; equal sizes pass, and with screen fonts off the sizes aren't compared. An empty result means
// processing may start.
std::vector<HelpRequest> start_checks(MenuValues& v) {
  std::vector<HelpRequest> failed;
  if (v.screen_fonts && v.max_point_size < v.min_point_size)
    failed.push_back({500, {"", v.min_point_size, v.max_point_size}});
  // The backslash makes the test look at the root of the drive, not its current directory.
  // windows_dir keeps it afterwards, while font_dir is cut back to the drive alone at the end.
  if (is_drive_alone(v.windows_dir)) v.windows_dir += '\\';
  if (!has_win_ini(v.windows_dir)) failed.push_back({502, {v.windows_dir, 0, 0}});
  if (is_drive_alone(v.font_dir)) v.font_dir += '\\';
  if (!dos::directory_exists(v.font_dir)) failed.push_back({501, {v.font_dir, 0, 0}});
  v.font_dir = cut_drive_root(v.font_dir);
  return failed;
}

// Advice, not a refusal: the caller has already stored the value. 301 gives request 407 with the
// limit 300, 0 gives 408 with the limit 1, and 1 to 300 give an empty list.
std::vector<HelpRequest> resolution_warnings(int value, const std::string& direction) {
  if (value > 300) return {{407, {direction, 300, 0}}};
  if (value < 1) return {{408, {direction, 1, 0}}};
  return {};
}

bool same_dos_name(const std::string& a, const std::string& b) { return common::same_name(a, b); }

std::vector<std::string> printed_lines(const std::string& printed, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  auto end_line = [&]() {
    for (size_t at = 0; at < line.size(); at += width) lines.push_back(line.substr(at, width));
    line.clear();
  };
  for (char c : printed) {
    if (c == '\n') end_line();
    else if (static_cast<unsigned char>(c) >= ' ' && c != 127) line += c;
  }
  end_line();
  return lines;
}


// ---------------------------------------------------------------------------------------
// The menu on the screen.

namespace {

constexpr const char* kVersionText = "3.00";
constexpr int kHelpRow = 22;
constexpr size_t kHelpWidth = 78;  // columns 1-78 of a help line
// The pointer stays within these rows and columns of the main loop.
constexpr int kPointerTop = 4, kPointerBottom = 19, kPointerLeft = 1, kPointerRight = 78;
// The most waiting keys dropped when the menu ends (input that has ended always answers).
constexpr int kMaxDroppedKeys = 64;

// Everything one call of the menu works on.
struct Menu {
  common::Settings* settings = nullptr;
  MenuHooks hooks;
  StartDirectories start;
  MenuTable items;
  MenuValues v;
  bool configure = false;
  HelpWords words;
  int current = -1;           // the item under the pointer, -1 for none
  InputEvent event;           // the pointer and the last poll
  int pending_key = 0;        // a key handed back by the font list
  int result = -1;            // 1 start, 0 quit, -1 not yet
  bool input_ended = false;   // the quit came from the end of the input, not the user
  // These two hold the printer that select_working_printer last put in force. act_printer compares
  // its choice with them and skips the slow rebuild when neither has changed.
  int type_in_force = 0;      // the printer selected for the later steps
  int index_in_force = 0;
};

// Points at the Menu local to run_setup_menu and is null outside that call, so show_help tests it
// before taking the pointer event or the help words from it.
Menu* g_menu = nullptr;
bool g_help_on = true;
// The help number now on the help lines, or -1 to make the next show_help draw whatever its
// number.
int g_last_help = -1;

const Palette& pal() { return palette(); }

void put_text(int row, int column, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    put_cells(row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr, 1);
}

// The list an action works on: NewFonts for install, InstalledFonts for remove, AllFonts
// for reinstall.
common::FontList& action_list(Menu& m, int action) {
  common::FontLists& lists = *m.hooks.lists;
  if (action == common::kActionInstall) return lists.new_fonts;
  if (action == common::kActionRemove) return lists.installed_fonts;
  return lists.all_fonts;
}

// The printers of a type as the printer menu lists them.
const MenuTable& printers_of_type(const Menu& m, int type) {
  const winconfig::WinIni& ini = *m.hooks.win_ini;
  return type == common::kPrinterPostScript ? winconfig::ps_printers(ini)
                                            : winconfig::hp_printers(ini);
}

std::string chosen_printer_name(const Menu& m) {
  const MenuTable& printers = printers_of_type(m, m.v.printer_type);
  if (m.v.printer_index < 0 || m.v.printer_index >= menu_table_length(printers)) return "";
  return printers[static_cast<size_t>(m.v.printer_index)].label.substr(0, 19);
}

// The number field of Min, Max, Horiz and Vert: three cells, then the suffix.
void draw_number_value(const MenuItem& item, int value, const char* suffix, uint8_t attr,
                       uint8_t suffix_attr, bool bright) {
  const int first = item.value_left + 1;
  // The three cells are blanked first because show_number writes just the digits: 75 drawn over
  // 100 would otherwise read 750.
  put_cells(item.value_row, first, ' ', attr, 3);
  show_number(item.value_row, first, value, static_cast<uint8_t>(bright ? attr | 0x08 : attr));
  put_text(item.value_row, first + 3, suffix, suffix_attr);
}

// An item's value; `changed` draws it in the changed-value colour.
void draw_value(Menu& m, int item, bool changed) {
  const MenuItem& it = m.items[static_cast<size_t>(item)];
  const uint8_t attr = changed ? pal().changed_value : pal().hot_letter;
  const uint8_t suffix = changed ? pal().bar : pal().label;
  auto field = [&](const std::string& text) {
    put_field(text, it.value_right, it.value_left, it.value_row, attr, 0);
  };
  switch (item) {
    case kItemAction: field(action_label(m.v.action)); break;
    case kItemOrientation: field(landscape_text(m.v.landscape)); break;
    case kItemFontDir: field(m.v.font_dir); break;
    case kItemScreenFonts: field(screen_fonts_text(m.v.screen_fonts)); break;
    case kItemWindowsVersion: field(windows_version_text(m.v.windows_version)); break;
    case kItemMinSize: draw_number_value(it, m.v.min_point_size, "pt.", attr, suffix, false); break;
    case kItemMaxSize: draw_number_value(it, m.v.max_point_size, "pt.", attr, suffix, false); break;
    case kItemDisplayType: field(display_type_name(m.v.display_type)); break;
    case kItemHoriz: draw_number_value(it, m.v.h_resolution, "/300", attr, suffix, false); break;
    case kItemVert: draw_number_value(it, m.v.v_resolution, "/300", attr, suffix, true); break;
    case kItemKern: field(kern_label(m.v.kern_mode)); break;
    case kItemWindowsDir: field(m.v.windows_dir); break;
    case kItemPrinter: {
      const std::string type = printer_type_label(m.v.printer_type);
      // The right edge is exclusive, so left + 1 + length gives the type label exactly its own
      // cells. The printer name goes in a separate field whose first cell is column 25.
      put_field(type, it.value_left + 1 + static_cast<int>(type.size()), it.value_left,
                it.value_row, attr, 0);
      put_field(chosen_printer_name(m), it.value_right, 24, it.value_row, attr, 0);
      break;
    }
    default: break;
  }
}

// The item's label and value area in the bar colour (under the pointer), or its plain
// look back.
void highlight_item(Menu& m, int item, bool on) {
  const MenuItem& it = m.items[static_cast<size_t>(item)];
  // The font list box has no bar. Its rows belong to font_list_mode, which takes over as soon as
  // the pointer enters.
  if (item == kItemFonts) return;
  const int width = it.value_right - 1 - it.column;
  if (on) {
    // When label and value share a row, this one span covers both, from column + 1 to value_right
    // - 1. A value on another row needs its own span below.
    set_attributes(it.row, it.column + 1, pal().bar, width);
    if (it.value_row != it.row)
      set_attributes(it.value_row, it.value_left + 1, pal().bar, it.value_right - 1 - it.value_left);
    return;
  }
  // The order matters: the label colour goes over the whole span, then the hot letter is put back,
  // then the value is redrawn in its own colours. The redraw also ends the changed-value colour of
  // an item the pointer leaves.
  set_attributes(it.row, it.column + 1, pal().label, width);
  if (it.hot_index >= 0) set_attributes(it.row, it.column + 1 + it.hot_index, pal().hot_letter, 1);
  draw_value(m, item, false);
}

void draw_screen(Menu& m) {
  for (int row = 0; row < dos::kScreenRows; ++row) put_cells(row, 0, ' ', 0x07, dos::kScreenColumns);
  char title[64];
  std::snprintf(title, sizeof title, "Windows Tamrix (version %s)", kVersionText);
  put_centred(title, 69, 10, 0, pal().title, 1);
  put_centred("Tamrix Font Installation Prgm for Windows & Applics.", 69, 10, 1, pal().title, 1);
  put_centred("Copyright (C) Tamrix.  All rights reserved.", 69, 10, 2, pal().title, 1);

  TextWindow frame;
  frame.top = 3, frame.left = 0, frame.bottom = 20, frame.right = 79;
  frame.width = 80, frame.height = 18;
  // The frame comes first, because the divider and the separators replace single cells of its
  // border. The separators follow the divider for the same reason: each one replaces the divider's
  // cell in column 44 on its row.
  draw_frame(frame, 2, pal().border);
  put_cells(3, 44, 209, pal().frame_line, 1);
  for (int row = 4; row <= 19; ++row) put_cells(row, 44, 179, pal().frame_line, 1);
  put_cells(20, 44, 207, pal().frame_line, 1);
  for (int row : {5, 7, 14, 16, 18}) {
    put_cells(row, 0, 199, pal().frame_line, 1);
    put_cells(row, 1, 196, pal().frame_line, 43);
    put_cells(row, 44, 180, pal().frame_line, 1);
  }
  std::vector<LineSegment> boxes;
  // Three button boxes of the same size, three rows apart: shift 0 gives rows 6 to 8, shift 3 rows
  // 9 to 11 and shift 6 rows 12 to 14. draw_lines stops at the segment with x1 = -1 pushed after
  // the loop.
  for (int shift : {0, 3, 6}) {
    const int16_t low = static_cast<int16_t>(6 + shift), high = static_cast<int16_t>(8 + shift);
    boxes.push_back({47, high, 58, high, 1});
    boxes.push_back({58, high, 58, low, 1});
    boxes.push_back({58, low, 47, low, 1});
    boxes.push_back({47, low, 47, high, 1});
  }
  boxes.push_back({-1, 0, 0, 0, 0});
  draw_lines(boxes, pal().message_box);

  TextWindow box;
  box.top = kFontBoxTop, box.left = kFontBoxLeft, box.bottom = kFontBoxBottom;
  box.right = kFontBoxRight;
  box.width = box.right - box.left + 1, box.height = box.bottom - box.top + 1;
  draw_frame(box, 1, pal().border);
  const std::vector<LineSegment> tags = {{47, 15, 47, 19, 0}, {47, 15, 61, 15, 0},
                                         {47, 17, 61, 17, 0}, {47, 19, 62, 19, 0},
                                         {61, 14, 61, 19, 0}, {-1, 0, 0, 0, 0}};
  draw_lines(tags, pal().border);

  draw_menu_items(m.items);
  put_text(11, 4, "Screen Font Size:", pal().label);
  put_text(13, 4, "Resolution:", pal().label);
  for (int item = 0; item < kMenuItemCount; ++item) draw_value(m, item, false);
}

void draw_font_list() {
  FontListBox& box = font_list_box();
  if (box.window.item_count > 0) list_draw(box.window, 1, pal().list_text);
}

// The font list box filled for the working action.
void refill_font_list(Menu& m) {
  fill_font_list_window(m.v.action, action_list(m, m.v.action), m.configure);
}

// Runs steps of other parts with the console held back, since their lines would draw over
// the screen and stay there, then shows what they printed on the help lines.
template <typename Steps>
void with_console_held(Steps steps) {
  std::string printed;
  {
    dos::ConsoleHold hold;
    steps();
    printed = hold.take();
  }
  show_printed_lines(printed);
}

// The wait box shown while lists are rebuilt; the screen under it comes back with
// hide_wait_box.
struct WaitBox {
  TextWindow window;
  RegionBuffer saved;
};

WaitBox show_wait_box(const std::string& message, const std::string& directory) {
  WaitBox w;
  const int longer = static_cast<int>(std::max(message.size(), directory.size()));
  TextWindow& t = w.window;
  // The box grows with the longer text: the 37 characters of the installed-fonts message give
  // right = 55 and 40 inner columns. From 62 characters on the right edge stays at 79, and
  // put_centred cuts what doesn't fit.
  t.top = 7, t.left = 14, t.bottom = 11, t.right = 18 + longer;
  if (t.right > 79) t.right = 79;
  t.width = t.right - t.left + 1, t.height = t.bottom - t.top + 1;
  w.saved = save_region(t);
  fill_window(t, ' ', pal().message_box);
  draw_frame(t, 2, pal().message_box);
  put_centred(message, t.right, t.left, 8, pal().message_text, 0);
  put_centred(directory, t.right, t.left, 9, pal().message_text, 0);
  put_centred("This may take a few seconds.", t.right, t.left, 10, pal().message_text, 0);
  // The box has to reach the terminal now, because the caller goes straight on to the slow work
  // and doesn't poll for input in between.
  dos::screen_refresh();
  return w;
}

void hide_wait_box(WaitBox& w) { restore_region(w.window, w.saved); }

// Chooses the printer of the working values for the later steps, as the settings would.
void select_working_printer(Menu& m) {
  common::Settings s = settings_with_values(*m.settings, m.v);
  const int printers = winconfig::choose_printer_list(*m.hooks.win_ini, s);
  // An index beyond the list read now falls back to its first printer, as at start-up.
  if (s.printer_index < 0 || s.printer_index > printers - 1) s.printer_index = 0;
  m.v.printer_type = s.printer_type;
  m.v.printer_index = s.printer_index;
  m.type_in_force = m.v.printer_type;
  m.index_in_force = m.v.printer_index;
}

// InstalledFonts read again from the chosen printer's section and NewFonts rebuilt from
// AllFonts without a rescan; the box is filled again unless the action is reinstall.
void rebuild_installed_fonts(Menu& m, const std::string& directory) {
  WaitBox w = show_wait_box("Updating the list of installed fonts.", directory);
  common::FontLists& lists = *m.hooks.lists;
  lists.installed_fonts = m.hooks.read_installed(settings_with_values(*m.settings, m.v));
  m.hooks.build_lists(lists, false, m.settings->font_dir, m.v.printer_type);
  hide_wait_box(w);
  if (m.v.action != common::kActionReinstall) refill_font_list(m);
}

int help_args_item(Menu& m, int item, HelpArgs& args) {
  // Three items pass their current value along, so that their help can depend on it. The arguments
  // are cleared first, since the caller's object may hold older ones.
  args = HelpArgs{};
  if (item == kItemOrientation) args.first = m.v.landscape;
  if (item == kItemScreenFonts) args.first = m.v.screen_fonts;
  if (item == kItemWindowsVersion) args.first = m.v.windows_version;
  return item_help_number(item, m.configure);
}

// The item's help (or its configuration-mode replacement) on the help lines.
void show_item_help(Menu& m, int item) {
  HelpArgs args;
  const int number = help_args_item(m, item, args);
  if (number >= 0) show_help(number, args);
}

// Redraws a value in the changed-value colour and clears the help lines.
void mark_changed(Menu& m, int item) {
  // Clearing the help also changes the remembered number. The next pass of main_loop therefore
  // draws the item's help again, now with the new value, where show_help would otherwise skip a
  // repeated number below 200.
  draw_value(m, item, true);
  show_help(0);
}

void message_hook(int message) { show_help(message); }

void put_pointer(Menu& m, int row, int column) {
  // The event and the visible pointer are set together. The event's position is what the hit tests
  // use and what the next poll starts from, so moving just the pointer would leave the menu acting
  // on the old place.
  m.event.row = row;
  m.event.column = column;
  move_pointer(row, column);
}

// The working menu's pop-up for a choice: the chosen index, or -1.
int pop_up(Menu& m, MenuTable table, int current) {
  const int column = m.event.column;
  // `table` is this function's own copy, because choose_from_menu places the entries in the table
  // it is given. On return the pointer goes back to where the main loop last had it.
  const int chosen = choose_from_menu(table, current, column);
  move_pointer(m.event.row, m.event.column);
  return chosen;
}

// Puts the pointer back where the main loop has it, after a field that moved the cursor.
void pointer_back(Menu& m) { move_pointer(m.event.row, m.event.column); }

// A directory field's text: what was typed, the default on Enter alone, or false on Esc.
bool enter_directory(Menu& m, int row, int column, int width, const std::string& fallback,
                     std::string& name) {
  std::string typed;
  const int r = path_field(row, column, width, typed, static_cast<int>(common::kDirectoryMax), 1);
  pointer_back(m);
  if (r == -1) return false;
  name = r == 0 ? typed : fallback;
  return true;
}

// A directory name the settings can hold. A longer one (a full-length name that got its
// drive) is refused with the field's beep, and the working directory stays as it was.
bool directory_fits(const std::string& name) {
  if (name.size() <= common::kDirectoryMax) return true;
  common::error_beep();
  return false;
}

void act_font_directory(Menu& m) {
  show_help(204, {"Soft Font directory", 0, 0});
  std::string name;
  if (!enter_directory(m, 5, 60, 16, m.start.font_dir, name)) {
    mark_changed(m, kItemFontDir);
    return;
  }
  name = complete_typed_directory(name);
  if (!directory_fits(name)) {
    mark_changed(m, kItemFontDir);
    return;
  }
  // A drive's root is tested as X:\ and kept, as every directory value, without the
  // backslash: the field shows what is kept.
  m.v.font_dir = cut_drive_root(name);
  mark_changed(m, kItemFontDir);
  if (!dos::directory_exists(name)) {
    show_help(501, {name, 0, 0});
    return;
  }
  name = m.v.font_dir;
  if (same_dos_name(name, m.settings->font_dir)) return;
  common::store_directory(m.settings->font_dir, name);
  if (m.configure) return;
  with_console_held([&] {
    common::FontLists& lists = *m.hooks.lists;
    lists.new_fonts.clear();
    lists.all_fonts.clear();
    WaitBox w = show_wait_box("Searching the following directory for font files:", name);
    m.hooks.build_lists(lists, true, m.settings->font_dir, m.v.printer_type);
    hide_wait_box(w);
    refill_font_list(m);
  });
}

void act_windows_directory(Menu& m) {
  show_help(204, {"Windows directory", 0, 0});
  std::string name;
  if (!enter_directory(m, 17, 21, 22, m.start.windows_dir, name) || !directory_fits(name)) {
    mark_changed(m, kItemWindowsDir);
    return;
  }
  m.v.windows_dir = name;
  mark_changed(m, kItemWindowsDir);
  if (!has_win_ini(name)) {
    show_help(502, {name, 0, 0});
    return;
  }
  if (same_dos_name(name, m.settings->windows_dir)) return;
  common::store_directory(m.settings->windows_dir, name);
  with_console_held([&] {
    winconfig::detect_display(name, true, false);
    if (m.configure) return;
    if (m.hooks.load_win_ini(name) != 1)
      dos::con_printf("Shouldn't happen: Can't access win.ini in %s\n", name.c_str());
    select_working_printer(m);
    draw_value(m, kItemPrinter, false);
    rebuild_installed_fonts(m, name);
  });
}

// The printer choice of a type: the index chosen from its installed printers, or the
// current one on Esc.
int choose_printer(const Menu& m, int type, int current, int column) {
  MenuTable printers = printers_of_type(m, type);
  const int length = menu_table_length(printers);
  const int chosen = choose_from_menu(printers, current < length ? current : 0, column);
  return chosen < 0 ? current : chosen;
}

void act_printer(Menu& m) {
  int type = m.v.printer_type;
  for (;;) {
    const int chosen = pop_up(m, printer_type_choices(), m.v.printer_type);
    type = chosen < 0 ? m.v.printer_type : chosen;
    // Esc always leaves, so a menu without printers can be left; in configuration mode
    // the installed printers are not known and every type is taken.
    if (chosen < 0 || m.configure || winconfig::count_printers(*m.hooks.win_ini, type) >= 1) break;
  }
  int index = m.v.printer_index;
  if (m.configure) {
    if (type != m.v.printer_type) index = 0;
  } else {
    const bool same_list = (type == common::kPrinterPostScript) ==
                           (m.v.printer_type == common::kPrinterPostScript);
    if (!same_list) index = 0;
    if (winconfig::count_printers(*m.hooks.win_ini, type) < 2)
      index = 0;
    else
      index = choose_printer(m, type, index, m.event.column);
  }
  m.v.printer_type = type;
  m.v.printer_index = index;
  if (!m.configure && (type != m.type_in_force || index != m.index_in_force)) {
    with_console_held([&] {
      select_working_printer(m);
      rebuild_installed_fonts(m, m.v.windows_dir);
    });
  }
  mark_changed(m, kItemPrinter);
}

void act_size(Menu& m, int item) {
  const bool minimum = item == kItemMinSize;
  show_help(minimum ? 45 : 46);
  const MenuItem& it = m.items[static_cast<size_t>(item)];
  put_text(it.value_row, it.value_left + 4, "pt.", pal().label);
  // number_field writes straight into the working value. Minimum and maximum aren't compared here,
  // so they can be typed in either order; start_checks compares them at OK.
  int& value = minimum ? m.v.min_point_size : m.v.max_point_size;
  const int r = number_field(value, 999, it.value_row, it.value_left + 1);
  pointer_back(m);
  mark_changed(m, item);
  // Enter without a digit counts as well: it leaves the size alone but still switches screen fonts
  // on. Esc is the one way out that doesn't.
  if (r != kKeyEsc && !m.v.screen_fonts) {
    m.v.screen_fonts = 1;
    mark_changed(m, kItemScreenFonts);
  }
}

void act_resolution(Menu& m, int item) {
  const bool horizontal = item == kItemHoriz;
  const std::string direction = horizontal ? "horizontal" : "vertical";
  show_help(207, {direction, 0, 0});
  const MenuItem& it = m.items[static_cast<size_t>(item)];
  put_text(it.value_row, it.value_left + 4, "/300", pal().label);
  int& value = horizontal ? m.v.h_resolution : m.v.v_resolution;
  // Typing goes into a copy, because confirm_display_type can still refuse the number with -1, and
  // the working resolution must then be unchanged. It is asked just when digits were typed (r is
  // 0); Enter alone goes on with the old value.
  int typed = value;
  const int r = number_field(typed, 999, it.value_row, it.value_left + 1);
  pointer_back(m);
  if (r == kKeyEsc ||
      (r == 0 && winconfig::confirm_display_type(typed, horizontal ? 1 : 2) == -1)) {
    mark_changed(m, item);
    return;
  }
  value = typed;
  mark_changed(m, item);
  for (const HelpRequest& w : resolution_warnings(value, direction)) show_help(w.number, w.args);
  if (!m.v.screen_fonts) {
    m.v.screen_fonts = 1;
    mark_changed(m, kItemScreenFonts);
  }
  // The display type follows from the two resolutions, so it is worked out again after either one
  // changes. act_display_type goes the opposite way and fills in both from the type.
  m.v.display_type = display_type_of(m.v.h_resolution, m.v.v_resolution);
  mark_changed(m, kItemDisplayType);
}

void act_display_type(Menu& m) {
  show_help(201, {"the proper display", 0, 0});
  const int chosen = pop_up(m, display_choices(), m.v.display_type);
  if (chosen >= 0 && winconfig::confirm_display_type(chosen, 0) != -1) {
    m.v.display_type = chosen;
    // Horiz and Vert are redrawn just when display_resolution reports that it supplied values for
    // the chosen type.
    if (display_resolution(chosen, m.v.h_resolution, m.v.v_resolution)) {
      mark_changed(m, kItemHoriz);
      mark_changed(m, kItemVert);
    }
  }
  mark_changed(m, kItemDisplayType);
}

// OK: the checks, each failure shown in turn, then the start question.
int confirm_start(Menu& m) {
  const std::vector<HelpRequest> failed = start_checks(m.v);
  // A failure returns to the menu with 0 and the start question isn't asked. The question's
  // default is Yes; the one for quitting has No.
  for (const HelpRequest& f : failed) show_help(f.number, f.args);
  if (!failed.empty()) return 0;
  return message_box("Are you sure you want to start processing with the current settings?", 5,
                     4, true) == 'y'
             ? 1
             : 0;
}

void activate(Menu& m, int item) {
  switch (item) {
    case kItemAction: {
      show_help(201, {"the proper action", 0, 0});
      const int chosen = pop_up(m, action_choices(), m.v.action);
      const int old = m.v.action;
      if (chosen >= 0) m.v.action = chosen;
      mark_changed(m, kItemAction);
      if (!m.configure && m.v.action != old) {
        free_font_list_window();
        refill_font_list(m);
      }
      break;
    }
    case kItemOrientation:
      m.v.landscape = !m.v.landscape;
      mark_changed(m, item);
      break;
    case kItemFontDir:
      act_font_directory(m);
      break;
    case kItemFonts: {
      if (m.configure) break;
      if (font_list_box().window.item_count > 0) show_help(50, {"", m.v.action, 0});
      const FontListExit exit = font_list_mode(m.event.row, m.event.column, m.settings->font_dir);
      int row = std::min(std::max(exit.row, kPointerTop), kPointerBottom);
      int column = exit.column;
      // Pushed out below the box, the pointer would come back into it on the bottom row
      // the main loop keeps it to; it leaves by the nearer side instead.
      if (font_list_box().window.item_count == 0 &&
          hit_test(m.items[kItemFonts], row, column))
        column = column - kFontBoxLeft <= kFontBoxRight - column ? kFontBoxLeft - 1
                                                                   : kFontBoxRight + 1;
      put_pointer(m, row, column);
      m.pending_key = exit.key;
      break;
    }
    case kItemScreenFonts:
      m.v.screen_fonts = !m.v.screen_fonts;
      mark_changed(m, item);
      break;
    case kItemWindowsVersion:
      if (winconfig::confirm_windows_version(m.v.windows_version) != -1)
        m.v.windows_version = !m.v.windows_version;
      mark_changed(m, item);
      break;
    case kItemMinSize:
    case kItemMaxSize:
      act_size(m, item);
      break;
    case kItemDisplayType:
      act_display_type(m);
      break;
    case kItemHoriz:
    case kItemVert:
      act_resolution(m, item);
      break;
    case kItemKern: {
      show_help(201, {"the proper kern", 0, 0});
      const int chosen = pop_up(m, kern_choices(), m.v.kern_mode);
      if (chosen >= 0) m.v.kern_mode = chosen;
      mark_changed(m, item);
      break;
    }
    case kItemWindowsDir:
      act_windows_directory(m);
      break;
    case kItemPrinter:
      act_printer(m);
      break;
    case kItemOk:
      if (!m.configure && confirm_start(m) == 1) m.result = 1;
      break;
    case kItemCancel: {
      const char* question = m.configure
                                 ? "Are you sure you want to QUIT without configuring the menu?"
                                 : "Are you sure you want to QUIT without installing any fonts?";
      if (message_box(question, 5, 12, false) == 'y') m.result = 0;
      break;
    }
    case kItemConfig:
      if (message_box("Are you sure you want to save the current settings to ZUL.PRO?", 5, 8,
                      m.configure) == 'y') {
        m.hooks.save_profile(settings_with_values(*m.settings, m.v));
        if (m.configure) m.result = 0;
      }
      break;
    case kItemTagAll:
    case kItemUntagAll:
      if (!m.configure) tag_all_fonts(item == kItemTagAll ? 'T' : 'U');
      break;
    default:
      break;
  }
}

bool font_list_empty() { return font_list_box().window.item_count == 0; }

void main_loop(Menu& m) {
  while (m.result < 0) {
    if (m.current >= 0) show_item_help(m, m.current);
    int key;
    if (m.pending_key) {
      key = m.pending_key;
      m.pending_key = 0;
    } else {
      key = next_event(m.event, 10, true);
    }
    const int row = std::min(std::max(m.event.row, kPointerTop), kPointerBottom);
    const int column = std::min(std::max(m.event.column, kPointerLeft), kPointerRight);
    if (row != m.event.row || column != m.event.column) put_pointer(m, row, column);

    // Input that has ended answers every key with Esc, which would open the Cancel
    // question again and again: the menu ends as a quit instead.
    if (key == kKeyEsc && dos::screen_input_ended()) {
      m.result = 0;
      m.input_ended = true;
      break;
    }
    const int alt = alt_letter(key);
    if (alt > 0) key = alt;
    if (key == kKeyEsc) key = 'C';

    bool activate_now = false;
    if (key == kKeyF1) {
      g_help_on = !g_help_on;
      g_last_help = -1;
      show_help(g_help_on ? 1 : 100);
      continue;
    }
    if (key == kKeyTab || key == kKeyShiftTab) {
      const bool forward = key == kKeyTab;
      const int target = m.current >= 0
                             ? next_tab_item(m.current, forward, font_list_empty())
                             : first_tab_item(m.event.row, m.event.column, forward, font_list_empty());
      const MenuItem& it = m.items[static_cast<size_t>(target)];
      put_pointer(m, it.row, it.column + 1);
    } else if (key > 0 && key < 256 && std::isalpha(key) && item_of_hot_letter(key) >= 0) {
      const MenuItem& it = m.items[static_cast<size_t>(item_of_hot_letter(key))];
      put_pointer(m, it.row, it.column + 1);
      activate_now = true;
    }

    if (m.current >= 0 && !hit_test(m.items[static_cast<size_t>(m.current)], m.event.row, m.event.column)) {
      highlight_item(m, m.current, false);
      show_help(1);
      pointer_over_item(false);
      m.current = -1;
    }
    if (m.current < 0) {
      for (int i = 0; i < kMenuItemCount; ++i) {
        if (hit_test(m.items[static_cast<size_t>(i)], m.event.row, m.event.column)) {
          m.current = i;
          break;
        }
      }
      if (m.current >= 0) {
        pointer_over_item(true);
        highlight_item(m, m.current, true);
        if (m.current == kItemFonts) {
          activate_now = true;
        } else {
          // Its help shows now, before an activation in this same pass opens its dialogue.
          show_item_help(m, m.current);
        }
      }
    }
    if (m.current < 0) continue;
    const bool click = key == 0 && m.event.buttons == 1;
    if (click) {
      wait_buttons_released(m.event.buttons);
      m.event.buttons = 0;
    }
    if (activate_now || key == 10 || key == kKeyEnter || click) activate(m, m.current);
  }
}

// The keyboard's terminal cannot show the menu (curses knows no usable description for it,
// standard output goes elsewhere, or it is smaller than 80 x 25): the menu would run blind
// or in part, so the program must end before anything is done. The terminal's name is
// shown with anything but printable ASCII as '?'.
void refuse_terminal() {
  switch (dos::screen_terminal_refusal()) {
    case dos::TerminalRefusal::output_not_terminal:
      dos::con_printf("***\a The setup menu needs the terminal on standard output.\n");
      break;
    case dos::TerminalRefusal::too_small:
      dos::con_printf("***\a The setup menu needs a terminal of at least 80 x 25 (this one is %d x %d).\n",
                      dos::screen_terminal_columns(), dos::screen_terminal_rows());
      break;
    default: {
      std::string name = dos::screen_terminal_type();
      for (char& c : name)
        if (c < ' ' || c > '~') c = '?';
      dos::con_printf("***\a Can't use this terminal (TERM=%s) for the setup menu.\n", name.c_str());
    }
  }
}

// The three help lines: a line with text in the help colour from column 0 to 79, a line
// without text blank in 07h.
void draw_help_rows(const std::array<std::string, 3>& lines) {
  for (int i = 0; i < 3; ++i) {
    const int row = kHelpRow + i;
    const std::string& line = lines[static_cast<size_t>(i)];
    if (line.empty()) {
      put_cells(row, 0, ' ', 0x07, dos::kScreenColumns);
    } else {
      put_cells(row, 0, ' ', pal().help, 1);
      put_cells(row, 79, ' ', pal().help, 1);
      put_field(line, 79, 0, row, pal().help, 0);
    }
  }
}

// A warning on the help lines: the alarm, then a key or a click (and the buttons let go).
void wait_after_warning() {
  common::alarm_sound();
  InputEvent e;
  if (g_menu) e = g_menu->event;
  for (;;) {
    if (next_event(e, 10, false) != 0) break;
    if (e.buttons) {
      wait_buttons_released(e.buttons);
      break;
    }
  }
}

}  // namespace

void set_help_on(bool on) {
  g_help_on = on;
  g_last_help = -1;
}

bool help_on() { return g_help_on; }

int show_help(int number, const HelpArgs& args) {
  HelpWords words;
  if (g_menu) words = g_menu->words;
  if (!g_help_on) number = 100;
  if (number < 200 && number == g_last_help) return 0;
  HelpLines h = help_lines(number, args, words);
  const bool waits = g_help_on && help_waits(number);
  // An unknown number's message already names the key on its second line.
  if (waits && h.known) {
    for (std::string& line : h.lines)
      if (line.empty()) {
        line = press_key_text(words);
        break;
      }
  }
  draw_help_rows(h.lines);
  g_last_help = number;
  if (waits) {
    wait_after_warning();
    show_help(0);
  }
  return 1;
}

void show_printed_lines(const std::string& printed) {
  const std::vector<std::string> lines = printed_lines(printed, kHelpWidth);
  if (lines.empty()) return;
  if (!g_help_on) {
    show_help(100);
    return;
  }
  HelpWords words;
  if (g_menu) words = g_menu->words;
  for (size_t at = 0; at < lines.size(); at += 2) {
    std::array<std::string, 3> rows = {lines[at], at + 1 < lines.size() ? lines[at + 1] : "",
                                       press_key_text(words)};
    draw_help_rows(rows);
    g_last_help = -1;
    wait_after_warning();
  }
  show_help(0);
}

int run_setup_menu(common::Settings& settings, const StartDirectories& start,
                   const MenuHooks& hooks) {
  Menu m;
  m.settings = &settings;
  m.hooks = hooks;
  m.start = start;
  m.configure = settings.configure_only != 0;
  g_help_on = true;
  g_last_help = -1;

  // 1-2: the box for the action, the working values.
  m.v = take_working_values(settings);
  fill_font_list_window(m.v.action, action_list(m, m.v.action), m.configure);
  m.type_in_force = m.v.printer_type;
  m.index_in_force = m.v.printer_index;
  m.items = setup_menu_items();

  g_menu = &m;
  FontListHooks box_hooks;
  box_hooks.show_help = [](int number, const HelpArgs& args) { return show_help(number, args); };
  box_hooks.help_on = [] { return g_help_on; };
  box_hooks.set_help_on = [](bool on) { set_help_on(on); };
  set_font_list_hooks(box_hooks);
  winconfig::set_menu_message_hook(message_hook);

  // 4: the screen.
  hide_cursor();
  const int mode = init_screen();
  if (dos::screen_terminal_refused()) {
    refuse_terminal();
    free_font_list_window();
    winconfig::set_menu_message_hook(nullptr);
    set_font_list_hooks(FontListHooks{});
    g_menu = nullptr;
    return kMenuRefused;
  }
  set_pointer_start_line(mode == 7 ? 9 : 5);
  draw_screen(m);
  if (!m.configure) draw_font_list();
  if (mouse_present() && settings.mouse_enabled)
    settings.mouse_enabled = mouse_init() ? 1 : 0;
  else
    settings.mouse_enabled = 0;
  m.words.mouse_in_use = settings.mouse_enabled != 0;
  m.words.mouse_driver = mouse_present();
  m.words.configure_only = m.configure;
  m.event = InputEvent{};
  show_pointer(true);
  put_pointer(m, 0, 0);
  // The help lines say how to reach an item until one is under the pointer.
  show_help(1);

  main_loop(m);

  // 5: drop waiting keys, give the screen back.
  for (int i = 0; i < kMaxDroppedKeys && dos::screen_key_waiting(); ++i) dos::screen_get_key();
  if (m.result == 1) {
    settings = settings_with_values(settings, m.v);
    apply_font_tags(action_list(m, m.v.action));
  }
  free_font_list_window();
  restore_screen();
  dos::con_printf("\n");
  show_pointer(false);
  show_cursor(0);

  winconfig::set_menu_message_hook(nullptr);
  set_font_list_hooks(FontListHooks{});
  g_menu = nullptr;
  if (m.result == 1) return 1;
  return m.input_ended ? kMenuInputEnded : 0;
}

}  // namespace setup
