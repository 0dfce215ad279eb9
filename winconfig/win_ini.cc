#include "winconfig/win_ini.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/file_helpers.h"
#include "common/working_file.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/file_handle.h"
#include "dos/files.h"
#include "common/run_settings.h"

namespace winconfig {

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using dos::File;

constexpr char kCtrlZ = 0x1A;

std::unique_ptr<WinIniLine> make_line(const std::string& text, int line_no) {
  try {
    auto line = std::make_unique<WinIniLine>();
    line->text = text;
    line->line_no = line_no;
    return line;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The folder part of a DOS path, with its last separator ("C:\WINDOWS\"), or "".
std::string folder_of(const std::string& path) {
  std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The file's name as it is stored (the spelling it was created with), so that the
// rewritten file keeps it; the name given when the file is not there.
std::string stored_name(const std::string& path) {
  dos::FindState state;
  dos::FindEntry found;
  if (dos::find_first(path, 0, state, found)) return found.name;
  return path.substr(folder_of(path).size());
}

// Reads the decimal number after the first "=" of a line; 0 when there is none.
int number_after_equals(const std::string& text) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return 0;
  long n = std::strtol(text.c_str() + eq + 1, nullptr, 10);
  if (n > 32767) n = 32767;
  if (n < -32768) n = -32768;
  return static_cast<int>(n);
}

// One answer line; false at end of input with nothing read.
bool read_answer(std::string& line) {
  dos::con_flush();
  return dos::read_line(line, 200);
}

// A Ctrl-Z ends the document only when nothing but line ends and Ctrl-Zs follows it
// (the end mark DOS editors leave); elsewhere it is a byte of its line.
std::size_t document_length(const std::string& bytes) {
  std::size_t end = bytes.size();
  std::size_t mark = std::string::npos;
  while (end > 0 && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n' || bytes[end - 1] == kCtrlZ)) {
    --end;
    if (bytes[end] == kCtrlZ) mark = end;
  }
  return mark == std::string::npos ? bytes.size() : mark;
}

}  // namespace

int line_starts_with(const WinIniLine& line, const std::string& key) {
  if (key.empty() || line.text.size() < key.size()) return 1;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (ascii_lower(line.text[i]) != ascii_lower(key[i])) return 1;
  }
  return 0;
}

std::unique_ptr<WinIniDoc> new_win_ini_doc() {
  return common::list_new<WinIniLine, std::string>(line_starts_with, nullptr);
}

int read_win_ini_lines(WinIniDoc& doc, FILE* in) {
  std::string bytes;
  try {
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  } catch (const std::bad_alloc&) {
    dos::con_printf("Out of Memory: Can't read the win.ini file.\n");
    return -1;
  }
  const std::size_t length = document_length(bytes);
  int count = 0;
  for (std::size_t at = 0; at < length;) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos || end > length) end = length;
    std::size_t text_end = end;
    if (end < length && text_end > at && bytes[text_end - 1] == '\r') --text_end;  // CR LF
    std::unique_ptr<WinIniLine> line = make_line(bytes.substr(at, text_end - at), count);
    if (!line) {
      dos::con_printf("Out of Memory: Can't read the win.ini file.\n");
      return -1;
    }
    if (common::list_insert(doc, std::move(line)) != 1) return -1;
    ++count;
    at = end + 1;
  }
  return count;
}

std::string backup_name(const std::string& path) {
  std::string folder = folder_of(path);
  std::string name = path.substr(folder.size());
  return folder + common::base_name(name) + ".bak";
}

// Working names of the backup's copy, tried in turn beside it.
const char* const kBackupWorkingExtensions[] = {".bk$", ".bk1", ".bk2", ".bk3"};

// Copies a file byte for byte, synced, into a scratch file (`stem` and the first free
// working extension) that then takes the other name in one step. False on failure, with
// the other name as it was and no scratch file left.
bool copy_whole_file(const std::string& from, const std::string& to, const std::string& stem) {
  File in(dos::open_file(from, "rb"));
  if (!in) return false;
  common::WorkingFile out(to, stem, kBackupWorkingExtensions, "wb");
  if (!out) return false;
  bool ok = true;
  char buffer[8192];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
    ok = std::fwrite(buffer, 1, n, out.get()) == n;
  // The copy keeps who may read and write the file copied.
  out.keep_permissions_of(from);
  return ok && !std::ferror(in.get()) && out.commit();
}

