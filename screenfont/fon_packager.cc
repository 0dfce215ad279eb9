#include "screenfont/fon_packager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/file_helpers.h"
#include "common/working_file.h"
#include "dos/console.h"
#include "dos/files.h"
#include "common/byte_order.h"
#include "screenfont/file_handle.h"
#include "screenfont/fnt_writer.h"

namespace {

using byte_order::put8;
using byte_order::put16;
using byte_order::put32;
void zeros(std::vector<uint8_t>& out, size_t n) { out.insert(out.end(), n, 0); }
void text(std::vector<uint8_t>& out, const char* s) {
  out.insert(out.end(), s, s + std::strlen(s));
}
// Zero bytes up to absolute file offset `offset` (the vector starts at 0x400).
void pad_to(std::vector<uint8_t>& out, uint32_t offset) {
  const size_t relative = offset - static_cast<size_t>(kFonTemplateSize);
  if (out.size() < relative) out.resize(relative, 0);
}

constexpr uint32_t kNeOffset = 0x400;

void log_column(FILE* log, const std::string& name) {
  if (log) fprintf(log, "  %12s", name.c_str());
}

// The template is copied as it is; it must be the 1024-byte DOS part that points to
// the NE header at 0x400, or the library would be unreadable.
bool template_usable(const std::vector<uint8_t>& t) {
  if (t.size() != static_cast<size_t>(kFonTemplateSize)) return false;
  const uint32_t ne = t[0x3C] | t[0x3D] << 8 | t[0x3E] << 16 | static_cast<uint32_t>(t[0x3F]) << 24;
  return t[0] == 'M' && t[1] == 'Z' && ne == kNeOffset;
}

// The file length an FNT header states (dfSize, bytes 2-5).
uint32_t fnt_declared_size(const std::vector<uint8_t>& fnt) {
  return fnt[2] | fnt[3] << 8 | fnt[4] << 16 | static_cast<uint32_t>(fnt[5]) << 24;
}

}  // namespace

std::string fon_name(const std::string& file_name) {
  std::string base = common::base_name(file_name);
  if (!base.empty()) base.back() = 'S';
  return base + ".fon";
}

std::string fon_description(int h_resolution, int v_resolution, const std::string& fnt_name) {
  char buffer[300];
  std::snprintf(buffer, sizeof buffer, "FONTRES %d,%d,%d : Tamrix %s",
                v_resolution != 0 ? h_resolution * 100 / v_resolution : 0, h_resolution,
                v_resolution, common::base_name(fnt_name).c_str());
  std::string desc = buffer;
  if (desc.size() > 255) desc.resize(255);  // its length is one byte
  return desc;
}

FonUnits fon_units(size_t description_length, size_t face_length, uint32_t fnt_size) {
  FonUnits u;
  u.u = static_cast<uint32_t>((description_length + 1172) / 16);
  u.w = static_cast<uint32_t>((face_length + 135) / 16);
  u.f = u.u + u.w;
  u.z = static_cast<uint32_t>((uint64_t{fnt_size} + 15) / 16);
  return u;
}

