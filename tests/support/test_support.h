// Helpers for tests: scratch folders, file bytes and DOS text, stand-in scripts, and
// running the built programs with given arguments, environment and standard input (or on
// a scratch drive C:), capturing what they print.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under /tmp, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& host_path);         // "" when missing
bool file_present(const std::string& host_path);
void write_file(const std::string& host_path, const std::string& bytes);
void make_dirs(const std::string& host_path);
void copy_host_file(const std::string& from, const std::string& to);
// Copies the project's example Windows folder (WIN.INI with an HP PCL and a PostScript
// printer, SYSTEM.INI naming a VGA driver, SYSTEM/VGA.DRV) into the host folder `windows`.
void copy_example_windows(const std::string& windows);
// Writes a shell script ("#!/bin/sh\n" + body) and makes it executable: a stand-in for a
// program the code under test starts.
void write_script(const std::string& host_path, const std::string& body);

// DOS text: every "\n" becomes CR LF.
std::string dos_text(const std::string& text);
// DOS text back with "\n" line ends; a line feed without its CR fails the test.
std::string lf_text(const std::string& dos_bytes);
// An installation log read from the host with its time stamp replaced by STAMP (the
// text between "(Last usage: " and ")"), bytes otherwise as they are.
std::string log_with_stamp_hidden(const std::string& host_path);
// Whether `part` stands anywhere in `text`.
bool contains(const std::string& text, const std::string& part);

// Path of an installed system program ("mkfs.fat", "mcopy", "fsck.fat"...), looked up in
// the sbin and bin folders, which PATH may leave out; the name itself when none has it.
std::string system_program(const std::string& name);
// Path of a built program in the product folder ("zul", "kormat", ...).
std::string product_program(const std::string& name);
// Path of a file of tests/data.
std::string test_data(const std::string& relative);

struct RunOptions {
  std::string cwd;                           // "" = the test's working directory
  std::string input;                         // bytes on standard input
  bool stdin_closed = false;                 // standard input at end (/dev/null)
  std::map<std::string, std::string> env;    // set in the child ("" value: unset)
};

struct RunResult {
  int status = -1;    // exit status; 128 + signal when killed
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs a program (a host path) with arguments; never through a shell.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// Runs `body` in a child process of this one, set up as run_program sets up a program
// (working directory, environment, standard input, output captured); the child ends with
// body's exit, or with status 0 when body returns. Lets a test run a program's code with
// the dos/ failure seams set.
RunResult run_in_child(const std::function<void()>& body, const RunOptions& options = {});

// Runs a program on a scratch drive: C: is the host folder `drive_root`, which is also the
// working directory, standard input is at its end, and PATH is `path` ("": left as it is).
RunResult run_on_drive_c(const std::string& program, const std::string& drive_root,
                         const std::vector<std::string>& args, const std::string& path = "");

}  // namespace testing_support
