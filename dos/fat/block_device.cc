/*
 * Moves byte ranges in and out of a memory buffer, a host file or a slice of another device,
 * refusing a range that does not fit the medium before copying a byte. A host file's descriptor
 * and length are set once at opening, and later calls check against that stored length. A window
 * tests a range against its own length, shifts it by its offset and hands it to its base, which
 * applies its own checks.
 */
#include "dos/fat/block_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {
namespace fat {

namespace {

// Subtracting after the first test avoids a sum that could wrap: offset 100, length 50, size 120
// gives 50 <= 20, so false.
bool within(uint64_t offset, size_t length, uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

bool MemoryDevice::read(uint64_t offset, uint8_t* data, size_t length) {
  if (!within(offset, length, bytes.size())) return false;
  std::memcpy(data, bytes.data() + offset, length);
  return true;
}

bool MemoryDevice::write(uint64_t offset, const uint8_t* data, size_t length) {
  ++writes;
  // The countdown reaches 0 once: with 2, the first write passes and the second sets `failing`,
  // which then stays set.
  if (fail_write > 0 && --fail_write == 0) failing = true;
  if (failing || !within(offset, length, bytes.size())) return false;
  std::memcpy(bytes.data() + offset, data, length);
  return true;
}

HostFileDevice::~HostFileDevice() {
  if (fd >= 0) close(fd);
}

bool HostFileDevice::read(uint64_t offset, uint8_t* data, size_t n) {
  if (!within(offset, n, length)) return false;
  while (n > 0) {
    ssize_t got = pread(fd, data, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file now ends before the stored length; retrying would loop forever.
    if (got <= 0) return false;
    data += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

bool HostFileDevice::write(uint64_t offset, const uint8_t* data, size_t n) {
  ++writes;
  if (kill_write > 0 && writes == kill_write) raise(SIGKILL);
  // Compared with the running count, not counted down: 3 lets two writes through and fails from
  // the third on.
  if (fail_write > 0 && writes >= fail_write) {
    errno = EIO;
    return false;
  }
  if (!within(offset, n, length)) return false;
  while (n > 0) {
    ssize_t put = pwrite(fd, data, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    n -= static_cast<size_t>(put);
    offset += static_cast<uint64_t>(put);
  }
  return true;
}

bool HostFileDevice::sync() {
  if (fail_write > 0 && writes >= fail_write) return false;
  // The image keeps its length, so its data is all there is to force out: fdatasync
  // spares the journal commit that a new modification time would cost.
  return fdatasync(fd) == 0;
}

std::unique_ptr<HostFileDevice> open_host_device(const std::string& path, bool writable) {
  int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // close may change errno, so it is saved first.
    int e = errno;
    close(fd);
    errno = e ? e : EINVAL;
    return nullptr;
  }
  auto dev = std::make_unique<HostFileDevice>();
  dev->fd = fd;
  dev->length = static_cast<uint64_t>(st.st_size);
  return dev;
}

bool WindowDevice::read(uint64_t at, uint8_t* data, size_t n) {
  return within(at, n, length) && base.read(offset + at, data, n);
}

bool WindowDevice::write(uint64_t at, const uint8_t* data, size_t n) {
  return within(at, n, length) && base.write(offset + at, data, n);
}

}  // namespace fat
}  // namespace dos
