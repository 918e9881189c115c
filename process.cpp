// What prieteni sets up in its own process for a run.
#include "process.h"

#include <cstdlib>

#include "output.h"
#include "platform.h"

namespace prieteni {

namespace {

// Far more than an exception object and its header.
constexpr std::size_t kReserve = 4096;

}  // namespace

int end_early(std::ostream& errors, std::string_view message) {
  errors << kLineBreak << message << kLineBreak;
  return 1;
}

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
ProcessSetup::ProcessSetup() : held_back_(set_up()) {
  if (held_back_) previous_ = std::set_new_handler(&give_back);
}

bool ProcessSetup::set_up() {
  fail_oversized_writes();
  reserve_ = std::malloc(kReserve);
  return reserve_ != nullptr;
}

ProcessSetup::~ProcessSetup() {
  if (!held_back_) return;
  std::set_new_handler(previous_);
  std::free(reserve_);
  reserve_ = nullptr;
}

void ProcessSetup::give_back() {
  std::free(reserve_);
  reserve_ = nullptr;
  throw std::bad_alloc();
}
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

}  // namespace prieteni
