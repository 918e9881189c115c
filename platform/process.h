// What prieteni sets up in its own process for a run, and its standard
// output and standard error as the system sees them.
#ifndef PRIETENI_PLATFORM_PROCESS_H_
#define PRIETENI_PLATFORM_PROCESS_H_

#include <atomic>
#include <cstddef>
#include <new>

namespace prieteni {

// Sets up the process for the program's run, for as long as it lives:
//
// - A write refused for the file's size (ulimit -f) fails like any other
//   write, where the system would otherwise end the program with a signal.
// - Each thread of the program's own takes a stack of 256 KiB, and all
//   share one heap (glibc): what the README gives each thread.
// - 4 KiB are held back, and given back by the new-handler when an
//   allocation fails, which then throws std::bad_alloc: throwing takes
//   memory of its own, and when memory is short from the start, the C++
//   runtime's emergency pool for exceptions may be empty. Every allocation
//   that fails goes through this handler: operator new's, and
//   allocate_large()'s (memory.h), which calls it as operator new does.
//   The 4 KiB are taken with malloc, which fails without an exception (the
//   library's nothrow new throws and catches one inside).
class ProcessSetup {
 public:
  ProcessSetup();
  ~ProcessSetup();
  ProcessSetup(const ProcessSetup&) = delete;
  ProcessSetup& operator=(const ProcessSetup&) = delete;

  // False when not even the 4 KiB could be had: then no allocation can be
  // counted on, not even an exception's.
  bool memory_held_back() const { return held_back_; }

 private:
  // Makes writes refused for the file's size fail, and holds the memory
  // back; false when it cannot be had.
  static bool set_up();
  // The new-handler.
  static void give_back();

  // Static: a new-handler is a plain function. Atomic: threads whose
  // allocations fail together call the handler together, and the reserve
  // is given back once.
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
  static inline std::atomic<void*> reserve_{nullptr};
  bool held_back_ = false;
  std::new_handler previous_ = nullptr;
};

// Hands what C's stdout still holds to the system and closes standard
// output, as cat does: some file systems (NFS, FUSE, a quota) report a
// write that failed only then. False when that fails; standard output is
// no longer to be written.
bool close_standard_output();

// True when standard error is a terminal, or a console on Windows.
bool errors_to_terminal();

// The width in columns of the terminal or console that standard error is;
// 0 when it is none, or the system does not say.
std::size_t errors_columns();

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_PROCESS_H_
