/*
 * Gives the fuzz targets a private temporary folder that DOS path lookups see as drive C:, plus
 * in-memory streams for their input. init_scratch must come first, since the host path, file and
 * clearing helpers all build on the root path it stores. A target then puts files, runs the code
 * under test, reads results back through the DOS name lookup and clears the folder for the next
 * execution. Problems with the setup and broken contracts both end in fail, which aborts the
 * process.
 */
#include "tests/fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "dos/console.h"
#include "dos/drives.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Empty until init_scratch has made the folder, which is how the other functions tell whether it
// exists. The string is constructed before remove_scratch is registered with atexit, so it is
// still alive when that handler runs.
std::string& scratch_root() {
  static std::string root;
  return root;
}

void remove_scratch() {
  if (scratch_root().empty()) return;
  std::error_code ignored;
  // Leaves the folder first, as it may be the working directory at exit.
  if (chdir("/") != 0) return;
  fs::remove_all(scratch_root(), ignored);
}

}  // namespace

void init_scratch() {
  if (!scratch_root().empty()) return;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zul-fuzz-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable, NUL-terminated
  // buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) fail("cannot make the scratch folder");
  scratch_root() = name.data();
  atexit(remove_scratch);
  setenv("DOSDRIVES", ("C=" + scratch_root()).c_str(), 1);
  setenv("PATH", scratch_root().c_str(), 1);
  // Typefaces a run learns go to the scratch folder too (cleared with it), never to the
  // user's own data folder.
  setenv("XDG_DATA_HOME", (scratch_root() + "/DATA").c_str(), 1);
  // Must follow the setenv of DOSDRIVES, so that the new mapping is there to be read.
  dos::reload_drives();
  static FilePtr null_sink(fopen("/dev/null", "w"));
  dos::set_console_sink(null_sink.get());
  dos::set_console_error_sink(null_sink.get());
  console_answers("");
}

std::string host_path(const std::string& relative) { return scratch_root() + "/" + relative; }

void put_file(const std::string& relative, const std::string& bytes) {
  const fs::path path = host_path(relative);
  std::error_code ignored;
  // An error here can be ignored: without the folder the fopen below fails and reports it.
  fs::create_directories(path.parent_path(), ignored);
  FilePtr out(fopen(path.c_str(), "wb"));
  if (!out || fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
    fail("cannot write a scratch file");
}

std::string get_file(const std::string& relative) {
  // Found as the programs find it: on drive C:, the name's case ignored.
  std::string dos_path = "C:\\" + relative;
  for (char& c : dos_path) c = c == '/' ? '\\' : c;
  std::ifstream in(dos::to_host(dos_path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void clear_scratch() {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratch_root(), ignored))
    fs::remove_all(entry.path(), ignored);
}

InScratch::InScratch() {
  char* cwd = getcwd(nullptr, 0);
  saved = cwd ? cwd : "/";
  free(cwd);
  if (chdir(scratch_root().c_str()) != 0) fail("cannot enter the scratch folder");
}

InScratch::~InScratch() {
  if (chdir(saved.c_str()) != 0) fail("cannot return from the scratch folder");
}

std::string source_file(const std::string& relative) {
  std::ifstream in(std::string(ZUL_SOURCE_DIR) + "/" + relative, std::ios::binary);
  if (!in) fail("a seed file of the source tree is missing");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> split_input(const uint8_t* data, size_t size, size_t parts,
                                     const std::string& separator) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> out;
  size_t from = 0;
  // Stops one piece short so that the rest stays whole: with parts 2, "a\n#@#\nb\n#@#\nc" gives
  // "a" and "b\n#@#\nc".
  while (out.size() + 1 < parts) {
    const size_t at = input.find(separator, from);
    if (at == std::string::npos) break;
    out.push_back(input.substr(from, at - from));
    from = at + separator.size();
  }
  out.push_back(input.substr(std::min(from, input.size())));
  out.resize(parts);
  return out;
}

FilePtr memory_stream(const std::string& bytes) {
  FilePtr stream(bytes.empty() ? fopen("/dev/null", "rb")
                               : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
  if (!stream) fail("cannot open a memory stream");
  return stream;
}

void console_answers(const std::string& answers) {
  // Both are static because the stream reads the string's buffer in place after this call returns.
  static std::string kept;
  static FilePtr source;
  kept = answers.empty() ? std::string(1, '\0') : answers;
  // fmemopen refuses an empty buffer; a one-byte buffer read with size 0 is empty input.
  source.reset(fmemopen(&kept[0], kept.size(), "r"));
  if (!source) fail("cannot open the console answers");
  // Steps past the placeholder byte, so the first read already meets end of input.
  if (answers.empty()) fseek(source.get(), 0, SEEK_END);
  dos::set_console_source(source.get());
}

void fail(const char* what) {
  fprintf(stderr, "fuzz finding: %s\n", what);
  fflush(stderr);
  // abort skips atexit handlers, so the scratch folder stays on disk after a finding.
  abort();
}

}  // namespace fuzz
