// The usage and version texts of prieteni.
#ifndef PRIETENI_RUN_HELP_TEXT_H_
#define PRIETENI_RUN_HELP_TEXT_H_

#include <cstddef>
#include <iterator>
#include <string_view>

namespace prieteni {

// Lines of text, each to be followed by the program's line break.
class Lines {
 public:
  template <std::size_t kLines>
  explicit constexpr Lines(const std::string_view (&lines)[kLines])
      : first_(std::begin(lines)), last_(std::end(lines)) {}
  const std::string_view* begin() const { return first_; }
  const std::string_view* end() const { return last_; }

 private:
  const std::string_view* first_;
  const std::string_view* last_;
};

// The usage text: --help.
Lines help_text();
// The name, version and licence: --version.
Lines version_text();

}  // namespace prieteni

#endif  // PRIETENI_RUN_HELP_TEXT_H_
