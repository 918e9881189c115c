// Test helper: compares outputs of any size, and on a mismatch prints where
// they first differ, with a little context, rather than both whole.
#ifndef PRIETENI_TEST_SAME_BYTES_H_
#define PRIETENI_TEST_SAME_BYTES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace prieteni_test {

inline ::testing::AssertionResult same_bytes(const std::string& actual,
                                             const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
      actual.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes, expected " << expected.size()
         << "; they first differ at byte " << at << ".\n  actual from byte " << from << ": "
         << ::testing::PrintToString(actual.substr(from, 80)) << "\n  expected from byte " << from
         << ": " << ::testing::PrintToString(expected.substr(from, 80));
}

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_SAME_BYTES_H_
