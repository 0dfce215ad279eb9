// KORMAT's command line and driver: names the files, asks for the sample size, runs the
// two passes over the character codes and writes the font program and the metrics file.
#pragma once

#include <string>
#include <vector>

#include "common/postscript_name.h"
#include "converter/conversion.h"

namespace kormat {

// Longest path and font name the command line takes. A path is as long as the longest
// the installer hands over: a font directory of its 75 characters, a backslash and an
// 8.3 file name.
constexpr size_t kMaxPath = 75 + 1 + 12;
constexpr size_t kMaxFontName = common::kMaxPostScriptName;

// The path with the extension of its last component replaced by `extension` (or
// appended when it has none); a dot in a directory name is never taken for one.
std::string replace_extension(const std::string& path, const std::string& extension);

// Result of reading the command line.
enum class ArgsResult { ok, no_input, too_long };

// Fills the options from the arguments (the program name not included). On too_long,
// `offending` is the argument refused.
ArgsResult parse_arguments(const std::vector<std::string>& args, ConverterOptions& options,
                           std::string& offending);

// Derives output_path, metrics_path and kern_path from input_path (and the output name
// given, if any).
void derive_names(ConverterOptions& options);

// Runs KORMAT with the arguments (the program name not included); the exit status.
int run_kormat(const std::vector<std::string>& args);

}  // namespace kormat
