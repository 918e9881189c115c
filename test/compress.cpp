// Test helper: bytes compressed through zlib, libbz2, liblzma and libzstd,
// at their fast levels.
#include "compress.h"

#include <cstdint>
#include <stdexcept>

#ifdef PRIETENI_HAVE_ZLIB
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
#endif
#ifdef PRIETENI_HAVE_ARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace prieteni_test {

namespace {

// Marked noreturn so that compressed() can end in a call to it without a return value after its
// switch.
[[noreturn]] void failed(const char* what) { throw std::runtime_error(what); }

#ifdef PRIETENI_HAVE_ZLIB
// One-shot: the output is sized for the worst case first, so a single deflate call with Z_FINISH
// takes all the input and ends the stream.
std::string gzip(const std::string& bytes) {
  z_stream z{};
  // 16 + 15: a gzip header and trailer.
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    failed("deflateInit2");
  }
  // Asked after deflateInit2, since the bound depends on the stream's settings, the gzip wrapper
  // among them.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END alone means that everything was written, trailer included; Z_OK here would mean
  // that the output ran out of room.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) failed("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
#endif

#ifdef PRIETENI_HAVE_BZIP2
std::string bzip2(const std::string& bytes) {
  // The worst case libbz2 documents, 1% more than the input and 600 bytes: 200000 bytes get 200000
  // + 2000 + 600 = 202600.
  std::string out(bytes.size() + bytes.size() / 100 + 600, '\0');
  auto size = static_cast<unsigned>(out.size());
  // `size` goes in as the room in `out` and comes back as the length written. Block size 1 is 100
  // kB, so longer input spans several blocks.
  if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(bytes.data()),
                               static_cast<unsigned>(bytes.size()), 1, 0, 0) != BZ_OK) {
    failed("BZ2_bzBuffToBuffCompress");
  }
  out.resize(size);
  return out;
}
#endif

#ifdef PRIETENI_HAVE_LZMA
std::string xz(const std::string& bytes) {
  std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
  // The position in `out` where encoding starts, moved on by the library to the end of what it
  // wrote.
  std::size_t size = 0;
  if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr,
                              reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                              reinterpret_cast<std::uint8_t*>(out.data()), &size,
                              out.size()) != LZMA_OK) {
    failed("lzma_easy_buffer_encode");
  }
  out.resize(size);
  return out;
}
#endif

#ifdef PRIETENI_HAVE_ZSTD
// With the frame's checksum, as zstd's own tool writes it.
std::string zstd(const std::string& bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  ZSTD_CCtx* const context = ZSTD_createCCtx();
  // Without the checksum, changed bytes that still decode would go unnoticed.
  ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
  const std::size_t size =
      ZSTD_compress2(context, out.data(), out.size(), bytes.data(), bytes.size());
  // Freed before the result is checked, so the throw below leaves no context behind.
  ZSTD_freeCCtx(context);
  if (ZSTD_isError(size) != 0) failed("ZSTD_compress2");
  out.resize(size);
  return out;
}
#endif

#ifdef PRIETENI_HAVE_ARCHIVE
// libarchive's write callback: `out` is the string given to archive_write_open, and the count
// returned tells libarchive how much was taken.
la_ssize_t append(struct archive* /*archive*/, void* out, const void* bytes, std::size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return static_cast<la_ssize_t>(size);
}
#endif

}  // namespace

