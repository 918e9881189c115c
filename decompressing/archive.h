// Archives a network may come in, tar and zip, as collections ship them: the
// one network among their members, read as the input's bytes, through
// libarchive. The library is loaded when an archive is met, not linked:
// with what it loads in turn, it would cost every run its start-up
// (bench/README.md, "libarchive loaded when an archive is met").
#ifndef PRIETENI_DECOMPRESSING_ARCHIVE_H_
#define PRIETENI_DECOMPRESSING_ARCHIVE_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace prieteni {

enum class ArchiveFormat {
  kNone,  // not an archive, or one the program does not know
  kTar,   // "ustar" at byte 257: tar, GNU tar, pax; or 1024 zeros, an empty one
  kZip,   // "PK" 03 04: zip, and what writes its members one after another
};

// The first bytes archive_format_of() needs to tell a tar: its header's
// magic ends at byte 263 (an empty tar's zeros are told from 1024).
inline constexpr std::size_t kArchiveMagicBytes = 263;

// The archive format whose magic number `first`, the first bytes of an
// input (decoded, where it is compressed), has; kNone when none, or
// `first` is too short to tell.
ArchiveFormat archive_format_of(std::string_view first);

// The format's name: "tar", "zip".
std::string_view name_of(ArchiveFormat format);

// True when archives can be read: this build knows libarchive, and the
// system has it installed.
bool can_read_archives();

// True when the member at `path` names a network as collections name them:
// its file name (in any case) starts with "out." (KONECT) or ends in
// ".mtx", ".edges", ".txt", ".csv" or ".tsv", and is not a README, a
// licence or a meta file.
bool names_a_network(std::string_view path);

// Why an archive's network is not read.
struct ArchiveTrouble {
  enum class Kind {
    kNoLibrary,     // libarchive is not installed, or not in this build
    kNoNetwork,     // no member names a network
    kSeveral,       // several members name networks
    kNotFound,      // no member is the one --member names
    kDamaged,       // libarchive cannot read the archive
    kNotAnArchive,  // --member, where the input is no archive
  };
  Kind kind = Kind::kDamaged;
  ArchiveFormat format = ArchiveFormat::kNone;
  // kNoNetwork, kNotFound: the archive's files; kSeveral: those that name
  // networks. The first kMembersKept of them, and how many there are.
  std::vector<std::string> members;
  std::int64_t member_count = 0;
  // kDamaged: what libarchive says.
  std::string what;

  static constexpr std::size_t kMembersKept = 8;

  // Counts the file at `path` among `members`, and keeps its path while
  // fewer than kMembersKept are kept.
  void note(std::string_view path) {
    if (members.size() < kMembersKept) members.emplace_back(path);
    ++member_count;
  }
};

// Where the member to read lies in a plain tar that is a regular file: its
// path, and its bytes, a range of the file.
struct MemberRange {
  std::string path;
  RegularFile bytes;  // bytes.size: the whole file's
};

// The member of the plain tar `file` that ArchiveInput would read, the one
// `wanted` names or else the one network, found from the archive's headers
// alone, the members' bytes passed over unread. Nothing where it is not a
// regular file whose bytes lie whole in the file (a sparse one, a file cut
// short), where another member names a network too, or where the headers
// cannot be read: reading the archive through then says why.
std::optional<MemberRange> tar_member_range(const RegularFile& file, const std::string& wanted);

// The bytes of one member of the archive that `source` holds in `format`:
// the one that --member names, `wanted`, by its path or its file name; or,
// where none is named, the one that names a network, the others passed
// over. Blocks as every BlockInput; their input_bytes() are the source's.
// Once the member is read, the rest of the archive is read too, and the
// source to its end, so that damage after the member is found: where no
// member was named, another network in it ends the input in a read error.
class ArchiveInput final : public BlockInput {
 public:
  // REQUIRES: format != ArchiveFormat::kNone.
  ArchiveInput(BlockInput& source, ArchiveFormat format, std::string wanted);
  ArchiveInput(const ArchiveInput&) = delete;
  ArchiveInput& operator=(const ArchiveInput&) = delete;
  ~ArchiveInput() override;

  ArchiveFormat format() const { return format_; }
  // The path in the archive of the member read; empty until it is found.
  const std::string& member() const { return member_; }

  // Why the member could not be read to its end, once the blocks ended in
  // a read error (std::ios_base::failure) of this kind; nothing when the
  // source itself could not be read, or all went well.
  const std::optional<ArchiveTrouble>& trouble() const { return trouble_; }

  std::int64_t input_bytes() const override { return source_.input_bytes(); }

 protected:
  int_type underflow() override;

 private:
  struct Reader;

  // Finds the member to read among the archive's headers.
  void find_member();
  // After the member: another network among the rest is trouble.
  void read_rest();
  // Ends the input with `kind` of trouble: a read error.
  [[noreturn]] void fail(ArchiveTrouble::Kind kind);
  // Ends the input where libarchive gave up: the source's own error, if
  // it threw one, else damage.
  [[noreturn]] void fail_to_read();

  BlockInput& source_;
  ArchiveFormat format_;
  std::string wanted_;
  std::unique_ptr<Reader> reader_;
  std::exception_ptr source_failed_;  // thrown by the source, under libarchive
  std::string member_;
  bool found_ = false;
  bool ended_ = false;
  ArchiveTrouble notes_;  // the files met, for a message
  std::optional<ArchiveTrouble> trouble_;
  std::vector<char> buf_;

  friend struct ArchiveCallbacks;
};

}  // namespace prieteni

#endif  // PRIETENI_DECOMPRESSING_ARCHIVE_H_
