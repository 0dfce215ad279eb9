// FON packaging: wraps one FNT file into a Windows font resource library (a small NE
// executable with a font directory and one font resource) behind the DOS header and
// stub of the ZULFON.HDR template.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Size of the template: a DOS header and stub whose new-header offset (at 0x3C) is 0x400.
constexpr long kFonTemplateSize = 1024;

// The FON file name of an installed font file: its base name with the last character
// replaced by "S", then ".fon" (TR120RPN.USP gives TR120RPS.fon).
std::string fon_name(const std::string& file_name);

// The module description: "FONTRES <h*100/v>,<h>,<v> : Tamrix <base name of fnt_name>".
std::string fon_description(int h_resolution, int v_resolution, const std::string& fnt_name);

// The 16-byte units of the library: start of the font directory (u), its length (w), and
// the length of the font resource (z) for a description of L and a face of FL characters
// and an FNT file of Z bytes; the font resource starts at u + w.
struct FonUnits {
  uint32_t u = 0, w = 0, f = 0, z = 0;
};
FonUnits fon_units(size_t description_length, size_t face_length, uint32_t fnt_size);

// Packs the FNT file `fnt_name` of the font installed as `file_name` into
// windows_dir\fon_name(file_name), the template at `template_path` (found along PATH
// by the caller; "" when it was not found) first. A FON name the user may not write (a read-only file, a folder) gets "***\a Can't
// create screen font file: %s\n" and is left alone. The library is written beside it
// under the first working name <FON base>.$$$, .$$1 ... .$$9 that nothing has yet (a
// file of the user's with such a name is passed over), synced, and only then put in
// place of the FON name. Failures are reported on the console ("***\a Can't write
// screen font file: %s\n" when a write fails) and leave no working file and an existing
// FON file as it was; an FNT file whose length differs from its dfSize (cut short, or
// empty after a font refused as too large) or a damaged template makes none. 1 when the
// FON file was written, 0 otherwise.
int make_fon(const std::string& file_name, const std::string& fnt_name,
             const std::string& windows_dir, int h_resolution, int v_resolution,
             const std::string& face_name, const std::string& template_path);
