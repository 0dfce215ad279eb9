// An open stdio stream that closes itself when it goes: the holder every module uses for
// the streams it opens with open_file.
#pragma once

#include <cstdio>
#include <memory>

namespace dos {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace dos