std::string archived(prieteni::ArchiveFormat format,
                     const std::vector<std::pair<std::string, std::string>>& members) {
#ifdef PRIETENI_HAVE_ARCHIVE
  struct archive* const writer = archive_write_new();
  // Any format but kZip is written as tar, hence the header's requirement that it not be kNone.
  if (format == prieteni::ArchiveFormat::kZip) {
    archive_write_set_format_zip(writer);
  } else {
    archive_write_set_format_pax_restricted(writer);
  }
  std::string out;
  if (archive_write_open(writer, &out, nullptr, append, nullptr) != ARCHIVE_OK) {
    failed("archive_write_open");
  }
  for (const auto& [path, bytes] : members) {
    struct archive_entry* const entry = archive_entry_new();
    archive_entry_set_pathname(entry, path.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // Set before the header is written: tar stores the size there, and libarchive takes no more
    // data for the entry than it declares.
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    if (archive_write_header(writer, entry) != ARCHIVE_OK ||
        archive_write_data(writer, bytes.data(), bytes.size()) !=
            static_cast<la_ssize_t>(bytes.size())) {
      failed("archive_write_data");
    }
    archive_entry_free(entry);
  }
  // Closing writes what ends the archive, such as zip's central directory, through append(), so
  // `out` is complete only after it.
  archive_write_close(writer);
  archive_write_free(writer);
  return out;
#else
  static_cast<void>(format);
  static_cast<void>(members);
  return {};
#endif
}

// An empty result means that the library was not built in, which callers take as a reason to skip;
// a failure in a library throws instead.
std::string compressed(const std::string& bytes, prieteni::Format format) {
  switch (format) {
    case prieteni::Format::kPlain:
      break;
    case prieteni::Format::kGzip:
#ifdef PRIETENI_HAVE_ZLIB
      return gzip(bytes);
#else
      return {};
#endif
    case prieteni::Format::kBzip2:
#ifdef PRIETENI_HAVE_BZIP2
      return bzip2(bytes);
#else
      return {};
#endif
    case prieteni::Format::kXz:
#ifdef PRIETENI_HAVE_LZMA
      return xz(bytes);
#else
      return {};
#endif
    case prieteni::Format::kZstd:
#ifdef PRIETENI_HAVE_ZSTD
      return zstd(bytes);
#else
      return {};
#endif
  }
  // Reached for kPlain, which breaks out of the switch, and for a value that is none of the
  // enumerators.
  failed("compressed: no format");
}

std::string zstd_as_pzstd_and_long(const std::string& bytes, int window_log) {
#ifdef PRIETENI_HAVE_ZSTD
  // A skippable frame of 4 bytes: its magic number and size, little-endian.
  std::string out("\x50\x2a\x4d\x18\x04\x00\x00\x00pzst", 12);
  // Never enlarged: both loops below count on the whole frame fitting here.
  std::string frame(ZSTD_compressBound(bytes.size()) + 64, '\0');
  ZSTD_CCtx* const context = ZSTD_createCCtx();
  // The base-2 logarithm of the window: 30 declares 2^30 bytes, 1 GiB, however short the input.
  ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, window_log);
  ZSTD_CCtx_setParameter(context, ZSTD_c_enableLongDistanceMatching, 1);
  ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
  ZSTD_outBuffer to{frame.data(), frame.size(), 0};
  // In pieces, its length not told: the window stays in the frame header.
  std::size_t left = 0;
  // ZSTD_e_continue may take only part of the input per call, so it is repeated until `in.pos`
  // reaches the end; the frame stays open.
  while (in.pos < in.size) {
    if (ZSTD_isError(ZSTD_compressStream2(context, &to, &in, ZSTD_e_continue)) != 0) {
      failed("ZSTD_compressStream2");
    }
  }
  do {
    // Returns the bytes still to be flushed; 0 means that the frame is closed and wholly in
    // `frame`.
    left = ZSTD_compressStream2(context, &to, &in, ZSTD_e_end);
    if (ZSTD_isError(left) != 0) failed("ZSTD_compressStream2");
  } while (left != 0);
  ZSTD_freeCCtx(context);
  // `to.pos` is the length written; the rest of `frame` is unused room and is left off.
  return out + frame.substr(0, to.pos);
#else
  static_cast<void>(bytes);
  static_cast<void>(window_log);
  return {};
#endif
}

}  // namespace prieteni_test
