// Test helper: bytes compressed through the libraries the program reads
// them with, for the files of the tests.
#ifndef PRIETENI_TEST_COMPRESS_H_
#define PRIETENI_TEST_COMPRESS_H_

#include <string>
#include <utility>
#include <vector>

#include "decompressing/archive.h"
#include "decompressing/formats.h"

namespace prieteni_test {

// `bytes` compressed in `format`, one member, stream or frame; empty where
// the tests were built without its library.
// REQUIRES: format != Format::kPlain.
std::string compressed(const std::string& bytes, prieteni::Format format);

// `bytes` as zstd with a window of 2^`window_log` bytes declared and no
// content size, as a stream of unknown length is written (zstd --long),
// after a skippable frame, as pzstd writes one first; empty where the
// tests were built without libzstd.
std::string zstd_as_pzstd_and_long(const std::string& bytes, int window_log);

// An archive in `format` holding `members`, each a path and its bytes, in
// that order, as tar (POSIX) or zip (deflated) write them, through
// libarchive; empty where the tests were built without it.
// REQUIRES: format != ArchiveFormat::kNone.
std::string archived(prieteni::ArchiveFormat format,
                     const std::vector<std::pair<std::string, std::string>>& members);

// The four formats.
inline constexpr prieteni::Format kFormats[] = {prieteni::Format::kGzip, prieteni::Format::kBzip2,
                                                prieteni::Format::kXz, prieteni::Format::kZstd};

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_COMPRESS_H_