int write_win_ini(const WinIniDoc& doc, const std::string& path) {
  const std::string backup = backup_name(path);
  const std::string folder = folder_of(path);
  const std::string name = stored_name(path);
  const std::string target = folder + name;
  const std::string stem = folder + common::base_name(name);

  // The new content goes beside the file first, under a name no file has yet; win.ini
  // itself is not touched yet. A win.ini the user may not write is left as it is, as
  // DOS would refuse to open it.
  const bool present = dos::file_exists(target);
  common::WorkingFile out(target, stem, common::kWorkingExtensions, "w");
  if (!out) {
    dos::con_printf("***\a Can't open %s to update it.\n", path.c_str());
    return 0;
  }
  bool written = true;
  for (const common::ListNode<WinIniLine>* node = doc.head.get(); node && written;
       node = node->next.get()) {
    const std::string& text = node->item->text;
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() ||
        std::fputc('\n', out.get()) == EOF)
      written = false;
  }
  if (!written || !out.finish()) {
    dos::con_printf("Out of Disk Space:  Can't write out new win.ini!\n");
    return 0;
  }

  // The new file is complete on the disk. The backup is a copy of the old file, and the
  // new one then takes win.ini's place in one step, so a complete win.ini exists at every
  // instant. Should the backup fail, win.ini stays as it was.
  if (present) {
    if (!copy_whole_file(target, backup, stem)) {
      dos::con_printf("***\a Can't rename %s to %s.\n", path.c_str(), backup.c_str());
      return 0;
    }
    // Said only once the backup stands.
    dos::con_printf("\nMaking a backup copy of %s ==> %s\n", path.c_str(), backup.c_str());
  }
  // The new win.ini keeps who may read and write the old one.
  if (!out.commit()) {
    dos::con_printf("***\a Can't open %s to update it.\n", path.c_str());
    return 0;
  }
  return 1;
}

int add_line(const std::string& text, WinIniDoc& list) {
  std::unique_ptr<WinIniLine> line;
  try {
    line = std::make_unique<WinIniLine>();
  } catch (const std::bad_alloc&) {
    dos::con_printf("Out of Memory: Can't allocate 'instring' for win.ini list.\n");
    return -1;
  }
  try {
    line->text = text;
  } catch (const std::bad_alloc&) {
    dos::con_printf("Out of Memory: Can't add item to win.ini list.\n");
    return -1;
  }
  line->line_no = -1;
  return common::list_insert(list, std::move(line)) == 1 ? 1 : -1;
}

int insert_line(const std::string& text, WinIniDoc& doc, int p) {
  std::unique_ptr<WinIniLine> line = make_line(text, -1);
  if (!line) {
    dos::con_printf("Out of Memory: Can't add item to win.ini list.\n");
    return -1;
  }
  return common::ins_nth(doc, std::move(line), p);
}

int find_line(const std::string& key, WinIniDoc& doc, int p) {
  if (p == 0) return common::list_find(doc, key);
  return common::list_find_from(doc, key, p);
}

int next_section_header(int p, WinIniDoc& doc) {
  if (p < 1) p = 1;
  int position = p;
  for (const WinIniLine* line = common::get_nth(doc, p); line;
       line = common::list_next(doc), ++position) {
    if (!line->text.empty() && line->text[0] == '[') return position;
  }
  return -1;
}

int merge_fonts_section(WinIniDoc& entries, WinIniDoc& doc) {
  if (find_line("[fonts]", doc, 0) < 0) {
    dos::con_printf("***\a No [fonts] header in the win.ini file. Exiting.\n");
    return 0;
  }
  // An identical older entry anywhere in the file goes, so each font is listed once.
  for (const common::ListNode<WinIniLine>* node = entries.head.get(); node;
       node = node->next.get()) {
    int old = find_line(node->item->text, doc, 0);
    if (old > 0) common::del_nth(doc, old);
  }
  int fonts = find_line("[fonts]", doc, 0);
  int p = next_section_header(fonts + 1, doc);
  std::unique_ptr<common::ListNode<WinIniLine>> node = common::list_take_nodes(entries);
  for (; node; node = std::move(node->next)) {
    if (p < 0) {
      common::list_insert(doc, std::move(node->item));
    } else {
      common::ins_nth(doc, std::move(node->item), p++);
    }
  }
  return 1;
}

