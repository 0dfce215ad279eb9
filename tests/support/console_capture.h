// Captures the DOS console during a test: what the code prints, and keys or lines it
// reads from a given input.
#pragma once

#include <cstdio>
#include <string>

#include "dos/console.h"

namespace testing_support {

class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "")
      : out_(std::tmpfile()), in_(std::tmpfile()) {
    std::fwrite(input.data(), 1, input.size(), in_);
    std::rewind(in_);
    dos::set_console_sink(out_);
    dos::set_console_source(in_);
  }
  ~ConsoleCapture() {
    dos::set_console_sink(nullptr);
    dos::set_console_source(nullptr);
    std::fclose(out_);
    std::fclose(in_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything printed so far.
  std::string text() {
    dos::con_flush();
    std::fflush(out_);
    std::rewind(out_);
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  // The input bytes not read yet.
  std::string unread() {
    std::string rest;
    for (int c; (c = std::fgetc(in_)) != EOF;) rest += static_cast<char>(c);
    return rest;
  }

 private:
  FILE* out_;
  FILE* in_;
};

}  // namespace testing_support
