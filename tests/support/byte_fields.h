// Little-endian fields read from the bytes of a file a test looks at; a read past the end
// fails the test (and gives 0) instead of reading beyond the bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// The 16-bit little-endian field at `at`.
inline uint16_t le16(const std::string& b, size_t at) {
  if (at + 2 > b.size()) {
    ADD_FAILURE() << "16-bit read at " << at << " past the end (" << b.size() << ")";
    return 0;
  }
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// The 32-bit little-endian field at `at`.
inline uint32_t le32(const std::string& b, size_t at) {
  if (at + 4 > b.size()) {
    ADD_FAILURE() << "32-bit read at " << at << " past the end (" << b.size() << ")";
    return 0;
  }
  return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}

}  // namespace testing_support
