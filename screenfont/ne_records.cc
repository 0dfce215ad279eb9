// Byte images of the NE records, in file order, little-endian.
#include "screenfont/ne_records.h"

#include "common/byte_order.h"

using byte_order::put16;
using byte_order::put32;
using byte_order::put8;

void append_ne_header(std::vector<uint8_t>& out, const NeHeader& h) {
  for (char c : h.ne_magic) put8(out, static_cast<uint8_t>(c));
  put8(out, h.ne_ver);
  put8(out, h.ne_rev);
  put16(out, h.ne_enttab);
  put16(out, h.ne_cbenttab);
  put32(out, h.ne_crc);
  put16(out, h.ne_flags);
  put16(out, h.ne_autodata);
  put16(out, h.ne_heap);
  put16(out, h.ne_stack);
  put32(out, h.ne_csip);
  put32(out, h.ne_sssp);
  put16(out, h.ne_cseg);
  put16(out, h.ne_cmod);
  put16(out, h.ne_cbnrestab);
  put16(out, h.ne_segtab);
  put16(out, h.ne_rsrctab);
  put16(out, h.ne_restab);
  put16(out, h.ne_modtab);
  put16(out, h.ne_imptab);
  put32(out, h.ne_nrestab);
  put16(out, h.ne_cmovent);
  put16(out, h.ne_align);
  put16(out, h.ne_cres);
  put8(out, h.ne_exetyp);
  put8(out, h.ne_flagsothers);
  put16(out, h.ne_pretthunks);
  put16(out, h.ne_psegrefbytes);
  put16(out, h.ne_swaparea);
  put16(out, h.ne_expver);
}

void append_ne_resource_type(std::vector<uint8_t>& out, const NeResourceType& t) {
  put16(out, t.rtTypeID);
  put16(out, t.rtResourceCount);
  put32(out, t.rtReserved);
  put16(out, t.rnOffset);
  put16(out, t.rnLength);
  put16(out, t.rnFlags);
  put16(out, t.rnID);
  put16(out, t.rnHandle);
  put16(out, t.rnUsage);
}