void set_vector_above(WinIniDoc& doc, int value) {
  const int header = find_line("[PageMaker]", doc, 0);
  if (header < 0) return;
  const std::string line_text = "vector above=" + std::to_string(value);
  const int found = find_line("vector above", doc, header);
  if (found < 0) {
    std::unique_ptr<WinIniLine> line = make_line(line_text, -1);
    if (!line)
      dos::con_printf("Out of Memory: Can't adjust vector above line.\n");
    else
      common::ins_nth(doc, std::move(line), header + 1);
    return;
  }
  const WinIniLine* old = common::get_nth(doc, found);
  // A line without "=" holds no setting and is replaced like a smaller one.
  if (number_after_equals(old->text) >= value) return;
  std::unique_ptr<WinIniLine> line = make_line(line_text, -1);
  if (!line) {
    dos::con_printf("Out of Memory: Can't adjust vector above line.\n");
    return;
  }
  common::del_nth(doc, found);
  common::ins_nth(doc, std::move(line), found);
}

bool ask_windows_dir(std::string& path, std::string& directory, bool always_ask) {
  std::string fallback;
  if (dos::file_exists("c:\\windows\\win.ini"))
    fallback = "C:\\WINDOWS";
  else if (dos::file_exists("c:\\pm\\win.ini"))
    fallback = "C:\\PM";

  if (!always_ask && !fallback.empty()) {
    directory = fallback;
    return true;
  }
  bool taken = false;
  for (;;) {
    dos::con_printf("Enter the drive and directory where the Windows WIN.INI file resides:\n");
    if (fallback.empty())
      dos::con_printf(">>");
    else
      dos::con_printf("Press the ENTER key for the default: %s >>", fallback.c_str());
    std::string answer;
    const bool got = read_answer(answer);
    if (!got || answer.empty()) {
      if (!fallback.empty()) {
        directory = fallback;
        path = common::join_path(fallback, "win.ini");
        taken = true;
        break;
      }
      if (!got) break;  // input ended: nothing to take
      continue;
    }
    if (answer.find('.') != std::string::npos) continue;
    if (answer.size() > common::kDirectoryMax) {
      dos::con_printf("\n%s is too long.  Please try again.\n\n", answer.c_str());
      continue;
    }
    std::string candidate = common::join_path(answer, "win.ini");
    if (dos::file_exists(candidate)) {
      directory = answer;
      path = candidate;
      taken = true;
      break;
    }
    dos::con_printf("\n%s does NOT exist.  Please try again.\n\n", candidate.c_str());
  }
  dos::con_printf("\n");
  return taken;
}

bool is_dos_directory_name(const std::string& directory) {
  std::size_t i = 0;
  if (directory.size() >= 2 && directory[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(directory[0])))
    i = 2;
  for (; i < directory.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(directory[i]);
    if (c == '\\' || c == '/') continue;
    if (!common::is_dos_name_char(c)) return false;
  }
  return true;
}

void ask_font_dir(std::string& directory) {
  const std::string fallback = dos::current_directory();
  for (;;) {
    dos::con_printf("Enter the drive and directory where you store your printer Soft Fonts.\n");
    dos::con_printf("Press the ENTER key for the default: %s >>", fallback.c_str());
    std::string answer;
    if (!read_answer(answer) || answer.empty()) {
      directory = fallback;
      break;
    }
    if (answer.size() == 2 && answer[1] == ':') {
      directory = answer;
      break;
    }
    if (answer.size() > common::kDirectoryMax) {
      dos::con_printf("\n%s is too long.  Please try again.\n\n", answer.c_str());
      continue;
    }
    if (!is_dos_directory_name(answer)) {
      dos::con_printf("\n%s is not a DOS directory name.\nPlease try again.\n\n", answer.c_str());
      continue;
    }
    if (common::is_directory(answer) == 1) {
      directory = answer;
      break;
    }
    if (dos::file_exists(answer))
      dos::con_printf("\n%s already exists and is NOT a directory.\nPlease try again.\n\n",
                      answer.c_str());
    else
      dos::con_printf("\n%s is not a valid directory name.\nPlease try again.\n\n",
                      answer.c_str());
  }
  dos::con_printf("\n");
}

}  // namespace winconfig
