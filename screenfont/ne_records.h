// The records of the NE executable that a FON library is: the NE header and the resource
// table's type and name entries, with their Windows field names, and their little-endian
// byte images.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The NE header (64 bytes). Table offsets are from the start of the header, except
// ne_nrestab, which is from the start of the file.
struct NeHeader {
  char ne_magic[2] = {'N', 'E'};
  uint8_t ne_ver = 0;           // linker version
  uint8_t ne_rev = 0;           // linker revision
  uint16_t ne_enttab = 0;       // entry table
  uint16_t ne_cbenttab = 0;     // its length in bytes
  uint32_t ne_crc = 0;
  uint16_t ne_flags = 0;        // 0x8000: a library module
  uint16_t ne_autodata = 0;
  uint16_t ne_heap = 0;
  uint16_t ne_stack = 0;
  uint32_t ne_csip = 0;
  uint32_t ne_sssp = 0;
  uint16_t ne_cseg = 0;         // segments
  uint16_t ne_cmod = 0;         // module references
  uint16_t ne_cbnrestab = 0;    // non-resident name table's length in bytes
  uint16_t ne_segtab = 0;       // segment table
  uint16_t ne_rsrctab = 0;      // resource table
  uint16_t ne_restab = 0;       // resident name table
  uint16_t ne_modtab = 0;       // module reference table
  uint16_t ne_imptab = 0;       // imported names table
  uint32_t ne_nrestab = 0;      // non-resident name table, from the start of the file
  uint16_t ne_cmovent = 0;      // movable entries
  uint16_t ne_align = 0;        // segment alignment shift
  uint16_t ne_cres = 0;         // resource segments
  uint8_t ne_exetyp = 0;        // target system
  uint8_t ne_flagsothers = 0;
  uint16_t ne_pretthunks = 0;
  uint16_t ne_psegrefbytes = 0;
  uint16_t ne_swaparea = 0;
  uint16_t ne_expver = 0;       // the Windows version expected, 0x0200 for 2.0
};
constexpr size_t kNeHeaderSize = 64;

// One resource type of the resource table with its one resource (TYPEINFO followed by
// one NAMEINFO, 20 bytes). Offsets and lengths are in units of the table's alignment.
struct NeResourceType {
  uint16_t rtTypeID = 0;          // 0x8000 | the type: 7 font directory, 8 font
  uint16_t rtResourceCount = 1;
  uint32_t rtReserved = 0;
  uint16_t rnOffset = 0;          // where the resource starts
  uint16_t rnLength = 0;          // its length
  uint16_t rnFlags = 0;           // moveable, shareable, preload... as Windows sets them
  uint16_t rnID = 0;              // 0x8000 | an ordinal, else a name's offset in the table
  uint16_t rnHandle = 0;
  uint16_t rnUsage = 0;
};
constexpr size_t kNeResourceTypeSize = 20;

// Byte images of the records, little-endian, field by field.
void append_ne_header(std::vector<uint8_t>& out, const NeHeader& h);
void append_ne_resource_type(std::vector<uint8_t>& out, const NeResourceType& t);
