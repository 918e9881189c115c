// Why an input is not read as a network's text, in the words of a message
// that ends a run (message() in run/messages.h): each names the input,
// `name`, or standard input where it is empty, and ends in kNoReport.
#ifndef PRIETENI_RUN_INPUT_MESSAGES_H_
#define PRIETENI_RUN_INPUT_MESSAGES_H_

#include <string>
#include <string_view>

#include "decompressing/archive.h"
#include "decompressing/compressed_input.h"
#include "decompressing/formats.h"

namespace prieteni {

// The file could not be read. REQUIRES: !name.empty().
std::string file_not_read(std::string_view name);
// It is compressed with `format`, which this build does not decode.
std::string not_decoded(std::string_view name, Format format);
// --passes 2 of an input that is not a regular file.
std::string not_read_twice(std::string_view name);
// Read twice, it did not read the same the second time.
std::string changed_between_readings(std::string_view name);
// Its compressed data is damaged.
std::string damaged(std::string_view name, const Damage& damage);
// It is an archive whose network is not read, or whose member --member
// names, `member`, is not in it; or it is no archive, and --member is given.
std::string archive_not_read(std::string_view name, const ArchiveTrouble& trouble,
                             std::string_view member);

}  // namespace prieteni

#endif  // PRIETENI_RUN_INPUT_MESSAGES_H_
