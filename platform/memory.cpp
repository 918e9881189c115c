// Memory for large buffers: huge pages and mremap() on Linux, plain memory
// elsewhere.
#include "platform/memory.h"

#include <cassert>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#ifdef __linux__
#include <sys/mman.h>
#include <sys/resource.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace prieteni {

namespace {

#ifdef __linux__
// True when the process's address space is limited (ulimit -v), or the
// system commits no more memory than it has (vm.overcommit_memory 2): then
// a mapping that is only held, untouched, counts as much as memory.
bool address_space_is_short() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  std::ifstream policy("/proc/sys/vm/overcommit_memory");
  char mode = '0';
  policy >> mode;
  return mode == '2';
}

// The number after `key` on the line of `file` that starts with it, times
// `unit`; nothing when there is no such line.
std::optional<std::size_t> figure_in(const char* file, const std::string& key, std::size_t unit) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    try {
      return static_cast<std::size_t>(std::stoull(line.substr(key.size()))) * unit;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// What the control group of this process (cgroup v2) lets it take beyond
// what the group holds: its memory.max less its memory.current; nothing
// when it sets no limit.
std::optional<std::size_t> left_in_cgroup() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  // "0::/path", the unified hierarchy.
  while (std::getline(groups, line) && line.compare(0, 3, "0::") != 0) {
  }
  if (line.compare(0, 3, "0::") != 0) return std::nullopt;
  const std::string folder = "/sys/fs/cgroup" + line.substr(3);
  std::ifstream max_file(folder + "/memory.max");
  std::ifstream current_file(folder + "/memory.current");
  std::size_t max = 0;
  std::size_t current = 0;
  if (!(max_file >> max) || !(current_file >> current)) return std::nullopt;  // "max": none
  return max > current ? max - current : 0;
}

// `bytes` rounded up to whole huge pages.
std::size_t in_huge_pages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Maps `bytes`, a multiple of kHugePage, aligned to a huge page, and asks
// for huge pages there; nullptr when the system gives no such mapping.
void* map_on_huge_pages(std::size_t bytes) {
  // One huge page more than asked for, to align within it; the rest goes
  // back at once.
  const std::size_t mapped = bytes + kHugePage;
  void* const mapping =
      mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    // Where address space is short, the huge page to spare may not be had
    // even for a moment: then the bytes alone, which the kernel may place
    // anywhere, the huge pages the whole ones inside them.
    void* const unaligned =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (unaligned == MAP_FAILED) return nullptr;
    static_cast<void>(madvise(unaligned, bytes, MADV_HUGEPAGE));
    return unaligned;
  }
  void* aligned = mapping;
  std::size_t space = mapped;
  std::align(kHugePage, bytes, aligned, space);  // cannot fail: a huge page to spare
  char* const first = static_cast<char*>(mapping);
  char* const buffer = static_cast<char*>(aligned);
  if (buffer != first) munmap(first, static_cast<std::size_t>(buffer - first));
  munmap(buffer + bytes, static_cast<std::size_t>(first + mapped - (buffer + bytes)));
  // Refused where the kernel has no transparent huge pages: then 4 KiB
  // pages, the same memory.
  static_cast<void>(madvise(buffer, bytes, MADV_HUGEPAGE));
  return buffer;
}
#endif

}  // namespace

void* allocate_large(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    // As operator new does: the new-handler may make room, or throw.
    for (;;) {
      if (void* const p = map_on_huge_pages(in_huge_pages(bytes))) return p;
      const std::new_handler make_room = std::get_new_handler();
      if (make_room == nullptr) throw std::bad_alloc();
      make_room();
    }
  }
#endif
  return ::operator new(bytes);
}

void* grow_large(void* p, std::size_t bytes, std::size_t new_bytes) {
  assert(new_bytes >= bytes);
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    const std::size_t mapped = in_huge_pages(bytes);
    const std::size_t new_mapped = in_huge_pages(new_bytes);
    if (new_mapped == mapped) return p;
    // The old pages take the place of the first bytes of a new mapping
    // aligned to a huge page: page tables are moved, not bytes copied,
    // whole huge pages at a time. The new mapping is held beside the old
    // for a moment: address space, not memory.
    static const bool kAddressSpaceShort = address_space_is_short();
    if (!kAddressSpaceShort) {
      void* const larger = allocate_large(new_bytes);
      // The system's declaration is variadic: the new address is optional.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
      if (mremap(p, mapped, mapped, MREMAP_MAYMOVE | MREMAP_FIXED, larger) == MAP_FAILED) {
        std::memcpy(larger, p, bytes);
        free_large(p, bytes);
      }
      return larger;
    }
    // Where address space is short, the kernel grows the mapping in place,
    // or moves it whole to a place of its choosing, which may not be
    // aligned to a huge page: then the huge pages are the whole ones inside
    // it, and sorting the ends takes a few percent longer. The old and new
    // mappings are never held side by side. (A buffer grown the other way
    // before is two mappings, which the kernel does not move as one: the
    // way is chosen once for the run.) As operator new does, the
    // new-handler may make room, or throw.
    for (;;) {
      // The system's declaration is variadic: the new address is optional.
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
      void* const larger = mremap(p, mapped, new_mapped, MREMAP_MAYMOVE);
      if (larger != MAP_FAILED) {
        // A place the kernel chose may not be aligned to a huge page: then
        // the huge pages are the whole ones inside it.
        static_cast<void>(madvise(larger, new_mapped, MADV_HUGEPAGE));
        return larger;
      }
      const std::new_handler make_room = std::get_new_handler();
      if (make_room == nullptr) throw std::bad_alloc();
      make_room();
    }
  }
#endif
  void* const larger = allocate_large(new_bytes);
  std::memcpy(larger, p, bytes);
  free_large(p, bytes);
  return larger;
}

void free_large(void* p, std::size_t bytes) noexcept {
#ifdef __linux__
  if (bytes >= kLargeBytes) {
    munmap(p, in_huge_pages(bytes));
    return;
  }
#endif
  ::operator delete(p);
}

std::size_t memory_at_hand() {
  std::size_t at_hand = std::numeric_limits<std::size_t>::max();
  const auto at_most = [&at_hand](std::optional<std::size_t> bytes) {
    if (bytes && *bytes < at_hand) at_hand = *bytes;
  };
#ifdef __linux__
  at_most(figure_in("/proc/meminfo", "MemAvailable:", 1024));
  at_most(left_in_cgroup());
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::size_t held = figure_in("/proc/self/status", "VmSize:", 1024).value_or(0);
    const auto most = static_cast<std::size_t>(limit.rlim_cur);
    at_most(most > held ? most - held : 0);
  }
#elif defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) != 0) {
    at_most(static_cast<std::size_t>(status.ullAvailPhys));
    at_most(static_cast<std::size_t>(status.ullAvailVirtual));
  }
#endif
  return at_hand;
}

}  // namespace prieteni
