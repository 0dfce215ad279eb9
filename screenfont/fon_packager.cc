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
#include "screenfont/ne_records.h"

namespace {

using byte_order::put8;
using byte_order::put16;
void text(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
// A name of the NE tables: its length in one byte, then its characters.
void counted(std::vector<uint8_t>& out, const std::string& s) {
  put8(out, static_cast<uint8_t>(s.size()));
  text(out, s);
}
// Zero bytes up to absolute file offset `offset` (the vector starts at 0x400).
void pad_to(std::vector<uint8_t>& out, uint32_t offset) {
  const size_t relative = offset - static_cast<size_t>(kFonTemplateSize);
  if (out.size() < relative) out.resize(relative, 0);
}

constexpr uint32_t kNeOffset = 0x400;

// Where the NE tables lie, from the NE header: the resource table right after the
// header, the resident names after its two types and the font directory's name, the
// entry table, then the non-resident names (the description).
constexpr uint16_t kResourceTable = kNeHeaderSize;
constexpr uint16_t kResidentNames = 0x74;
constexpr uint16_t kEntryTable = 0x7F;
constexpr uint16_t kNonResidentNames = 0x81;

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

// The template's bytes (one more than a usable template holds, when there are more).
// False after the message when it is missing, cannot be read or is damaged.
bool read_template(const std::string& template_path, std::vector<uint8_t>& stub) {
  if (template_path.empty()) {
    dos::con_printf("***\a Can't find ZULFON.HDR in the current PATH\n");
    dos::con_printf("Can't make the screen font.\n");
    return false;
  }
  FileHandle t(dos::open_file(template_path, "rb"));
  if (!t) {
    dos::con_printf("***\a zulfon.hdr file is missing!!\nCan't make screen font.\n");
    return false;
  }
  uint8_t buffer[kFonTemplateSize + 1];
  const size_t got = fread(buffer, 1, sizeof buffer, t.get());
  stub.assign(buffer, buffer + got);
  if (!template_usable(stub)) {
    dos::con_printf("***\a zulfon.hdr is damaged!!\nCan't make screen font.\n");
    return false;
  }
  return true;
}

// The FNT file's bytes. False after the message when it cannot be opened, or when its
// length is not the one its header states (cut short, or grown past the largest FNT).
bool read_fnt(const std::string& fnt_name, std::vector<uint8_t>& fnt) {
  FileHandle in(dos::open_file(fnt_name, "rb"));
  if (!in) {
    dos::con_printf("***\a Can't open .fnt file: %s\nCan't make screen font!\n",
                    fnt_name.c_str());
    return false;
  }
  uint8_t buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    fnt.insert(fnt.end(), buffer, buffer + got);
    if (fnt.size() > kMaxFntSize) break;
  }
  if (fnt.size() < kFntHeaderSize || fnt.size() > kMaxFntSize ||
      fnt_declared_size(fnt) != fnt.size()) {
    dos::con_printf("***\a %s is not a usable screen font.\nCan't make screen font!\n",
                    fnt_name.c_str());
    return false;
  }
  return true;
}

// The NE header of a library whose description is `description_length` characters long.
NeHeader library_header(size_t description_length) {
  NeHeader h;
  h.ne_ver = 5;
  h.ne_enttab = kEntryTable;
  h.ne_cbenttab = 2;
  h.ne_flags = 0x8000;
  h.ne_cbnrestab = static_cast<uint16_t>(description_length + 4);
  h.ne_segtab = kResourceTable;  // no segments
  h.ne_rsrctab = kResourceTable;
  h.ne_restab = kResidentNames;
  h.ne_modtab = kEntryTable;     // no module references
  h.ne_imptab = kEntryTable;     // no imported names
  h.ne_nrestab = kNeOffset + kNonResidentNames;
  h.ne_align = 9;
  h.ne_expver = 0x0200;
  return h;
}

// The tables after the NE header: the resource table (the font directory, named
// "FONTDIR", and the font, ordinal 1, in 16-byte units), the resident names (the
// module name), the empty entry table and the non-resident names (the description).
void append_tables(std::vector<uint8_t>& ne, const FonUnits& units, const std::string& desc) {
  put16(ne, 4);  // alignment shift: 16-byte units
  NeResourceType directory;
  directory.rtTypeID = 0x8007;
  directory.rnOffset = static_cast<uint16_t>(units.u);
  directory.rnLength = static_cast<uint16_t>(units.w);
  directory.rnFlags = 0x0C50;
  directory.rnID = 0x002C;  // the name "FONTDIR", 0x2C from the resource table
  append_ne_resource_type(ne, directory);
  NeResourceType font;
  font.rtTypeID = 0x8008;
  font.rnOffset = static_cast<uint16_t>(units.f);
  font.rnLength = static_cast<uint16_t>(units.z);
  font.rnFlags = 0x1C30;
  font.rnID = 0x8001;
  append_ne_resource_type(ne, font);
  put16(ne, 0);  // end of resource types
  counted(ne, "FONTDIR");
  counted(ne, "FONTRES");  // resident names: the module name, ordinal 0
  put16(ne, 0);
  put8(ne, 0);
  put16(ne, 0);  // entry table: no entries
  counted(ne, desc);  // non-resident names: the description, ordinal 0
  put16(ne, 0);
  put8(ne, 0);
}

// The library from the NE header on: header, tables, font directory (one font: its FNT
// header through dfBitsPointer, no device name, the face), the whole FNT file as the
// font resource, padded to whole units.
std::vector<uint8_t> library_bytes(const std::string& desc, const std::string& face_name,
                                   const std::vector<uint8_t>& fnt) {
  const FonUnits units = fon_units(desc.size(), face_name.size(), static_cast<uint32_t>(fnt.size()));
  std::vector<uint8_t> ne;
  append_ne_header(ne, library_header(desc.size()));
  append_tables(ne, units, desc);
  pad_to(ne, units.u * 16);
  put16(ne, 1);  // fonts in the directory
  put16(ne, 1);  // the font's ordinal
  ne.insert(ne.end(), fnt.begin(), fnt.begin() + 113);
  put8(ne, 0);
  text(ne, face_name);
  put8(ne, 0);
  pad_to(ne, units.f * 16);
  ne.insert(ne.end(), fnt.begin(), fnt.end());
  pad_to(ne, (units.f + units.z) * 16);
  return ne;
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
             const std::string& face_name, const std::string& template_path) {
  std::vector<uint8_t> stub, fnt;
  if (!read_template(template_path, stub) || !read_fnt(fnt_name, fnt)) return 0;
  // The library is written beside its place under a working name (the first that nothing
  // has yet: a file of the user's is passed over, never written over) and takes the FON
  // name only when it is complete on the disk, so a failed write never costs the user
  // the library he had.
  const std::string name = fon_name(file_name);
  const std::string path = common::join_path(windows_dir, name);
  common::WorkingFile out(path, common::join_path(windows_dir, common::base_name(name)),
                          common::kWorkingExtensions, "wb");
  if (!out) {
    dos::con_printf("***\a Can't create screen font file: %s\n", path.c_str());
    if (out.made() == common::WorkingFile::Made::names_taken) out.say_names_taken();
    return 0;
  }
  const std::vector<uint8_t> ne =
      library_bytes(fon_description(h_resolution, v_resolution, fnt_name), face_name, fnt);
  const bool written = fwrite(stub.data(), 1, stub.size(), out.get()) == stub.size() &&
                       fwrite(ne.data(), 1, ne.size(), out.get()) == ne.size();
  if (!written || !out.commit()) {
    dos::con_printf("***\a Can't write screen font file: %s\n", path.c_str());
    return 0;
  }
  return 1;
}
