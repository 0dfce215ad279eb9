/*
 * Times one command per call in a child process and turns series of such figures into table rows.
 * A caller gathers run() results pairwise in a Paired; print_paired reduces them to medians, and
 * print_row formats these and judges them against the target.
 */
#include "bench/bench_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace bench {

Run run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& out_path) {
  Run r;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the stdio flush, so text the parent had buffered at the fork is not written
    // twice. 126 reports a failed setup, 127 a failed exec.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    // Opened after chdir, so a relative out_path is taken from cwd.
    int out = open(out_path.empty() ? "/dev/null" : out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> args;
    // argv must hold at least the program name, as args[0] is what gets executed.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return r;
  int status = 0;
  struct rusage usage {};
  // wait4 gives the usage of this child alone, not a peak over all children so far.
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peak_kb = usage.ru_maxrss;
  return r;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void print_heading() {
  printf("%-54s %12s %12s %9s %8s\n", "case", "ours", "reference", "ratio", "target");
}

void print_row(const std::string& what, double ours, double reference, double ratio, const char* unit,
               double most) {
  char a[32], b[32] = "-", r[32] = "-", target[32] = "";
  snprintf(a, sizeof a, "%.3f %s", ours, unit);
  if (reference > 0) snprintf(b, sizeof b, "%.3f %s", reference, unit);
  if (ratio >= 0) snprintf(r, sizeof r, "%.2f x", ratio);
  if (most >= 0) {
    // A ratio of 1.4 against 1.5 is met; without a ratio, 620 calls against 500 is missed.
    const double measured = ratio >= 0 ? ratio : ours;
    snprintf(target, sizeof target, "<= %g %s", most, measured <= most ? "met" : "MISSED");
  }
  printf("%-54s %12s %12s %9s %s\n", what.c_str(), a, b, r, target);
  fflush(stdout);
}

double Paired::ratio() const {
  std::vector<double> ratios;
  // Dividing before taking the median keeps each pair together: ours {2, 9, 4} and reference {1,
  // 3, 4} give 2, while the medians' quotient would be 1.33.
  for (size_t i = 0; i < ours.size() && i < reference.size(); ++i)
    if (reference[i] > 0) ratios.push_back(ours[i] / reference[i]);
  return median(ratios);
}

void print_paired(const std::string& what, const Paired& p, const char* unit, double most) {
  print_row(what, median(p.ours), median(p.reference), p.ratio(), unit, most);
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace bench
