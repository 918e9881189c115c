// gzip through ISA-L (PRIETENI_HAVE_ISAL) or zlib (PRIETENI_HAVE_ZLIB).
#include "decompressing/gzip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#ifdef PRIETENI_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif
#ifdef PRIETENI_HAVE_ZLIB
// next_in const, as the input is.
#define ZLIB_CONST
#include <zlib.h>
#endif

namespace prieteni {

namespace {

// The libraries take bytes as unsigned char, or their own typedefs of it,
// and give them back the same way: the casts are between byte types.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast)

#ifdef PRIETENI_HAVE_ZLIB
// gzip, through zlib's inflate: one member at a time, each with its header
// and its check of length and CRC.
class GzipDecoder final : public Decoder {
 public:
  GzipDecoder() {
    // 16 + 15: a gzip header, and windows of up to 32 KiB.
    if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~GzipDecoder() override { inflateEnd(&z_); }

  Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                bool /*last*/) override {
    z_.next_in = reinterpret_cast<const Bytef*>(in);
    z_.avail_in = static_cast<uInt>(room(in, in_end));
    z_.next_out = reinterpret_cast<Bytef*>(out);
    z_.avail_out = static_cast<uInt>(room(out, out_end));
    const int status = inflate(&z_, Z_NO_FLUSH);
    in = reinterpret_cast<const char*>(z_.next_in);
    out = reinterpret_cast<char*>(z_.next_out);
    switch (status) {
      case Z_OK:
      case Z_BUF_ERROR:  // no progress: more input, or more room
        return Result::kGoingOn;
      case Z_STREAM_END:
        return Result::kEnded;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:
        break;
    }
    // zlib names the check that differs, once it has read its 4 bytes.
    const std::string_view said = z_.msg != nullptr ? z_.msg : "";
    set_check_back(4);
    if (said == "incorrect data check") return Result::kChecksumDiffers;
    if (said == "incorrect length check") return Result::kLengthDiffers;
    return Result::kDamaged;
  }
  void next_member() override { inflateReset(&z_); }

 private:
  z_stream z_{};
};
#endif

#ifdef PRIETENI_HAVE_ISAL
// gzip, through ISA-L's igzip: the same members as zlib reads, checked the
// same way, inflated in less time than zlib takes (bench/README.md, "gzip
// inflated by ISA-L"), which puts the decoding thread ahead of the
// reading.
class IsalGzipDecoder final : public Decoder {
 public:
  IsalGzipDecoder() : s_(std::make_unique<inflate_state>()) { start(); }

  Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                bool /*last*/) override {
    // ISA-L only reads what next_in points at, but declares it non-const.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    s_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(in));
    s_->avail_in = static_cast<std::uint32_t>(room(in, in_end));
    s_->next_out = reinterpret_cast<std::uint8_t*>(out);
    s_->avail_out = static_cast<std::uint32_t>(room(out, out_end));
    if (!header_read_) {
      // The header read apart: isal_inflate() reads none with an extra
      // field of some 64 KiB, which gzip allows.
      const int read = isal_read_gzip_header(s_.get(), &header_);
      in = reinterpret_cast<const char*>(s_->next_in);
      if (read == ISAL_END_INPUT) return Result::kGoingOn;
      if (read != ISAL_DECOMP_OK) return Result::kDamaged;
      header_read_ = true;
      s_->crc_flag = ISAL_GZIP_NO_HDR_VER;
    }
    const int status = isal_inflate(s_.get());
    const char* const before = in;
    in = reinterpret_cast<const char*>(s_->next_in);
    out = reinterpret_cast<char*>(s_->next_out);
    keep_last(before, in);
    if (status == ISAL_INCORRECT_CHECKSUM) return check_that_differs();
    if (status < 0 || status == ISAL_NEED_DICT) return Result::kDamaged;
    return s_->block_state == ISAL_BLOCK_FINISH ? Result::kEnded : Result::kGoingOn;
  }
  void next_member() override { start(); }

 private:
  void start() {
    isal_inflate_init(s_.get());
    header_ = isal_gzip_header{};  // its fields disregarded
    header_read_ = false;
  }
  // Keeps the last 8 bytes of those taken, [first, last) the latest: the
  // member's trailer, once it is read.
  void keep_last(const char* first, const char* last) {
    for (const char* p = last - std::min<std::ptrdiff_t>(last - first, 8); p != last; ++p) {
      last_taken_ = last_taken_ << 8 | static_cast<unsigned char>(*p);
    }
  }
  // The check of the trailer just read that differs: ISA-L says one does.
  // The trailer holds the CRC, then the length, each little-endian.
  Result check_that_differs() {
    const auto byte = [this](int i) {  // i-th byte of the trailer
      return static_cast<std::uint32_t>(last_taken_ >> (8 * (7 - i)) & 0xffU);
    };
    const std::uint32_t crc = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (crc != s_->crc) {
      set_check_back(8);
      return Result::kChecksumDiffers;
    }
    set_check_back(4);
    return Result::kLengthDiffers;
  }
  // Some 40 KiB: on the heap.
  std::unique_ptr<inflate_state> s_;
  isal_gzip_header header_{};
  bool header_read_ = false;
  std::uint64_t last_taken_ = 0;  // the last 8 bytes taken, the last lowest
};
#endif
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

}  // namespace

#if defined(PRIETENI_HAVE_ISAL)
bool gzip_decoded() { return true; }
std::unique_ptr<Decoder> gzip_decoder() { return std::make_unique<IsalGzipDecoder>(); }
#elif defined(PRIETENI_HAVE_ZLIB)
bool gzip_decoded() { return true; }
std::unique_ptr<Decoder> gzip_decoder() { return std::make_unique<GzipDecoder>(); }
#else
bool gzip_decoded() { return false; }
std::unique_ptr<Decoder> gzip_decoder() { return nullptr; }
#endif

}  // namespace prieteni
