// The texts of the command line: the usage and version texts, and what is
// wrong with a command line.
#ifndef PRIETENI_RUN_USAGE_H_
#define PRIETENI_RUN_USAGE_H_

#include <cstddef>
#include <iterator>
#include <string>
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

// What is wrong with a command line.
struct Complaint {
  enum class Kind {
    kNotANumber,           // `given`, the value of option `name`, is no 32-bit whole number
    kFirstUser,            // --first-user takes 0 or 1, not `given`
    kThreads,              // `name` takes a number from 1 up, not `given`
    kUsers,                // --users takes a number from 1 up, not `given`
    kPasses,               // --passes takes 1 or 2, not `given`
    kColumns,              // --columns takes two different columns, not `given`
    kMember,               // --member takes a name, not an empty one
    kUnknownOption,        // `given` is no option
    kNoValue,              // option `name` takes a value and has none
    kBatchAndEdges,        // --batch and --edges together
    kEdgesOnly,            // option `name` goes with --edges alone
    kFileModesOnly,        // option `name` goes with --batch or --edges
    kFileInDialogue,       // an operand, `given`, where the dialogue reads standard input
    kSecondFile,           // a second operand, `given`
    kDistinctReadTwice,    // --distinct with --passes 2
    kEdgesWithoutMinimum,  // --edges without -k
  };
  Complaint(Kind what, std::string_view option, std::string_view argument)
      : kind(what), name(option), given(argument) {}

  Kind kind;
  std::string name;   // the option as it was written
  std::string given;  // the value or the argument at fault
};

// The line standard error says about `complaint`, without its line break:
// "prieteni: ...; vezi prieteni --help".
std::string usage_error(const Complaint& complaint);

// What --version says of the compressed formats this build reads, named
// `decoded` (formats_decoded()), or of none.
std::string formats_read(std::string_view decoded);
// The --version line that says whether archives are read: `can`, as
// can_read_archives() says.
std::string_view archives_read(bool can);

}  // namespace prieteni

#endif  // PRIETENI_RUN_USAGE_H_
