// Shared libraries loaded while the program runs: dlopen() on POSIX
// systems; none on Windows.
#include "platform/library.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace prieteni {

std::unique_ptr<SharedLibrary> SharedLibrary::load(const char* name) {
#ifdef _WIN32
  static_cast<void>(name);
  return nullptr;
#else
  void* const handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
#endif
}

SharedLibrary::~SharedLibrary() {
#ifndef _WIN32
  dlclose(handle_);
#endif
}

void* SharedLibrary::symbol(const char* name) const {
#ifdef _WIN32
  static_cast<void>(name);
  return nullptr;
#else
  return dlsym(handle_, name);
#endif
}

}  // namespace prieteni
