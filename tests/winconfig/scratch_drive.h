// A scratch folder mapped as drive C: and made the current directory for each test, with
// the console captured and scripted, and the working directory, DOSDRIVES, PATH and the
// file-system failure seams put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/console.h"
#include "dos/drives.h"
#include "dos/files.h"
#include "tests/support/test_support.h"

class ScratchDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved_cwd_ = cwd ? cwd : "/";
    free(cwd);
    if (const char* p = getenv("PATH")) {
      had_path_ = true;
      saved_path_ = p;
    }
    char* real = realpath(scratch_.path().c_str(), nullptr);
    root_ = real;
    free(real);
    setenv("DOSDRIVES", ("C=" + root_).c_str(), 1);
    dos::reload_drives();
    ASSERT_EQ(chdir(root_.c_str()), 0);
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
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << saved_cwd_;
    if (had_path_)
      setenv("PATH", saved_path_.c_str(), 1);
    else
      unsetenv("PATH");
    unsetenv("DOSDRIVES");
    dos::reload_drives();
  }

  // Host path of a file on the scratch drive ("WINDOWS/WIN.INI").
  std::string at(const std::string& relative) const { return root_ + "/" + relative; }
  void put(const std::string& relative, const std::string& bytes) {
    std::string host = at(relative);
    std::size_t slash = host.rfind('/');
    testing_support::make_dirs(host.substr(0, slash));
    testing_support::write_file(host, bytes);
  }
  std::string get(const std::string& relative) const { return testing_support::read_file(at(relative)); }
  bool present(const std::string& relative) const { return testing_support::file_present(at(relative)); }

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
  testing_support::ScratchDir scratch_;
  std::string root_;
  std::string saved_cwd_, saved_path_;
  bool had_path_ = false;
  FILE* sink_ = nullptr;
  FILE* source_ = nullptr;
};

// DOS text: every "\n" becomes CR LF.
inline std::string dos_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
