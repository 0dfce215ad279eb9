// What every fuzz target shares: a scratch folder mapped as drive C: and made the current
// directory, the console silenced or fed from the input, and helpers that put an input
// there as a file, split an input into parts and clear the folder between executions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

// Makes the scratch folder once per process (removed again at exit), maps it as C: and
// nothing else, sets PATH to it alone, XDG_DATA_HOME below it, and sends the console to
// /dev/null. The working
// directory stays where it is, so libFuzzer finds its corpus by relative paths.
void init_scratch();

// The scratch folder is the working directory while this lives (for parsers that look
// in the current directory); the previous one is entered again afterwards.
struct InScratch {
  InScratch();
  ~InScratch();
  std::string saved;
};

// Host path of a path below the scratch folder ("WINDOWS/WIN.INI").
std::string host_path(const std::string& relative);

// Writes the bytes as the file at `relative` below the scratch folder, making its folders.
void put_file(const std::string& relative, const std::string& bytes);

// Bytes of a file below the scratch folder, its name's case ignored as on a DOS drive
// ("" when it cannot be read).
std::string get_file(const std::string& relative);

// Deletes everything below the scratch folder, so that no file written by one
// execution is seen by the next.
void clear_scratch();

// Bytes of a file of the source tree (seed fonts the targets build on); aborts when it
// is missing, since the target would then test nothing.
std::string source_file(const std::string& relative);

// The input cut at each occurrence of `separator` into at most `parts` pieces (the last
// piece keeps any further separators); missing pieces are empty.
std::vector<std::string> split_input(const uint8_t* data, size_t size, size_t parts,
                                     const std::string& separator = "\n#@#\n");

// A stream closed when it goes out of scope.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A binary stream reading `bytes` (which must outlive it), seekable like a file; an
// empty input reads as an empty file.
FilePtr memory_stream(const std::string& bytes);

// Keys and lines for the console are read from `answers` from now on (a memory stream,
// replaced by the next call); end of input once they are used up.
void console_answers(const std::string& answers);

// A finding that is not a crash (a broken contract): prints the message and aborts, so
// libFuzzer stores the input.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
