#include "converter/kormat.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/file_helpers.h"
#include "common/program_help.h"
#include "common/working_file.h"
#include "converter/afm_writer.h"
#include "converter/glyph_names.h"
#include "converter/type3_writer.h"
#include "dos/console.h"
#include "dos/drives.h"
#include "dos/file_handle.h"
#include "dos/files.h"

namespace kormat {

namespace {

const char* const kVersion = " 1.00  ";
const char* const kCopyright = "Copyright (C) the ZUL project.  Free to copy and use.\n";
const char* const kDefaultFontName = "Bitfont";

// A stream that is closed when it goes out of scope.
using Stream = dos::File;

// Working extensions of the two outputs, tried in turn: a name some file already has is
// passed over, so nothing of the user's (the input included) is ever written over.
const char* const kProgramWorkingExtensions[] = {".$$p", ".$$q", ".$$r", ".$$s"};
const char* const kMetricsWorkingExtensions[] = {".$$a", ".$$b", ".$$c", ".$$d"};

// Makes the working file of an output (written under a working name beside its final
// one and put in place only after a complete conversion, so a failed run leaves neither
// an empty or partial file nor harm to a file of the same name from an earlier run), or
// prints why not (`open_failure` with the output's name, and which working names are in
// the way when all are). False on failure.
template <size_t N>
bool create_output(std::unique_ptr<common::WorkingFile>& file, const std::string& path,
                   const char* const (&extensions)[N], const char* open_failure) {
  file = std::make_unique<common::WorkingFile>(path, replace_extension(path, ""), extensions, "w");
  if (*file) return true;
  dos::con_printf(open_failure, path.c_str());
  if (file->made() == common::WorkingFile::Made::names_taken) file->say_names_taken();
  return false;
}

// A decimal number as the C library's formatted read takes it: leading blanks, a sign,
// digits up to the first non-digit. False when no digit comes; the value is held to the
// 16-bit signed range.
bool parse_decimal(const std::string& text, int& value) {
  size_t i = 0;
  while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t start = i;
  long v = 0;
  while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) {
    if (v < 100000) v = v * 10 + (text[i] - '0');
    ++i;
  }
  if (i == start) {
    value = 0;
    return false;
  }
  if (negative) v = -v;
  value = static_cast<int>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
  return true;
}

void print_usage() {
  dos::con_printf("\n");
  dos::con_printf("Usage: Kormat [flags] inputfile outputfile.\n");
  dos::con_printf("\n");
  dos::con_printf(" Flags:\n");
  dos::con_printf("   -Pn     Add code to print a sample using 'n' point size.\n");
  dos::con_printf("   -Fname  Use 'name' for font.\n");
  dos::con_printf("   -A      Create AFM file.\n");
  dos::con_printf("   -U      Break-up bit map into char width segments.\n");
  dos::con_printf("\n");
}

// Asks for the sample size until an answer of 0 or more; end of input answers 0.
int ask_point_size() {
  for (;;) {
    dos::con_printf("\nEnter the point size for the sample output>");
    dos::con_flush();
    std::string line;
    if (!dos::read_line(line, 127)) {
      dos::con_printf("\n");  // what follows starts on a line of its own
      return 0;
    }
    int value = 0;
    if (parse_decimal(line, value) && value >= 0) return value;
  }
}

// The first pass: encoding lines, the glyph count and the font's box. Returns the code
// of a character whose descriptor or bitmap the file cannot hold, or -1 when all fit.
int scan_font(Conversion& run) {
  for (int code = 0; code < 256; ++code) {
    uint32_t size = read_char_descriptor(run.in, code, run.header, run.cd);
    const CharDescriptor& cd = run.cd;
    if (size == 0 && char_cut_short(run.in, code, run.header)) return code;
    if (in_font(size, cd)) {
      run.code_marks[code] += kMarkInFont;
      run.glyphs[code] = cd;
      write_encoding_line(run, code);
      ++run.extent.glyph_count;
      FontExtent& e = run.extent;
      e.min_left = std::min(e.min_left, static_cast<int>(cd.left_offset));
      e.max_right = std::max(e.max_right, cd.left_offset + cd.char_width);
      e.max_top = std::max(e.max_top, static_cast<int>(cd.top_offset));
      e.min_bottom = std::min(e.min_bottom, cd.top_offset - cd.char_height);
    } else if (run.code_marks[code] == kMarkPlaceholder) {
      write_encoding_line(run, code);
    }
  }
  return -1;
}

// Puts the input at `pos`. The next bitmap is mostly a few bytes on (past the next
// block's escapes): those are read past, as a seek would drop the buffered bytes and
// read them again.
bool go_to(FILE* in, long pos) {
  const long here = ftell(in);
  if (here < 0 || pos < here || pos - here > 64) return fseek(in, pos, SEEK_SET) == 0;
  char skipped[64];
  const size_t n = static_cast<size_t>(pos - here);
  return fread(skipped, 1, n, in) == n;
}

// The second pass: one CharData entry (and metrics line) per glyph, from the descriptors
// the first pass kept; the input goes straight to each bitmap. Returns the code of a
// glyph whose bitmap is cut short, or -1 when all are whole.
int convert_glyphs(Conversion& run) {
  const bool metrics = run.options.write_metrics;
  for (int code = 0; code < 256; ++code) {
    if (!(run.code_marks[code] & kMarkInFont)) continue;
    run.cd = run.glyphs[code];
    const uint32_t size = raster_size(run.cd);
    if (size > 0 && !go_to(run.in, run.header.char_pos[code] + 16L)) return code;
    if (metrics) write_afm_char_start(run, code);
    write_char_data_start(run, code);
    if (metrics) write_afm_char_rest(run, code);
    if (!write_bitmap_hex(run, size)) return code;
    dos::con_printf("%d\r", code);
    write_char_data_end(run);
  }
  return -1;
}

}  // namespace

