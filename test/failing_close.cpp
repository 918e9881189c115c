// Test helper, preloaded into the built program: closing standard output
// fails with EIO after the descriptor is closed, as on a file system that
// reports a failed write only when the file is closed (NFS, FUSE, a quota).
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto real_close = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  const int result = real_close(fd);
  if (fd != STDOUT_FILENO || result != 0) return result;
  errno = EIO;
  return -1;
}
