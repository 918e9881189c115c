// The compressed formats: each decoded by its own library, where the build
// found it (PRIETENI_HAVE_BZIP2, _LZMA, _ZSTD; gzip in gzip.cpp).
#include "decompressing/formats.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "decompressing/gzip.h"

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

// The libraries take bytes as unsigned char, or their own typedefs of it,
// and give them back the same way: the casts are between byte types.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast)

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
      return gzip_decoded();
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
