#include "installer/pfm_file.h"

#include "common/working_file.h"
#include "dos/console.h"
#include "dos/files.h"
#include "installer/fatal_stop.h"
#include "installer/log_file.h"
#include "metrics/typeface_file.h"

namespace installer {

namespace {

// The typeface of the font, asked for when the file lacks it; a run stopped at the
// question leaves the log written so far. A typeface file lost while the answer was
// added to it ends the run.
TypefaceAnswer answer_for(int code) {
  if (find_typeface(code, nullptr, nullptr, nullptr) != 1) flush_log_file();
  const TypefaceAnswer answer = typeface_answer(code);
  if (answer.file_lost) fatal_stop(kTypefaceFileLostStatus);
  return answer;
}

}  // namespace

bool make_pfm_file(FILE* font, const SoftFontHeader& header, const std::string& pfm_path,
                   const std::string& font_name, const PfmOptions& options, PfmMade& made) {
  if (!dos::may_write_file(pfm_path)) {
    dos::con_printf("***\a Can't open new pfm file %s.", pfm_path.c_str());
    return false;
  }
  const TypefaceAnswer typeface = answer_for(header.typeface);
  // The questions are answered: only now is a file made.
  common::WorkingFile out(pfm_path, "wb");
  if (!out) {
    dos::con_printf("***\a Can't open new pfm file %s.", pfm_path.c_str());
    if (out.made() == common::WorkingFile::Made::names_taken) {
      dos::con_printf("\n");
      out.say_names_taken();
    }
    return false;
  }

  const bool portrait = header.orientation != 1;
  KernPairs pairs{};
  int kern_bytes = 0;
  // A table that could not be opened leaves the font without pairs: the row says off.
  made.kern_column = portrait ? "  off " : "";
  if (typeface.kernable != 0 && options.kern_mode != 0) {
    std::string column;
    kern_bytes = load_kern_pairs(header, pairs, options.kern_mode, font_name, options.kern, &column);
    if (!column.empty()) made.kern_column = column;
  }
  made.pfm = build_pfm(font, header, typeface, pairs, kern_bytes, options.printer_type);

  const std::vector<uint8_t>& bytes = made.pfm.bytes;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || !out.commit()) {
    dos::con_printf("***\a Can't write the pfm file %s.", pfm_path.c_str());
    return false;
  }
  return true;
}

}  // namespace installer
