// Captures the DOS console during a test: what the code prints (and, where asked, what it
// prints on its error stream), and keys or lines it reads from a given input.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dos/console.h"

namespace testing_support {

// Everything written to a temporary file so far (the console flushed first); the file
// stays positioned at its end, for what is written next.
inline std::string text_written(FILE* f) {
  dos::con_flush();
  std::fflush(f);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fseek(f, 0, SEEK_END);
  return text;
}

// Whether a ConsoleCapture takes the console's error stream too, or leaves it on
// standard error.
enum class ErrorStream { kLeft, kCaptured };

class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "", ErrorStream errors = ErrorStream::kLeft)
      : out_(std::tmpfile()),
        err_(errors == ErrorStream::kCaptured ? std::tmpfile() : nullptr),
        in_(std::tmpfile()) {
    std::fwrite(input.data(), 1, input.size(), in_);
    std::rewind(in_);
    dos::set_console_sink(out_);
    if (err_) dos::set_console_error_sink(err_);
    dos::set_console_source(in_);
  }
  ~ConsoleCapture() {
    dos::set_console_sink(nullptr);
    dos::set_console_source(nullptr);
    std::fclose(out_);
    if (err_) {
      dos::set_console_error_sink(nullptr);
      std::fclose(err_);
    }
    std::fclose(in_);
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything printed so far.
  std::string text() { return text_written(out_); }
  // Everything printed on the error stream so far (made with ErrorStream::kCaptured).
  std::string err() {
    if (err_) return text_written(err_);
    ADD_FAILURE() << "the error stream is not captured";
    return "";
  }
  // The input bytes not read yet.
  std::string unread() {
    std::string rest;
    for (int c; (c = std::fgetc(in_)) != EOF;) rest += static_cast<char>(c);
    return rest;
  }

 private:
  FILE* out_;
  FILE* err_;
  FILE* in_;
};

}  // namespace testing_support
