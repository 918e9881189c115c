// Compressed input in-process: the bytes decoded whatever the pieces they
// come in, several members, damage and an early end named where they are,
// and whole runs on compressed files against the same files plain.
#include "decompressing/compressed_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ios>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compress.h"
#include "decompressing/formats.h"
#include "platform/threads.h"
#include "runner.h"
#include "writing/output.h"

namespace {

using prieteni::CompressedInput;
using prieteni::Damage;
using prieteni::Format;
using prieteni_test::compressed;
using prieteni_test::kFormats;

// `bytes` handed over in pieces of the sizes given, in turn, each followed
// by a '\0' and padding, as the program's own inputs hand theirs.
class Pieces : public prieteni::BlockInput {
 public:
  Pieces(std::string bytes, std::vector<std::size_t> sizes)
      : bytes_(std::move(bytes)), sizes_(std::move(sizes)) {}

  // The bytes handed over so far.
  std::size_t handed() const { return at_; }

 protected:
  int_type underflow() override {
    if (at_ == bytes_.size()) return traits_type::eof();
    const std::size_t size = std::min(sizes_[turn_++ % sizes_.size()], bytes_.size() - at_);
    piece_.assign(size + kPadding, '\0');
    std::memcpy(piece_.data(), bytes_.data() + at_, size);
    at_ += size;
    setg(piece_.data(), piece_.data(), piece_.data() + size);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> sizes_;
  std::size_t at_ = 0;
  std::size_t turn_ = 0;
  std::vector<char> piece_;
};

// What reading `input` through a CompressedInput of `format` gives: its
// bytes, whether a read error ended it, and its damage.
struct Decoded {
  std::string bytes;
  bool failed = false;
  std::optional<Damage> damage;
};

Decoded decode(const std::string& input, Format format, std::vector<std::size_t> sizes) {
  Pieces source(input, std::move(sizes));
  CompressedInput decoded(source, format, prieteni::decoder_for(format));
  Decoded got;
  try {
    for (std::string_view block; !(block = decoded.next_block()).empty();) {
      EXPECT_EQ(block.data()[block.size()], '\0') << "a block ends in a '\\0'";
      got.bytes += block;
    }
  } catch (const std::ios_base::failure&) {
    got.failed = true;
  }
  got.damage = decoded.damage();
  return got;
}

// A network of some 2.5 MB: more than two of CompressedInput's blocks.
std::string large_network() {
  std::mt19937 random(35);
  std::string text = "# a network\n";
  while (text.size() < (std::size_t{5} << 19)) {
    text += std::to_string(random() % 100000) + "\t" + std::to_string(random() % 100000) + "\n";
  }
  return text;
}

TEST(CompressedInput, DecodesWhateverThePiecesAndMembers) {
  const std::string network = large_network();
  const std::string small = "1 2\n2 3\n";
  for (const Format format : kFormats) {
    SCOPED_TRACE(std::string(prieteni::name_of(format)));
    const std::string packed = compressed(network, format);
    if (packed.empty() || !prieteni::can_decode(format)) continue;
    EXPECT_EQ(prieteni::format_of(packed), format);
    EXPECT_EQ(decode(packed, format, {65536}).bytes, network);
    EXPECT_EQ(decode(packed, format, {1, 7, 4096, 3, 100000}).bytes, network);
    // Members, streams or frames one after the other, as pigz, pbzip2 and
    // zstd's tools write them: the bytes of all.
    const std::string three = compressed(small, format) + packed + compressed(small, format);
    const Decoded all = decode(three, format, {5, 65536});
    EXPECT_FALSE(all.failed);
    EXPECT_EQ(all.bytes, small + network + small);
    EXPECT_FALSE(all.damage);
  }
}

TEST(CompressedInput, KnownByItsWholeMagicNumberAndNothingLess) {
  using namespace std::string_literals;
  const struct {
    std::string first;
    Format format;
  } cases[] = {
      {"\x1f\x8b\x08"s, Format::kGzip},
      {"BZh9"s, Format::kBzip2},
      {"BZh1"s, Format::kBzip2},
      {"\xfd"
       "7zXZ\0"s,
       Format::kXz},
      {"\x28\xb5\x2f\xfd"s, Format::kZstd},
      {"\x50\x2a\x4d\x18"s, Format::kZstd},
      {"\x5f\x2a\x4d\x18"s, Format::kZstd},
      // Text that starts as one does, but not with all of it.
      {"BZh x"s, Format::kPlain},
      {"BZh0"s, Format::kPlain},
      {"BZh"s, Format::kPlain},
      {"\x1f"s, Format::kPlain},
      {"\xfd"
       "7zXZ"s,
       Format::kPlain},
      {"\x28\xb5\x2f"s, Format::kPlain},
      {"\x60\x2a\x4d\x18"s, Format::kPlain},
      {"\x50\x2a\x4d"s, Format::kPlain},
      {"1 2\n"s, Format::kPlain},
      {""s, Format::kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(prieteni::quoted(c.first));
    EXPECT_EQ(prieteni::format_of(c.first), c.format);
  }
  // Read as the text it is, its first line the names of its columns.
  const prieteni_test::TemporaryFile text("BZh x\n1 2\n");
  const prieteni_test::Outcome run =
      prieteni_test::run_on_file(text.path(), prieteni_test::edges(1));
  EXPECT_EQ(run.out, "a) 1 1 \r\nb) 1 2 ");
  EXPECT_EQ(
      run.err,
      "\r\nLinia 1 (\"BZh\", \"x\") a fost luata drept capul de tabel, cu numele coloanelor.\r\n");
  EXPECT_EQ(run.status, 0);
}

TEST(CompressedInput, ZstdAsPzstdWritesItAndWithAnyWindow) {
  // A skippable frame first, then a frame whose window (2^30 bytes, as
  // zstd --long=30 declares it) is larger than the library takes by
  // default: read as the text it holds.
  const std::string network = large_network();
  const std::string packed = prieteni_test::zstd_as_pzstd_and_long(network, 30);
  if (packed.empty() || !prieteni::can_decode(Format::kZstd)) {
    GTEST_SKIP() << "built without libzstd";
  }
  EXPECT_EQ(prieteni::format_of(packed), Format::kZstd);
  const Decoded got = decode(packed, Format::kZstd, {65536});
  EXPECT_FALSE(got.failed);
  EXPECT_FALSE(got.damage);
  EXPECT_EQ(got.bytes, network);
}

TEST(CompressedInput, DamageAndAnEarlyEndNamedWhereTheyAre) {
  const std::string network = large_network().substr(0, 200000);
  for (const Format format : kFormats) {
    SCOPED_TRACE(std::string(prieteni::name_of(format)));
    const std::string packed = compressed(network, format);
    if (packed.empty() || !prieteni::can_decode(format)) continue;
    for (const std::size_t cut : {std::size_t{10}, packed.size() / 2, packed.size() - 1}) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      const Decoded got = decode(packed.substr(0, cut), format, {4096});
      EXPECT_TRUE(got.failed);
      ASSERT_TRUE(got.damage);
      EXPECT_EQ(got.damage->kind, Damage::Kind::kCutShort);
      EXPECT_EQ(got.damage->format, format);
      EXPECT_EQ(got.damage->offset, static_cast<std::int64_t>(cut));
      EXPECT_LE(got.bytes.size(), network.size());
      EXPECT_EQ(got.bytes, network.substr(0, got.bytes.size())) << "what came before is right";
    }
    // Bytes changed in the middle: found there, or at the check after them.
    std::string changed = packed;
    for (std::size_t i = packed.size() / 2; i < packed.size() / 2 + 16; ++i) changed[i] ^= 0x5a;
    const Decoded damaged = decode(changed, format, {4096});
    EXPECT_TRUE(damaged.failed);
    ASSERT_TRUE(damaged.damage);
    EXPECT_TRUE(damaged.damage->kind == Damage::Kind::kDamaged ||
                damaged.damage->kind == Damage::Kind::kChecksumDiffers)
        << static_cast<int>(damaged.damage->kind);
    EXPECT_GE(damaged.damage->offset, static_cast<std::int64_t>(packed.size() / 2));
    EXPECT_LE(damaged.damage->offset, static_cast<std::int64_t>(packed.size()));
    // Anything after the last member that starts no other: named at its
    // first byte; xz's library names it where it finds it.
    const Decoded trailing = decode(packed + "trailing text\n", format, {4096});
    EXPECT_TRUE(trailing.failed);
    ASSERT_TRUE(trailing.damage);
    if (format == Format::kXz) {
      EXPECT_EQ(trailing.damage->kind, Damage::Kind::kDamaged);
      EXPECT_GE(trailing.damage->offset, static_cast<std::int64_t>(packed.size()));
    } else {
      EXPECT_EQ(trailing.damage->kind, Damage::Kind::kTrailingData);
      EXPECT_EQ(trailing.damage->offset, static_cast<std::int64_t>(packed.size()));
      EXPECT_EQ(trailing.bytes, network);
    }
  }
}

TEST(CompressedInput, GzipAsGzipReadsIt) {
  // An extra field of any length; zero bytes after the last member, passed
  // over as gzip passes them, however they fall in the pieces; and each
  // check of a member's trailer named at its own byte.
  const std::string network = large_network().substr(0, 100000);
  const std::string packed = compressed(network, Format::kGzip);
  if (packed.empty() || !prieteni::can_decode(Format::kGzip)) GTEST_SKIP() << "no gzip";
  // The header's flag FEXTRA, and 65535 bytes of extra field after it.
  std::string extra = packed;
  extra[3] = static_cast<char>(extra[3] | 4);
  extra.insert(10, "\xff\xff" + std::string(65535, 'x'));
  for (const std::vector<std::size_t>& pieces :
       {std::vector<std::size_t>{65536}, std::vector<std::size_t>{1, 7, 4096}}) {
    const Decoded read = decode(extra, Format::kGzip, pieces);
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.bytes, network);
    for (const std::size_t zeros : {std::size_t{1}, std::size_t{10}, std::size_t{70000}}) {
      SCOPED_TRACE(zeros);
      const Decoded padded = decode(packed + std::string(zeros, '\0'), Format::kGzip, pieces);
      EXPECT_FALSE(padded.failed);
      EXPECT_FALSE(padded.damage);
      EXPECT_EQ(padded.bytes, network);
    }
  }
  // Zeros, then something else: the first byte that is neither.
  const Decoded after_zeros = decode(packed + std::string(5, '\0') + "x", Format::kGzip, {4096});
  ASSERT_TRUE(after_zeros.damage);
  EXPECT_EQ(after_zeros.damage->kind, Damage::Kind::kTrailingData);
  EXPECT_EQ(after_zeros.damage->offset, static_cast<std::int64_t>(packed.size()) + 5);
  // The trailer: the CRC in its first 4 bytes, the length in its last 4.
  const auto size = static_cast<std::int64_t>(packed.size());
  const struct {
    std::int64_t changed;
    Damage::Kind kind;
    std::int64_t offset;
  } checks[] = {
      {size - 8, Damage::Kind::kChecksumDiffers, size - 8},
      {size - 5, Damage::Kind::kChecksumDiffers, size - 8},
      {size - 4, Damage::Kind::kLengthDiffers, size - 4},
      {size - 1, Damage::Kind::kLengthDiffers, size - 4},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE(c.changed);
    std::string bad = packed;
    bad[static_cast<std::size_t>(c.changed)] ^= 0x40;
    const Decoded got = decode(bad, Format::kGzip, {4096});
    EXPECT_TRUE(got.failed);
    ASSERT_TRUE(got.damage);
    EXPECT_EQ(got.damage->kind, c.kind);
    EXPECT_EQ(got.damage->offset, c.offset);
  }
}

TEST(CompressedInput, DecodedOnTheReadingThreadWhereNoOtherStarts) {
  const std::string network = large_network();
  prieteni::TEST_refuse_threads(true);
  for (const Format format : kFormats) {
    SCOPED_TRACE(std::string(prieteni::name_of(format)));
    const std::string packed = compressed(network, format);
    if (packed.empty() || !prieteni::can_decode(format)) continue;
    const Decoded all = decode(packed, format, {65536});
    EXPECT_FALSE(all.failed);
    EXPECT_EQ(all.bytes, network);
    const Decoded cut = decode(packed.substr(0, packed.size() / 2), format, {65536});
    EXPECT_TRUE(cut.failed);
    ASSERT_TRUE(cut.damage);
    EXPECT_EQ(cut.damage->kind, Damage::Kind::kCutShort);
  }
  prieteni::TEST_refuse_threads(false);
}

TEST(CompressedInput, AReaderThatStopsEarlyLetsTheDecodingGo) {
  // 40 MB of text that compress to little, handed 256 bytes at a time:
  // the decoding, a few blocks ahead of a reader that takes one and goes,
  // stops there, far from the end of its input, and does not wait for a
  // reader.
  std::string text;
  for (int i = 0; i < 10000000; ++i) text += "1 2\n";
  const std::string packed = compressed(text, Format::kGzip);
  if (packed.empty()) GTEST_SKIP() << "built without zlib";
  Pieces source(packed, {256});
  {
    CompressedInput decoded(source, Format::kGzip, prieteni::decoder_for(Format::kGzip));
    EXPECT_FALSE(decoded.next_block().empty());
  }
  EXPECT_LT(source.handed(), packed.size() / 2);
}

TEST(CompressedInput, RunsOnCompressedFilesAsOnTheFilesPlain) {
  const struct {
    const char* name;
    std::string text;
    prieteni::Options options;
  } files[] = {
      {"batch mode", "4 4 2\n1 2\n2 3\n3 1\n3 4\n", prieteni_test::in_mode(prieteni::Mode::kBatch)},
      {"an edge list of CSV with names", "a,b\n1,2\n2,3\n3,1\n3,4\n1,2\n", prieteni_test::edges(2)},
      {"a Matrix Market file",
       "%%MatrixMarket matrix coordinate pattern general\n5 5 2\n1 2\n2 3\n",
       prieteni_test::edges(1)},
      {"a large edge list", large_network(), prieteni_test::edges(3)},
      {"a refused line", "1 2\n2 x\n", prieteni_test::edges(1)},
  };
  for (const auto& file : files) {
    const prieteni_test::TemporaryFile plain(file.text);
    for (const Format format : kFormats) {
      const std::string packed = compressed(file.text, format);
      if (packed.empty() || !prieteni::can_decode(format)) continue;
      const prieteni_test::TemporaryFile packed_file(packed);
      for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(std::string(file.name) + ", " + std::string(prieteni::name_of(format)) +
                     ", threads " + std::to_string(threads));
        const prieteni::Options options = prieteni_test::on_threads(file.options, threads);
        const prieteni_test::Outcome want = prieteni_test::run_on_file(plain.path(), options);
        const prieteni_test::Outcome got = prieteni_test::run_on_file(packed_file.path(), options);
        EXPECT_EQ(got.out, want.out);
        EXPECT_EQ(got.err, want.err);
        EXPECT_EQ(got.status, want.status);
      }
    }
  }
}

}  // namespace
