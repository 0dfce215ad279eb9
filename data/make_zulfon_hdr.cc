// Writes ZULFON.HDR, the 1024-byte DOS part of every screen-font library the installer
// makes: an MZ executable header whose new-header offset points at 0x400, where the
// Windows (NE) part follows, and a small real-mode stub that tells a DOS user that the
// file needs Windows and exits with status 1.
//
// Usage: make_zulfon_hdr OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kTemplateSize = 1024;  // the NE header starts right after it
constexpr size_t kHeaderSize = 64;      // MZ header: four paragraphs
constexpr uint16_t kExtraParagraphs = 0x10;

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

std::vector<uint8_t> make_template() {
  std::vector<uint8_t> b(kTemplateSize, 0);
  const size_t image = kTemplateSize - kHeaderSize;  // bytes DOS loads

  b[0] = 'M';
  b[1] = 'Z';
  put16(b, 0x02, static_cast<uint16_t>(kTemplateSize % 512));        // bytes in last page
  put16(b, 0x04, static_cast<uint16_t>((kTemplateSize + 511) / 512)); // pages in file
  put16(b, 0x06, 0);                                                  // relocations
  put16(b, 0x08, static_cast<uint16_t>(kHeaderSize / 16));            // header paragraphs
  put16(b, 0x0A, kExtraParagraphs);                                   // minimum extra
  put16(b, 0x0C, 0xFFFF);                                             // maximum extra
  put16(b, 0x0E, 0);                                                  // SS
  put16(b, 0x10, static_cast<uint16_t>(image + kExtraParagraphs * 16)); // SP
  put16(b, 0x12, 0);                                                  // checksum
  put16(b, 0x14, 0);                                                  // IP
  put16(b, 0x16, 0);                                                  // CS
  put16(b, 0x18, 0x0040);  // relocation table offset: 0x40 marks a new-format executable
  put16(b, 0x1A, 0);       // overlay number
  put32(b, 0x3C, 0x0400);  // offset of the new (NE) header

  // The stub, loaded at CS:0000: print the message with DOS function 09h, exit with 1.
  static const char kMessage[] =
      "This file is a Microsoft Windows font library; it needs Windows.\r\n$";
  const uint16_t message_at = 0x0E;
  const uint8_t code[] = {
      0x0E,                                    // push cs
      0x1F,                                    // pop ds
      0xBA, static_cast<uint8_t>(message_at),  // mov dx, message
      0x00,
      0xB4, 0x09,                              // mov ah, 09h
      0xCD, 0x21,                              // int 21h
      0xB8, 0x01, 0x4C,                        // mov ax, 4C01h
      0xCD, 0x21,                              // int 21h
  };
  static_assert(sizeof(code) == 0x0E, "the message follows the code");
  std::memcpy(&b[kHeaderSize], code, sizeof(code));
  std::memcpy(&b[kHeaderSize + message_at], kMessage, sizeof(kMessage) - 1);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_zulfon_hdr OUTPUT\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = make_template();
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "make_zulfon_hdr: can't create %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make_zulfon_hdr: can't write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
