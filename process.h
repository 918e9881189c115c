// What prieteni sets up in its own process for a run, and how a run that
// ends early says why.
#ifndef PRIETENI_PROCESS_H_
#define PRIETENI_PROCESS_H_

#include <new>
#include <ostream>
#include <string_view>

namespace prieteni {

// What standard error says when a run ends early, between two line breaks.
inline constexpr std::string_view kInputEndedMessage =
    "Intrarea s-a incheiat inainte de sfarsitul dialogului; nu se scrie niciun raport.";
inline constexpr std::string_view kInputFailedMessage =
    "Intrarea standard nu a putut fi citita; nu se scrie niciun raport.";
inline constexpr std::string_view kOutputFailedMessage = "Iesirea standard nu a putut fi scrisa.";
inline constexpr std::string_view kOutOfMemoryMessage =
    "Memoria nu ajunge pentru aceasta retea; nu se scrie niciun raport.";

// Writes `message` on `errors` between two line breaks; returns 1, the exit
// status of a run that ends early. Takes no memory.
int end_early(std::ostream& errors, std::string_view message);

// Sets up the process for the program's run, for as long as it lives:
//
// - A write refused for the file's size (ulimit -f) fails like any other
//   write (fail_oversized_writes(), platform.h).
// - 4 KiB are held back, and given back by the new-handler when an
//   allocation fails, which then throws std::bad_alloc: throwing takes
//   memory of its own, and when memory is short from the start, the C++
//   runtime's emergency pool for exceptions may be empty. Every allocation
//   that fails goes through this handler: operator new's, and
//   allocate_large()'s (platform.h), which calls it as operator new does.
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

  // Static: a new-handler is a plain function.
  // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
  static inline void* reserve_ = nullptr;
  bool held_back_ = false;
  std::new_handler previous_ = nullptr;
};

}  // namespace prieteni

#endif  // PRIETENI_PROCESS_H_
