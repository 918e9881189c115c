// The compressed formats a network file may come in, known by their first
// bytes, and a streaming decoder for each, through the format's own library.
#ifndef PRIETENI_DECOMPRESSING_FORMATS_H_
#define PRIETENI_DECOMPRESSING_FORMATS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace prieteni {

enum class Format {
  kPlain,  // not compressed, or in a format the program does not know
  kGzip,   // 1f 8b: gzip, pigz, bgzip; several members one after the other
  kBzip2,  // "BZh": bzip2, pbzip2; several streams one after the other
  kXz,     // fd "7zXZ" 00: xz; several streams one after the other
  kZstd,   // 28 b5 2f fd: zstd, or 5? 2a 4d 18: a skippable frame first (pzstd)
};

// The most first bytes format_of() looks at.
inline constexpr std::size_t kMagicBytes = 6;

// The format whose magic number `first` starts with; kPlain when none
// does, or `first` is too short to tell.
Format format_of(std::string_view first);

// The format's name, as its tool is called: "gzip", "bzip2", "xz", "zstd".
std::string_view name_of(Format format);

// True when this build reads `format`: it was built with its library.
bool can_decode(Format format);

// The formats this build reads, by name, separated by ", ".
std::string_view formats_decoded();

// Turns a compressed stream into its bytes, a piece at a time.
class Decoder {
 public:
  enum class Result {
    kGoingOn,          // more input is wanted, or more room for output
    kEnded,            // a member, stream or frame ended; another may follow
    kDamaged,          // the input is not what the format says
    kChecksumDiffers,  // a gzip member's CRC is not that of its bytes
    kLengthDiffers,    // a gzip member's length is not that of its bytes
  };

  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  virtual ~Decoder() = default;

  // Decodes from [in, in_end) into [out, out_end), moving `in` past what
  // it took and `out` past what it wrote. `last` says that no input follows
  // what is given.
  virtual Result decode(const char*& in, const char* in_end, char*& out, char* out_end,
                        bool last) = 0;
  // Makes ready for a member, stream or frame after the one that ended.
  virtual void next_member() = 0;

  // After kChecksumDiffers or kLengthDiffers: how many bytes before where
  // `in` stands the check that differs starts.
  std::ptrdiff_t check_back() const { return check_back_; }

 protected:
  // How much of [first, last) a library is handed at once: its counts are
  // 32-bit.
  static std::size_t room(const char* first, const char* last) {
    constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
    const auto size = static_cast<std::size_t>(last - first);
    return size < kMostAtOnce ? size : kMostAtOnce;
  }

  // Tells check_back().
  void set_check_back(std::ptrdiff_t bytes) { check_back_ = bytes; }

 private:
  std::ptrdiff_t check_back_ = 0;
};

// A decoder of `format`; nothing when this build does not read it.
// Throws std::bad_alloc when its library finds no memory for its state.
// REQUIRES: format != Format::kPlain.
std::unique_ptr<Decoder> decoder_for(Format format);

}  // namespace prieteni

#endif  // PRIETENI_DECOMPRESSING_FORMATS_H_
