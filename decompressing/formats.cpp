// The compressed formats: each decoded by its own library, where the build
// found it (PRIETENI_HAVE_ISAL or _ZLIB for gzip, _BZIP2, _LZMA, _ZSTD).
#include "decompressing/formats.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#ifdef PRIETENI_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif
#ifdef PRIETENI_HAVE_ZLIB
// next_in const, as the input is.
#define ZLIB_CONST
#include <zlib.h>
#endif
#ifdef PRIETENI_HAVE_BZIP2
#include <bzlib.h>
#endif
#ifdef PRIETENI_HAVE_LZMA
#include <lzma.h>
#endif
#ifdef PRIETENI_HAVE_ZSTD
#include <zstd.h>
#include <zstd_errors.h>
#endif

namespace prieteni {

namespace {

// The most bytes handed to a library at once: its counts are 32-bit.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;

std::size_t room(const char* first, const char* last) {
  const auto size = static_cast<std::size_t>(last - first);
  return size < kMostAtOnce ? size : kMostAtOnce;
}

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
    check_back_ = 4;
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
      check_back_ = 8;
      return Result::kChecksumDiffers;
    }
    check_back_ = 4;
    return Result::kLengthDiffers;
  }
  // Some 40 KiB: on the heap.
  std::unique_ptr<inflate_state> s_;
  isal_gzip_header header_{};
  bool header_read_ = false;
  std::uint64_t last_taken_ = 0;  // the last 8 bytes taken, the last lowest
};
#endif

#ifdef PRIETENI_HAVE_BZIP2
// bzip2, a stream at a time.
class Bzip2Decoder final : public Decoder {
 public:
  Bzip2Decoder() { start(); }
  ~Bzip2Decoder() override { BZ2_bzDecompressEnd(&s_); }

  Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                bool /*last*/) override {
    // libbz2 only reads what next_in points at, but declares it char*.
    s_.next_in = const_cast<char*>(in);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    s_.avail_in = static_cast<unsigned>(room(in, in_end));
    s_.next_out = out;
    s_.avail_out = static_cast<unsigned>(room(out, out_end));
    const int status = BZ2_bzDecompress(&s_);
    in = s_.next_in;
    out = s_.next_out;
    switch (status) {
      case BZ_OK:
        return Result::kGoingOn;
      case BZ_STREAM_END:
        return Result::kEnded;
      case BZ_MEM_ERROR:
        throw std::bad_alloc();
      default:
        return Result::kDamaged;
    }
  }
  void next_member() override {
    BZ2_bzDecompressEnd(&s_);
    start();
  }

 private:
  void start() {
    s_ = bz_stream{};
    if (BZ2_bzDecompressInit(&s_, 0, 0) != BZ_OK) throw std::bad_alloc();
  }
  bz_stream s_{};
};
#endif

#ifdef PRIETENI_HAVE_LZMA
// xz, through liblzma, which reads streams one after the other, and the
// padding between them, itself: it says the data ended only once told that
// no input follows.
class XzDecoder final : public Decoder {
 public:
  XzDecoder() {
    if (lzma_stream_decoder(&s_, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
      throw std::bad_alloc();
    }
  }
  ~XzDecoder() override { lzma_end(&s_); }

  Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                bool last) override {
    s_.next_in = reinterpret_cast<const std::uint8_t*>(in);
    s_.avail_in = room(in, in_end);
    s_.next_out = reinterpret_cast<std::uint8_t*>(out);
    s_.avail_out = room(out, out_end);
    const lzma_ret status = lzma_code(&s_, last ? LZMA_FINISH : LZMA_RUN);
    in = reinterpret_cast<const char*>(s_.next_in);
    out = reinterpret_cast<char*>(s_.next_out);
    switch (status) {
      case LZMA_OK:
      case LZMA_BUF_ERROR:  // no progress: more input, or more room
        return Result::kGoingOn;
      case LZMA_STREAM_END:
        return Result::kEnded;
      case LZMA_MEM_ERROR:
        throw std::bad_alloc();
      default:
        return Result::kDamaged;
    }
  }
  void next_member() override {}

 private:
  lzma_stream s_ = LZMA_STREAM_INIT;
};
#endif