int make_fon(const std::string& file_name, const std::string& fnt_name,
             const std::string& windows_dir, int h_resolution, int v_resolution,
             const std::string& face_name, const std::string& template_path, FILE* log) {
  if (template_path.empty()) {
    dos::con_printf("***\a Can't find ZULFON.HDR in the current PATH\n");
    dos::con_printf("Can't make the screen font.\n");
    log_column(log, "none");
    return 0;
  }
  std::vector<uint8_t> stub;
  {
    FileHandle t(dos::open_file(template_path, "rb"));
    if (!t) {
      dos::con_printf("***\a zulfon.hdr file is missing!!\nCan't make screen font.\n");
      log_column(log, "none");
      return 0;
    }
    uint8_t buffer[kFonTemplateSize + 1];
    size_t got = fread(buffer, 1, sizeof buffer, t.get());
    stub.assign(buffer, buffer + got);
  }
  if (!template_usable(stub)) {
    dos::con_printf("***\a zulfon.hdr is damaged!!\nCan't make screen font.\n");
    log_column(log, "none");
    return 0;
  }
  const std::string name = fon_name(file_name);
  std::vector<uint8_t> fnt;
  {
    FileHandle in(dos::open_file(fnt_name, "rb"));
    if (!in) {
      dos::con_printf("***\a Can't open .fnt file: %s\nCan't make screen font!\n",
                      fnt_name.c_str());
      log_column(log, "none");
      return 0;
    }
    uint8_t buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in.get())) > 0) {
      fnt.insert(fnt.end(), buffer, buffer + got);
      if (fnt.size() > kMaxFntSize) break;
    }
  }
  // An FNT file cut short (or grown) no longer has the length its header states.
  if (fnt.size() < kFntHeaderSize || fnt.size() > kMaxFntSize ||
      fnt_declared_size(fnt) != fnt.size()) {
    dos::con_printf("***\a %s is not a usable screen font.\nCan't make screen font!\n",
                    fnt_name.c_str());
    log_column(log, "none");
    return 0;
  }
  // The library is written beside its place under a working name (the first that nothing
  // has yet: a file of the user's is passed over, never written over) and takes the FON
  // name only when it is complete on the disk, so a failed write never costs the user
  // the library he had.
  const std::string path = common::join_path(windows_dir, name);
  common::WorkingFile out(path, common::join_path(windows_dir, common::base_name(name)),
                          common::kWorkingExtensions, "wb");
  if (!out) {
    dos::con_printf("***\a Can't create screen font file: %s\n", path.c_str());
    if (out.made() == common::WorkingFile::Made::names_taken) out.say_names_taken();
    log_column(log, "none");
    return 0;
  }

  const std::string desc = fon_description(h_resolution, v_resolution, fnt_name);
  const size_t L = desc.size();
  const FonUnits units = fon_units(L, face_name.size(), static_cast<uint32_t>(fnt.size()));

  std::vector<uint8_t> ne;
  text(ne, "NE");
  put8(ne, 5);
  put8(ne, 0);
  put16(ne, 0x007F);  // entry table
  put16(ne, 2);
  put32(ne, 0);       // checksum
  put16(ne, 0x8000);  // library module
  zeros(ne, 18);
  put16(ne, static_cast<uint16_t>(L + 4));  // non-resident name table size
  put16(ne, 0x0040);  // segment table
  put16(ne, 0x0040);  // resource table
  put16(ne, 0x0074);  // resident name table
  put16(ne, 0x007F);  // module reference table
  put16(ne, 0x007F);  // imported names table
  put32(ne, kNeOffset + 0x81);  // non-resident name table, absolute
  put16(ne, 0);
  put16(ne, 9);       // segment alignment shift
  zeros(ne, 10);
  put16(ne, 0x0200);  // expected Windows version
  // Resource table.
  put16(ne, 4);       // alignment shift: 16-byte units
  put16(ne, 0x8007);  // font directory
  put16(ne, 1);
  put32(ne, 0);
  put16(ne, static_cast<uint16_t>(units.u));
  put16(ne, static_cast<uint16_t>(units.w));
  put16(ne, 0x0C50);
  put16(ne, 0x002C);  // name "FONTDIR" at 0x2C from the resource table
  put32(ne, 0);
  put16(ne, 0x8008);  // font
  put16(ne, 1);
  put32(ne, 0);
  put16(ne, static_cast<uint16_t>(units.f));
  put16(ne, static_cast<uint16_t>(units.z));
  put16(ne, 0x1C30);
  put16(ne, 0x8001);  // identifier 1
  put32(ne, 0);
  put16(ne, 0);       // end of resource types
  put8(ne, 7);
  text(ne, "FONTDIR");
  put8(ne, 7);        // resident names: the module name
  text(ne, "FONTRES");
  put16(ne, 0);
  put8(ne, 0);
  put8(ne, 0);        // entry table
  put8(ne, 0);
  put8(ne, static_cast<uint8_t>(L));  // non-resident names: the description
  text(ne, desc.c_str());
  put16(ne, 0);
  put8(ne, 0);
  // Font directory: one font, its FNT header through dfBitsPointer, no device name, face.
  pad_to(ne, units.u * 16);
  put16(ne, 1);
  put16(ne, 1);
  ne.insert(ne.end(), fnt.begin(), fnt.begin() + 113);
  put8(ne, 0);
  text(ne, face_name.c_str());
  put8(ne, 0);
  // The font resource: the whole FNT file, padded to whole units.
  pad_to(ne, units.f * 16);
  ne.insert(ne.end(), fnt.begin(), fnt.end());
  pad_to(ne, (units.f + units.z) * 16);

  bool written = fwrite(stub.data(), 1, stub.size(), out.get()) == stub.size() &&
                 fwrite(ne.data(), 1, ne.size(), out.get()) == ne.size();
  if (!written || !out.commit()) {
    dos::con_printf("***\a Can't write screen font file: %s\n", path.c_str());
    log_column(log, "none");
    return 0;
  }
  log_column(log, name);
  return 1;
}
