// gzip, decoded by ISA-L where the build found it, by zlib otherwise: the
// members one after the other, each with its header and its checks.
#ifndef PRIETENI_DECOMPRESSING_GZIP_H_
#define PRIETENI_DECOMPRESSING_GZIP_H_

#include <memory>

#include "decompressing/formats.h"

namespace prieteni {

// True when this build reads gzip: it found ISA-L or zlib.
bool gzip_decoded();

// A gzip decoder; nothing when this build does not read gzip.
std::unique_ptr<Decoder> gzip_decoder();

}  // namespace prieteni

#endif  // PRIETENI_DECOMPRESSING_GZIP_H_
