// Helpers of the whole-program benchmarks: runs a program as a child and times it, takes
// medians, and prints a row of the side-by-side table (ours, the reference, the ratio,
// the target).
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Run {
  int status = -1;     // exit status, -1 when the program did not end normally
  double seconds = 0;  // wall-clock time from start to end
  long peak_kb = 0;    // the child's peak resident memory
};

// Runs argv[0] (looked up on PATH) in `cwd` with standard input from /dev/null and
// standard output to `out_path` (/dev/null when empty).
Run run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& out_path = "");

// The median of the values (the mean of the middle two for an even count); 0 for none.
double median(std::vector<double> values);

// Prints the table's heading.
void print_heading();
// Prints one row: what is measured, our figure and the reference's with their unit (a
// reference of 0: none), the ratio (negative: none) and the largest ratio wanted (for a
// row without a ratio, the largest figure; negative: no target).
void print_row(const std::string& what, double ours, double reference, double ratio, const char* unit,
               double most);

// Medians of paired runs: ours and the reference's, and the median of the ratios of the
// pairs (each pair ran under the same load).
struct Paired {
  std::vector<double> ours, reference;
  void add(double a, double b) {
    ours.push_back(a);
    reference.push_back(b);
  }
  double ratio() const;
};
// A row of paired runs.
void print_paired(const std::string& what, const Paired& p, const char* unit, double most);

// Writes bytes to a file; false when it cannot.
bool write_file(const std::string& path, const std::string& bytes);
// The bytes of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

}  // namespace bench