#ifdef PRIETENI_HAVE_ZSTD
// zstd, a frame after another: the library starts the next frame itself,
// and passes over skippable frames (pzstd writes one first). Any window the
// format allows is taken, as far as memory goes (zstd --long=31): one the
// program cannot hold is memory that runs out, not damage.
class ZstdDecoder final : public Decoder {
 public:
  ZstdDecoder() : s_(ZSTD_createDStream()) {
    if (s_ == nullptr) throw std::bad_alloc();
    const ZSTD_bounds window = ZSTD_dParam_getBounds(ZSTD_d_windowLogMax);
    if (ZSTD_isError(window.error) == 0) {
      static_cast<void>(ZSTD_DCtx_setParameter(s_, ZSTD_d_windowLogMax, window.upperBound));
    }
  }
  ~ZstdDecoder() override { ZSTD_freeDStream(s_); }

  Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                bool /*last*/) override {
    ZSTD_inBuffer from{in, static_cast<std::size_t>(in_end - in), 0};
    ZSTD_outBuffer to{out, static_cast<std::size_t>(out_end - out), 0};
    const std::size_t status = ZSTD_decompressStream(s_, &to, &from);
    in += from.pos;
    out += to.pos;
    if (ZSTD_isError(status) != 0) {
      if (ZSTD_getErrorCode(status) == ZSTD_error_memory_allocation) throw std::bad_alloc();
      return Result::kDamaged;
    }
    return status == 0 ? Result::kEnded : Result::kGoingOn;
  }
  void next_member() override {}

 private:
  ZSTD_DStream* s_;
};
#endif

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)

// Which libraries this build has, and a decoder of each: nothing where
// the library is not in the build.
#if defined(PRIETENI_HAVE_ISAL)
constexpr bool kGzip = true;
std::unique_ptr<Decoder> gzip_decoder() { return std::make_unique<IsalGzipDecoder>(); }
#elif defined(PRIETENI_HAVE_ZLIB)
constexpr bool kGzip = true;
std::unique_ptr<Decoder> gzip_decoder() { return std::make_unique<GzipDecoder>(); }
#else
constexpr bool kGzip = false;
std::unique_ptr<Decoder> gzip_decoder() { return nullptr; }
#endif
#ifdef PRIETENI_HAVE_BZIP2
constexpr bool kBzip2 = true;
std::unique_ptr<Decoder> bzip2_decoder() { return std::make_unique<Bzip2Decoder>(); }
#else
constexpr bool kBzip2 = false;
std::unique_ptr<Decoder> bzip2_decoder() { return nullptr; }
#endif
#ifdef PRIETENI_HAVE_LZMA
constexpr bool kLzma = true;
std::unique_ptr<Decoder> xz_decoder() { return std::make_unique<XzDecoder>(); }
#else
constexpr bool kLzma = false;
std::unique_ptr<Decoder> xz_decoder() { return nullptr; }
#endif
#ifdef PRIETENI_HAVE_ZSTD
constexpr bool kZstd = true;
std::unique_ptr<Decoder> zstd_decoder() { return std::make_unique<ZstdDecoder>(); }
#else
constexpr bool kZstd = false;
std::unique_ptr<Decoder> zstd_decoder() { return nullptr; }
#endif

bool starts_with(std::string_view first, std::string_view magic) {
  return first.size() >= magic.size() && first.substr(0, magic.size()) == magic;
}

}  // namespace

Format format_of(std::string_view first) {
  using namespace std::string_view_literals;
  if (starts_with(first, "\x1f\x8b"sv)) return Format::kGzip;
  // "BZh", then the block size, '1' to '9'.
  if (starts_with(first, "BZh"sv) && first.size() > 3 && first[3] >= '1' && first[3] <= '9') {
    return Format::kBzip2;
  }
  if (starts_with(first,
                  "\xfd"
                  "7zXZ\0"sv))
    return Format::kXz;
  if (starts_with(first, "\x28\xb5\x2f\xfd"sv)) return Format::kZstd;
  // A skippable frame: 0x184d2a50 to 0x184d2a5f, little-endian.
  if (first.size() >= 4 && (static_cast<unsigned char>(first[0]) & 0xf0U) == 0x50 &&
      first.substr(1, 3) == "\x2a\x4d\x18"sv) {
    return Format::kZstd;
  }
  return Format::kPlain;
}

std::string_view name_of(Format format) {
  switch (format) {
    case Format::kPlain:
      break;
    case Format::kGzip:
      return "gzip";
    case Format::kBzip2:
      return "bzip2";
    case Format::kXz:
      return "xz";
    case Format::kZstd:
      return "zstd";
  }
  return "text";
}

bool can_decode(Format format) {
  switch (format) {
    case Format::kPlain:
      return true;
    case Format::kGzip:
      return kGzip;
    case Format::kBzip2:
      return kBzip2;
    case Format::kXz:
      return kLzma;
    case Format::kZstd:
      return kZstd;
  }
  return false;
}

std::string_view formats_decoded() {
  static const std::string kNames = [] {
    std::string names;
    for (const Format format : {Format::kGzip, Format::kBzip2, Format::kXz, Format::kZstd}) {
      if (!can_decode(format)) continue;
      if (!names.empty()) names += ", ";
      names += name_of(format);
    }
    return names;
  }();
  return kNames;
}

std::unique_ptr<Decoder> decoder_for(Format format) {
  assert(format != Format::kPlain);
  switch (format) {
    case Format::kPlain:
      break;
    case Format::kGzip:
      return gzip_decoder();
    case Format::kBzip2:
      return bzip2_decoder();
    case Format::kXz:
      return xz_decoder();
    case Format::kZstd:
      return zstd_decoder();
  }
  return nullptr;
}

}  // namespace prieteni