void compute_scales(Conversion& run) {
  run.unit_scale = run.header.height / 4000.0;
  if (run.unit_scale == 0.0) run.unit_scale = 100.0;
}

std::string replace_extension(const std::string& path, const std::string& extension) {
  size_t dir_end = path.find_last_of("\\/");
  size_t name_start = dir_end == std::string::npos ? 0 : dir_end + 1;
  size_t dot = path.rfind('.');
  std::string result = path;
  if (dot != std::string::npos && dot >= name_start) result.erase(dot);
  return result + extension;
}

ArgsResult parse_arguments(const std::vector<std::string>& args, ConverterOptions& options,
                           std::string& offending) {
  int plain = 0;
  for (const std::string& given : args) {
    // A host path (/home/me/x.usp) is a file name, taken through the drive holding it.
    const bool host_path = dos::is_host_path(given);
    const std::string arg = host_path ? dos::argument_path(given) : given;
    if (!host_path && !arg.empty() && (arg[0] == '-' || arg[0] == '/')) {
      char flag = arg.size() > 1 ? static_cast<char>(toupper(static_cast<unsigned char>(arg[1]))) : 0;
      std::string rest = arg.size() > 2 ? arg.substr(2) : std::string();
      switch (flag) {
        case 'A': options.write_metrics = true; break;
        case 'F': options.ps_font_name = rest; break;
        case 'P': {
          int value = 0;
          parse_decimal(rest, value);
          options.sample_point_size = value == 0 ? -1 : value;
          break;
        }
        case 'U': options.split_rows = true; break;
        case 'Z': options.quiet = true; break;
        default: break;
      }
    } else if (!arg.empty() && arg[0] == '?') {
      continue;
    } else if (plain < 2) {
      if (arg.size() > kMaxPath) {
        offending = arg;
        return ArgsResult::too_long;
      }
      (plain == 0 ? options.input_path : options.output_path) = arg;
      ++plain;
    }
  }
  return options.input_path.empty() ? ArgsResult::no_input : ArgsResult::ok;
}

void derive_names(ConverterOptions& options) {
  options.kern_path = replace_extension(options.input_path, ".krn");
  if (options.output_path.empty()) options.output_path = options.input_path;
  options.output_path = replace_extension(options.output_path, ".psb");
  options.metrics_path = replace_extension(options.output_path, ".afm");
}

