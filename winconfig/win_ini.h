// win.ini as an editable document: the whole file held as an ordered list of lines,
// found by their beginning, edited line by line in memory and written back beside the
// previous file, which is kept as the backup. Also the two generic edits of a font
// registration ([fonts] entries, PageMaker's "vector above") and the console prompts
// for the Windows directory and the soft-font directory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "common/ordered_list.h"

namespace winconfig {

// One line of the document.
struct WinIniLine {
  std::string text;  // the line without its line end
  int line_no = -1;  // position in the file as read, from 0; -1 for lines added here
};

// The document: one WinIniLine per line in file order, searched with line_starts_with.
// Positions are 1-based. Lists of new lines (to be merged in) have the same type.
using WinIniDoc = common::List<WinIniLine, std::string>;

// The document's match hook: 0 when the line begins with the key, compared without
// regard to case (A-Z equal a-z) over the key's length; an empty key matches no line.
int line_starts_with(const WinIniLine& line, const std::string& key);

// A new empty document (or list of new lines) with the line hooks; nullptr after an
// "Out of Memory:" message.
std::unique_ptr<WinIniDoc> new_win_ini_doc();

// Appends every line of a binary stream: the text without its line end (LF or CR LF),
// line_no counting from 0. A last line without a line end counts; an empty last line
// does not. A Ctrl-Z followed only by line ends and Ctrl-Zs ends the document there;
// any other Ctrl-Z is kept in its line. The number of lines read, or -1 when memory ran
// out (message printed, lines so far kept).
int read_win_ini_lines(WinIniDoc& doc, FILE* in);

// Name of the backup kept beside `path`: its folder, then its file name up to the first
// "." and ".bak" (C:\WINDOWS\WIN.INI keeps C:\WINDOWS\WIN.bak).
std::string backup_name(const std::string& path);

// Writes the document to `path`, every line followed by a line end. The new content is
// written and synced beside the file first; only then does the old file become the
// backup and the new one take its name, so a complete win.ini exists throughout.
// "Making a backup copy of ... ==> ..." is said once the backup is made (never for a
// win.ini that was not there or could not be replaced). 1 when written; 0 after a
// message, with the file and the older backup unchanged.
int write_win_ini(const WinIniDoc& doc, const std::string& path);

// Appends a copy of `text` as a new line (line_no -1). 1, or -1 after an "Out of
// Memory:" message.
int add_line(const std::string& text, WinIniDoc& list);

// Inserts a copy of `text` as a new line at position p (p >= 2, or one past the last
// line to append). 1; 0 when p lies further out; -1 after an "Out of Memory:" message.
int insert_line(const std::string& text, WinIniDoc& doc, int p);

// Position of the first line beginning with `key`: anywhere when p is 0, else after
// position p; -1 when none.
int find_line(const std::string& key, WinIniDoc& doc, int p);

// Position of the first line at or after position p whose first character is "[";
// -1 when none.
int next_section_header(int p, WinIniDoc& doc);

// Moves the new entries to the end of the [fonts] section: for each entry the first
// line of the document beginning with its text goes first, then the entries are
// inserted in order before the header after [fonts] (appended when [fonts] is last).
// 1; 0 after "***\a No [fonts] header in the win.ini file. Exiting.\n", when the
// document is left unchanged and the entries stay in `entries`.
int merge_fonts_section(WinIniDoc& entries, WinIniDoc& doc);

// Raises PageMaker's "vector above" setting to at least `value`: inserts
// "vector above=<value>" after the [PageMaker] header when the setting is missing,
// replaces a smaller value in place, keeps a larger or equal one. Nothing without a
// [PageMaker] section.
void set_vector_above(WinIniDoc& doc, int value);

// Asks on the console for the directory that holds win.ini. The default is C:\WINDOWS
// (or C:\PM) when its win.ini exists; without always_ask a default is taken silently
// (leaving `path` as it was). An empty answer takes the default and sets `path` to it
// plus "\win.ini"; other answers must name a folder with a win.ini. True when a
// directory was taken; false when the input ended without one (nothing changed).
bool ask_windows_dir(std::string& path, std::string& directory, bool always_ask);

// True when the directory path holds only characters a DOS name can hold: after an
// optional drive ("C:"), names separated by '\' or '/', none with a blank, a control
// character or one of "*+,:;<=>?[]|. Such a directory reads back unchanged from the
// SoftFont lines it is written into.
bool is_dos_directory_name(const std::string& directory);

// Asks on the console until a usable soft-font directory is given (an empty answer or
// the end of input takes the default, the current directory; a drive alone is taken
// at once; an answer that is not a DOS directory name is refused and asked again).
// Gives the directory in `directory`.
void ask_font_dir(std::string& directory);

}  // namespace winconfig
