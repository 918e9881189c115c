// Test helper, preloaded into the built program: every read at an offset
// fails with EIO, as on a disk with a bad sector; plain reads go on.
#include <sys/types.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t pread(int /*fd*/, void* /*buf*/, std::size_t /*count*/, off_t /*offset*/) {
  errno = EIO;
  return -1;
}

extern "C" ssize_t pread64(int /*fd*/, void* /*buf*/, std::size_t /*count*/, off_t /*offset*/) {
  errno = EIO;
  return -1;
}