namespace {

// The banner: program, version and copyright (`format` spelt as the caller shows it).
void print_banner(const char* format) {
  dos::con_printf("Kormat: HP Softfont to %s.  Version %s\n", format, kVersion);
  dos::con_printf("%s", kCopyright);
  dos::con_printf("\n");
}

// Reads the command line into the options and derives the output names. False after the
// usage or the message when no input is named or a name is too long.
bool read_command_line(const std::vector<std::string>& args, ConverterOptions& opt) {
  std::string offending;
  switch (parse_arguments(args, opt, offending)) {
    case ArgsResult::no_input:
      print_usage();
      return false;
    case ArgsResult::too_long:
      dos::con_printf("\nFile name too long: %s.\n", offending.c_str());
      return false;
    case ArgsResult::ok:
      break;
  }
  derive_names(opt);
  return true;
}

// False, after the message, when an output would be the input itself: writing over the
// soft font would destroy it before it is read.
bool outputs_apart_from_input(const ConverterOptions& opt) {
  for (const std::string* out : {&opt.output_path, &opt.metrics_path}) {
    if ((out == &opt.output_path || opt.write_metrics) && dos::same_file(*out, opt.input_path)) {
      dos::con_printf("\nOutput file would replace the input file: %s.\n", out->c_str());
      return false;
    }
  }
  return true;
}

// The font name as given made a PostScript name, with a warning when that changed it,
// and the default name when none is left.
void settle_font_name(ConverterOptions& opt) {
  const std::string name = common::postscript_name(opt.ps_font_name);
  if (opt.ps_font_name.size() > kMaxFontName && name == opt.ps_font_name.substr(0, kMaxFontName)) {
    dos::con_printf("Warning: font name cut to %zu characters.\n", kMaxFontName);
  } else if (!name.empty() && name != opt.ps_font_name) {
    dos::con_printf("Warning: font name '%s' is not a PostScript name, using '%s'.\n",
                    opt.ps_font_name.c_str(), name.c_str());
  }
  opt.ps_font_name = name;
  if (opt.ps_font_name.empty()) {
    dos::con_bell();
    dos::con_printf("WARNING: No font name specifed, using '%s'.\n", kDefaultFontName);
    opt.ps_font_name = kDefaultFontName;
  }
}

// False after "Character %d is cut short." when `damaged` names a character.
bool whole(int damaged) {
  if (damaged < 0) return true;
  dos::con_printf("Character %d is cut short.\n", damaged);
  dos::con_printf("\nBad Soft font format.\n");
  return false;
}

// Writes the font program and, when asked, the metrics, in file order. False after the
// message when a character turns out cut short.
bool convert(Conversion& run) {
  const bool metrics = run.options.write_metrics;
  if (metrics) write_afm_head(run);
  write_ps_head(run);
  if (!whole(scan_font(run))) return false;
  note_shown_codes(run);
  run.extent.glyph_count += 2;
  compute_scales(run);
  write_ps_bbox(run);
  if (metrics) write_afm_measures(run);
  write_build_char(run);
  if (metrics) write_afm_char_metrics_start(run);
  const int damaged = convert_glyphs(run);
  dos::con_printf("    \r");
  if (!whole(damaged)) return false;
  if (metrics) write_afm_char_metrics_end(run);
  write_ps_tail(run);
  if (metrics) write_afm_tail(run);
  return true;
}

// Both outputs complete on the disk first, then each put in place. False after the
// message naming the output that failed.
bool put_outputs_in_place(common::WorkingFile& ps, common::WorkingFile* afm,
                          const ConverterOptions& opt) {
  const char* kProgramFailure = "\nUnable to write output file: %s.\n";
  const char* kMetricsFailure = "\nUnable to write Font Metric file: %s.\n";
  if (!ps.finish()) {
    dos::con_printf(kProgramFailure, opt.output_path.c_str());
    return false;
  }
  if (afm && !afm->finish()) {
    dos::con_printf(kMetricsFailure, opt.metrics_path.c_str());
    return false;
  }
  if (!ps.commit()) {
    dos::con_printf(kProgramFailure, opt.output_path.c_str());
    return false;
  }
  if (afm && !afm->commit()) {
    dos::con_printf(kMetricsFailure, opt.metrics_path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int run_kormat(const std::vector<std::string>& args) {
  switch (common::help_form(args)) {
    case common::HelpForm::usage:
      print_usage();
      return 0;
    case common::HelpForm::version:
      dos::con_printf("Kormat: HP Softfont to PostScript.  Version %s\n", kVersion);
      dos::con_printf("%s", kCopyright);
      return 0;
    case common::HelpForm::none:
      break;
  }
  if (args.empty()) print_banner("PostScript");
  Conversion run;
  for (int code = 0; code < 256; ++code)
    run.code_marks[code] = is_placeholder(code) ? kMarkPlaceholder : 0;
  ConverterOptions& opt = run.options;
  if (!read_command_line(args, opt)) return 1;
  if (!opt.quiet) {
    print_banner("Postscript");
    dos::con_printf("Creating file: '%s'.\n", opt.output_path.c_str());
  }
  if (opt.sample_point_size < 0) opt.sample_point_size = ask_point_size();

  // The input's buffer outlives the stream. It is small: the readers jump from block to
  // block, and each jump refills it, while a bitmap is read past it in large pieces.
  std::vector<char> input_buffer(4096);
  Stream input(dos::open_file(opt.input_path, "rb"));
  if (!input.get()) {
    dos::con_printf("\nUnable to read input file.\n");
    return 1;
  }
  setvbuf(input.get(), input_buffer.data(), _IOFBF, input_buffer.size());
  run.in = input.get();
  if (!outputs_apart_from_input(opt)) return 1;
  // A folder or a read-only file in the way of an output is reported before any work.
  std::unique_ptr<common::WorkingFile> ps, afm;
  if (!create_output(ps, opt.output_path, kProgramWorkingExtensions,
                     "\nUnable to open output file: %s.\n"))
    return 1;
  run.ps = ps->get();
  if (opt.write_metrics) {
    if (!create_output(afm, opt.metrics_path, kMetricsWorkingExtensions,
                       "\nUnable to open Font Metric file: %s.\n"))
      return 1;
    run.afm = afm->get();
  }
  if (read_soft_font_header(run.in, run.header, SoftFontRules::converter) == 0) {
    dos::con_printf("\nBad Soft font format.\n");
    return 1;
  }
  settle_font_name(opt);
  if (!convert(run)) return 1;
  return put_outputs_in_place(*ps, afm.get(), opt) ? 0 : 1;
}

}  // namespace kormat
