// A scratch folder mapped as drive C: and made the current directory for each test (see
// DriveCTest), with the console captured and scripted, and the file-system failure seams
// put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/files.h"
#include "tests/support/drive_fixture.h"

class ScratchDrive : public testing_support::DriveCTest {
 protected:
  void SetUp() override {
    DriveCTest::SetUp();
    if (HasFatalFailure()) return;
    sink_ = std::tmpfile();
    dos::set_console_sink(sink_);
    set_input("");
  }
  void TearDown() override {
    dos::set_console_sink(nullptr);
    dos::set_console_source(nullptr);
    if (sink_) std::fclose(sink_);
    if (source_) std::fclose(source_);
    dos::inject_create_failure(0);
    dos::inject_write_failure(-1);
    DriveCTest::TearDown();
  }

  // What the console printed since the last call.
  std::string console() {
    dos::con_flush();
    std::fflush(sink_);
    std::rewind(sink_);
    std::string out;
    for (int c; (c = std::fgetc(sink_)) != EOF;) out += static_cast<char>(c);
    std::fclose(sink_);
    sink_ = std::tmpfile();
    dos::set_console_sink(sink_);
    return out;
  }

  // The console's input from now on: these bytes, then the end of input.
  void set_input(const std::string& bytes) {
    if (source_) std::fclose(source_);
    source_ = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), source_);
    std::rewind(source_);
    dos::set_console_source(source_);
  }

 private:
  FILE* sink_ = nullptr;
  FILE* source_ = nullptr;
};

using testing_support::dos_text;
