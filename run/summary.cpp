// The summary of a complete run, --summary.
#include "run/summary.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "writing/output.h"

namespace prieteni {

namespace {

// `value`, 0 or more, rounded half up to two decimals after a comma, as
// Romanian writes them: 2/3 is "0,67".
std::string hundredths(double value) {
  // Rounding the whole value before it is split lets a carry reach the units: 1.996 gives 200,
  // written "2,00".
  const auto rounded = static_cast<std::int64_t>(std::floor(value * 100 + 0.5));
  const std::int64_t cents = rounded % 100;
  // The padding zero keeps 2.05 from being written "2,5": its 205 hundredths leave cents at 5.
  return std::to_string(rounded / 100) + (cents < 10 ? ",0" : ",") + std::to_string(cents);
}

}  // namespace

// Only builds the text; Run::say_complete() puts it after the warnings and writes both at once.
std::string summary(const Figures& figures, const Findings& found, const Options& options,
                    double seconds) {
  const auto line = [](std::string_view name, const std::string& value) {
    return std::string(name) + ": " + value + std::string(kLineBreak);
  };
  std::string said = "Rezumat" + std::string(kLineBreak);
  said += line("  utilizatori", std::to_string(figures.users));
  said += line("  relatii numarate", std::to_string(figures.relations));
  // outside.count includes the relations with both users outside, so they are taken off here and
  // given a line of their own: 5 and 2 are shown as 3 and 2.
  said += line("  relatii cu un utilizator din afara retelei, numarate doar pentru celalalt",
               std::to_string(found.outside.count - found.both_outside));
  said += line("  relatii cu ambii utilizatori din afara retelei, nenumarate",
               std::to_string(found.both_outside));
  if (options.mode == Mode::kEdges) {
    said += line("  perechi ale unui utilizator cu el insusi, sarite",
                 std::to_string(found.self_pairs.count));
  }
  if (options.distinct) said += line("  perechi repetate, sarite", std::to_string(found.repeats));
  said += line("  utilizatori in raportul b", std::to_string(figures.listed));
  std::string most = std::to_string(figures.most);
  // With no friends at all there is no user to name, and most_user is not looked at.
  if (figures.most == 0) {
    most += " (niciun utilizator nu are prieteni)";
  } else {
    // most_user counts from 1 whatever the input does: user 7 is named 7 when first_user is 1, and
    // 6 when it is 0.
    most += " (utilizatorul " +
            std::to_string(std::int64_t{figures.most_user} - 1 + options.first_user) + ")";
  }
  said += line("  cel mai mare numar de prieteni", most);
  // Without the test, a network of no users would divide by zero, and hundredths() cannot turn the
  // result into an integer. The cast keeps the fraction: 7 over 3 users is "2,33".
  said += line(
      "  numarul mediu de prieteni",
      hundredths(figures.users > 0 ? static_cast<double>(figures.friends) / figures.users : 0));
  said += line("  citiri ale intrarii", std::to_string(figures.readings));
  said += line("  timp", hundredths(seconds) + " s");
  return said;
}

}  // namespace prieteni
