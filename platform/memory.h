// Memory for the buffers that grow with the network: huge pages, and
// growing without a copy, where the system offers them.
#ifndef PRIETENI_PLATFORM_MEMORY_H_
#define PRIETENI_PLATFORM_MEMORY_H_

#include <cstddef>
#include <new>

namespace prieteni {

// Memory for a buffer that grows with the network. As operator new does, it
// calls the new-handler (ProcessSetup's, process.h) while memory is short,
// until the handler makes room or throws. Where the system offers huge
// pages (Linux), a buffer of at least kLargeBytes is placed on them: a
// 2 MiB page takes one page fault where 4 KiB pages take 512. What a fault
// costs differs by machine, and so does the time this saves
// (bench/README.md, "huge pages for large buffers"). Elsewhere, and
// wherever the system refuses, plain memory: the same bytes out, the faults
// paid in full. Throws std::bad_alloc when there is no memory at all.
void* allocate_large(std::size_t bytes);
// Gives back what allocate_large(bytes) returned.
void free_large(void* p, std::size_t bytes) noexcept;

// Grows what allocate_large(bytes) returned to at least `new_bytes`,
// keeping its first `bytes` bytes; returns where they now are, to be given
// back by free_large(new_bytes). On Linux, a buffer of at least kLargeBytes
// keeps its pages: the kernel moves them to a larger mapping, so that
// growing takes no more memory than the larger buffer; where address space
// is short, no more address space either.
// Elsewhere, and for a small buffer, a new buffer and a copy. On failure,
// as allocate_large(); `p` is then left as it was.
// REQUIRES: new_bytes >= bytes.
void* grow_large(void* p, std::size_t bytes, std::size_t new_bytes);

// The memory this process may still take, in bytes: the least of the
// system's available memory, what the process's control group allows it
// beyond what it holds, and what the address space limit (ulimit -v)
// leaves; on Windows, the available physical memory and address space.
// SIZE_MAX where none of them can be told.
std::size_t memory_at_hand();

// Asks for the cache line at `p` ahead of a write to it, where the compiler
// offers a way to ask (GCC and Clang, and so MinGW-w64); elsewhere nothing.
// A hint: it changes no result, and `p` need not be read or written.
inline void prefetch_for_write(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p, 1);
#else
  static_cast<void>(p);
#endif
}

// The size of a huge page on x86-64 and most other Linux systems: large
// buffers are aligned to it and rounded up to a multiple of it. Where pages
// are larger, the kernel does what it can.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Buffers smaller than this take plain memory: a huge page for less would
// raise the peak memory by more than it saves in page faults.
inline constexpr std::size_t kLargeBytes = std::size_t{512} << 10;

// A standard allocator over allocate_large(), for the containers that grow
// with the network.
template <typename T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  explicit LargeAllocator(const LargeAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_large(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { free_large(p, n * sizeof(T)); }

  // An element made without a value is default-initialized: a buffer of
  // numbers is left as it comes, to be cleared by whoever uses it, on any
  // thread. (With a value, as std::allocator makes it.)
  template <typename U>
  void construct(U* p) noexcept(noexcept(U())) {
    ::new (static_cast<void*>(p)) U;
  }

  friend bool operator==(LargeAllocator /*a*/, LargeAllocator /*b*/) { return true; }
  friend bool operator!=(LargeAllocator /*a*/, LargeAllocator /*b*/) { return false; }
};

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_MEMORY_H_
