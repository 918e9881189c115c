// A shared library loaded while the program runs, where an input needs it:
// one that would cost every run its start-up to load is not linked.
#ifndef PRIETENI_PLATFORM_LIBRARY_H_
#define PRIETENI_PLATFORM_LIBRARY_H_

#include <memory>

namespace prieteni {

class SharedLibrary {
 public:
  // The library the system knows by `name` (its soname), loaded; nothing
  // where it is not installed, or the platform loads none (Windows).
  static std::unique_ptr<SharedLibrary> load(const char* name);

  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // The function the library calls `name`, as a pointer of type F;
  // nullptr where it has none.
  template <typename F>
  F function(const char* name) const {
    // The system hands a function's address as an object pointer.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* symbol(const char* name) const;

  void* handle_;
};

}  // namespace prieteni

#endif  // PRIETENI_PLATFORM_LIBRARY_H_
