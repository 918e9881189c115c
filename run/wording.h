// How the program words a message: its ending, and a count of things.
#ifndef PRIETENI_RUN_WORDING_H_
#define PRIETENI_RUN_WORDING_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace prieteni {

// How a message about a run that ends early ends.
inline constexpr std::string_view kNoReport = "; nu se scrie niciun raport.";

// `count` things, with "de" where Romanian puts it between a number and
// what it counts: 1 relatie, 19 relatii, 20 de relatii, 101 relatii.
inline std::string with_count(std::int64_t count, std::string_view one, std::string_view many) {
  const std::int64_t last_two = count % 100;
  std::string said = std::to_string(count);
  if (count == 1) return said + " " + std::string(one);
  if (count >= 20 && (last_two == 0 || last_two >= 20)) said += " de";
  return said + " " + std::string(many);
}

}  // namespace prieteni

#endif  // PRIETENI_RUN_WORDING_H_
