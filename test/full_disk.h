// Test helper: an output that takes nothing, as a full disk.
#ifndef PRIETENI_TEST_FULL_DISK_H_
#define PRIETENI_TEST_FULL_DISK_H_

#include <ios>
#include <streambuf>

namespace prieteni_test {

// A stream buffer that takes nothing: every write fails.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_FULL_DISK_H_
