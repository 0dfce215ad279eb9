// The block interface the FAT engine stands on: read and write byte ranges of a medium
// (the engine always moves whole sectors), force what was written onto it, and its size.
// A byte buffer with a failing-write seam for tests, a host file, and a window onto part
// of another device (a partition, the raw disk of a fixed VHD).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos {
namespace fat {

struct BlockDevice {
  virtual ~BlockDevice() = default;
  // Size of the medium in bytes.
  virtual uint64_t size() const = 0;
  // Reads `length` bytes at `offset`. False when they are not all there or cannot be read.
  virtual bool read(uint64_t offset, uint8_t* data, size_t length) = 0;
  // Writes `length` bytes at `offset` (never past the end). False when not all were written.
  virtual bool write(uint64_t offset, const uint8_t* data, size_t length) = 0;
  // Forces every write made so far onto the medium. False on failure.
  virtual bool sync() = 0;
};

// A medium in memory. `fail_write` > 0 makes that write from now on (1 = the next one)
// and every later one fail without changing a byte; `writes` counts the writes tried.
struct MemoryDevice : BlockDevice {
  std::vector<uint8_t> bytes;
  int fail_write = 0;
  int writes = 0;
  bool failing = false;

  explicit MemoryDevice(std::vector<uint8_t> b = {}) : bytes(std::move(b)) {}
  uint64_t size() const override { return bytes.size(); }
  bool read(uint64_t offset, uint8_t* data, size_t length) override;
  bool write(uint64_t offset, const uint8_t* data, size_t length) override;
  bool sync() override { return !failing; }
};

// A host file opened for reading, or for reading and writing.
struct HostFileDevice : BlockDevice {
  int fd = -1;
  uint64_t length = 0;
  // A nonzero fail_write makes that write from now on and every later one fail (the
  // seam of the crash tests, set through the environment by the program's caller).
  int fail_write = 0;
  // A nonzero kill_write ends the process with SIGKILL just before that write: a power
  // loss between two writes, for the same tests.
  int kill_write = 0;
  int writes = 0;

  HostFileDevice() = default;
  HostFileDevice(const HostFileDevice&) = delete;
  HostFileDevice& operator=(const HostFileDevice&) = delete;
  ~HostFileDevice() override;
  uint64_t size() const override { return length; }
  bool read(uint64_t offset, uint8_t* data, size_t length) override;
  bool write(uint64_t offset, const uint8_t* data, size_t length) override;
  bool sync() override;
};

// Opens a host file as a device: for writing when `writable`, else read only. nullptr,
// with errno, when it cannot be opened.
std::unique_ptr<HostFileDevice> open_host_device(const std::string& path, bool writable);

// The bytes [offset, offset + length) of another device, which must outlive it.
struct WindowDevice : BlockDevice {
  BlockDevice& base;
  uint64_t offset;
  uint64_t length;

  WindowDevice(BlockDevice& b, uint64_t o, uint64_t l) : base(b), offset(o), length(l) {}
  uint64_t size() const override { return length; }
  bool read(uint64_t at, uint8_t* data, size_t n) override;
  bool write(uint64_t at, const uint8_t* data, size_t n) override;
  bool sync() override { return base.sync(); }
};

}  // namespace fat
}  // namespace dos
