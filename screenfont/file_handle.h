// An open stdio stream that closes itself: the screen-font modules hand open files
// around with it.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) fclose(f);
  }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;
