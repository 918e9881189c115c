// Archives, through libarchive loaded where it is installed
// (PRIETENI_HAVE_ARCHIVE: this build knows its header;
// PRIETENI_ARCHIVE_LIBRARY: the name the system loads it by).
#include "decompressing/archive.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <iterator>
#include <type_traits>
#include <utility>

#include "platform/library.h"

#ifdef PRIETENI_HAVE_ARCHIVE
#include <archive.h>
#include <archive_entry.h>
#endif

namespace prieteni {

namespace {

// Finds the network inside a tar or zip archive and hands on its bytes alone. There are two ways
// in: tar_member_range() walks the headers of a plain tar file and returns where the member lies,
// while ArchiveInput pulls blocks from its source through libarchive and serves the member as a
// stream buffer. The first underflow() runs find_member(), later ones serve a block of data each,
// and the member's end runs read_rest(), which checks what follows. Both ways share the functions
// loaded by api() and the choice made by chosen(). Trouble in the stream ends in fail(), which
// notes it and throws; a build without libarchive keeps the same functions, which find nothing or
// fail.
bool starts_with(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool ends_with(std::string_view text, std::string_view end) {
  // The sizes are compared first: the subtraction would wrap around for a text shorter than the
  // end, and substr() would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The file name a member's path ends in.
std::string_view file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

#ifdef PRIETENI_HAVE_ARCHIVE
// True when the member at `path` is the one to read: the one `wanted`
// names, by its path or its file name; where none is, a network.
bool chosen(std::string_view path, std::string_view wanted) {
  // With a name wanted, "x.txt" takes "data/x.txt" as well as "x.txt", but "data/x.txt" takes that
  // full path only. This comparison minds case, where names_a_network() does not.
  return wanted.empty() ? names_a_network(path) : path == wanted || file_name(path) == wanted;
}

// The functions of libarchive the program calls.
struct Api {
  // Kept beside the pointers below, which lead into the library and hold only while it stays
  // loaded.
  std::unique_ptr<SharedLibrary> library;
  decltype(&archive_read_new) read_new = nullptr;
  decltype(&archive_read_support_format_tar) support_tar = nullptr;
  decltype(&archive_read_support_format_zip) support_zip = nullptr;
  decltype(&archive_read_open) open = nullptr;
  decltype(&archive_read_next_header) next_header = nullptr;
  decltype(&archive_read_data_block) data_block = nullptr;
  decltype(&archive_read_free) free = nullptr;
  decltype(&archive_error_string) error_string = nullptr;
  decltype(&archive_entry_pathname) pathname = nullptr;
  decltype(&archive_entry_filetype) filetype = nullptr;
  decltype(&archive_entry_size) size = nullptr;
  decltype(&archive_entry_sparse_count) sparse_count = nullptr;
  decltype(&archive_read_set_callback_data) set_callback_data = nullptr;
  decltype(&archive_read_set_read_callback) set_read_callback = nullptr;
  decltype(&archive_read_set_skip_callback) set_skip_callback = nullptr;
  decltype(&archive_read_open1) open1 = nullptr;
  decltype(&archive_filter_bytes) filter_bytes = nullptr;
};

// libarchive, loaded the first time it is asked for; nullptr where it is
// not installed, or lacks a function.
const Api* api() {
  // Made once, even when several threads ask at the same time. A failure is kept too: later calls
  // get nullptr without another try at loading.
  static const std::unique_ptr<const Api> loaded = []() -> std::unique_ptr<const Api> {
    auto api = std::make_unique<Api>();
    api->library = SharedLibrary::load(PRIETENI_ARCHIVE_LIBRARY);
    if (!api->library) return nullptr;
    const SharedLibrary& library = *api->library;
    const auto take = [&library](auto& function, const char* name) {
      // `function` is a reference to a member of Api; without the reference, its type is the
      // pointer type the header declares, so each name is looked up with its own signature.
      function = library.function<std::remove_reference_t<decltype(function)>>(name);
      return function != nullptr;
    };
    const bool all =
        take(api->read_new, "archive_read_new") &&
        take(api->support_tar, "archive_read_support_format_tar") &&
        take(api->support_zip, "archive_read_support_format_zip") &&
        take(api->open, "archive_read_open") &&
        take(api->next_header, "archive_read_next_header") &&
        take(api->data_block, "archive_read_data_block") && take(api->free, "archive_read_free") &&
        take(api->error_string, "archive_error_string") &&
        take(api->pathname, "archive_entry_pathname") &&
        take(api->filetype, "archive_entry_filetype") && take(api->size, "archive_entry_size") &&
        take(api->sparse_count, "archive_entry_sparse_count") &&
        take(api->set_callback_data, "archive_read_set_callback_data") &&
        take(api->set_read_callback, "archive_read_set_read_callback") &&
        take(api->set_skip_callback, "archive_read_set_skip_callback") &&
        take(api->open1, "archive_read_open1") && take(api->filter_bytes, "archive_filter_bytes");
    if (!all) return nullptr;
    return api;
  }();
  return loaded.get();
}

// The path of the archive's `entry`; empty where it has none.
std::string_view path_of(const Api& library, struct archive_entry* entry) {
  // The view points into the entry, which libarchive reuses for the next header: a path to be kept
  // must be copied before then.
  const char* const named = library.pathname(entry);
  return named != nullptr ? named : "";
}
#endif

}  // namespace

ArchiveFormat archive_format_of(std::string_view first) {
  using namespace std::string_view_literals;
  if (starts_with(first, "PK\x03\x04"sv)) return ArchiveFormat::kZip;
  // "ustar\0" (POSIX) or "ustar " (GNU tar), after the header's name, mode,
  // owners, size, time, checksum, type and link name.
  if (first.size() >= kArchiveMagicBytes && first.substr(257, 5) == "ustar"sv) {
    return ArchiveFormat::kTar;
  }
  // An empty tar: the two blocks of zeros that end an archive, and nothing
  // before them.
  constexpr std::size_t kEndBlocks = 1024;
  // The size is tested first, so that the range of 1024 bytes lies within `first`: 1023 zeros
  // alone are no tar.
  if (first.size() >= kEndBlocks &&
      std::all_of(first.begin(), first.begin() + kEndBlocks, [](char c) { return c == '\0'; })) {
    return ArchiveFormat::kTar;
  }
  return ArchiveFormat::kNone;
}

std::string_view name_of(ArchiveFormat format) {
  // There is no default case, so a compiler that warns of unhandled enumerators points here when a
  // format is added.
  switch (format) {
    case ArchiveFormat::kNone:
      break;
    case ArchiveFormat::kTar:
      return "tar";
    case ArchiveFormat::kZip:
      return "zip";
  }
  return "text";
}

bool can_read_archives() {
#ifdef PRIETENI_HAVE_ARCHIVE
  return api() != nullptr;
#else
  return false;
#endif
}

bool names_a_network(std::string_view path) {
  std::string name(file_name(path));
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    // Only ASCII letters are folded, whatever the locale; other bytes, such as those of UTF-8,
    // stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  // Beginnings of names that accompany a network, tested before the endings: "README.txt" is
  // refused although it ends in ".txt". "licen" covers both spellings, license and licence.
  constexpr std::string_view kOthers[] = {"readme", "licen", "copying", "meta."};
  if (std::any_of(std::begin(kOthers), std::end(kOthers),
                  [&name](std::string_view other) { return starts_with(name, other); })) {
    return false;
  }
  if (starts_with(name, "out.")) return true;
  constexpr std::string_view kEnds[] = {".mtx", ".edges", ".txt", ".csv", ".tsv"};
  // "Graph.EDGES" passes, its case folded above; "graph.txt.gz" does not, as only the very end
  // counts.
  return std::any_of(std::begin(kEnds), std::end(kEnds),
                     [&name](std::string_view end) { return ends_with(name, end); });
}

#ifdef PRIETENI_HAVE_ARCHIVE

// What libarchive calls back, with the ArchiveInput as its client data.
struct ArchiveCallbacks {
  // The source's next block; ARCHIVE_FATAL where the source threw, which
  // is thrown again once libarchive has returned.
  static la_ssize_t read(struct archive* /*archive*/, void* client, const void** buffer) {
    auto* const input = static_cast<ArchiveInput*>(client);
    // No exception may pass through libarchive's C code: it is kept in source_failed_, and
    // fail_to_read() throws it on the other side.
    try {
      // libarchive reads the block where it lies, with no copy made here, so it must stay in place
      // until the next call. An empty block tells libarchive that the input has ended.
      const std::string_view block = input->source_.next_block();
      *buffer = block.data();
      return static_cast<la_ssize_t>(block.size());
    } catch (...) {
      input->source_failed_ = std::current_exception();
      return ARCHIVE_FATAL;
    }
  }
};

namespace {

// A plain tar that is a regular file, read by pread() a block at a time,
// each member's bytes skipped unread.
struct TarHeaders {
  const RegularFile& file;
  // Where the next read starts, moved on by read() and skip() alike.
  std::int64_t offset;
  std::vector<char> buf;

  static la_ssize_t read(struct archive* /*archive*/, void* client, const void** buffer) {
    auto* const headers = static_cast<TarHeaders*>(client);
    const long got =
        read_at(headers->file, headers->buf.data(), headers->buf.size(), headers->offset);
    if (got < 0) return ARCHIVE_FATAL;
    headers->offset += got;
    *buffer = headers->buf.data();
    return got;
  }
  // Skips up to the file's end: a member cut short is then found where the
  // next header is not.
  static la_int64_t skip(struct archive* /*archive*/, void* client, la_int64_t request) {
    auto* const headers = static_cast<TarHeaders*>(client);
    // With 300 bytes left, a request for 1000 skips 300; at the end or past it, 0, never a
    // negative count.
    const la_int64_t skipped =
        std::max<la_int64_t>(0, std::min<la_int64_t>(request, headers->file.end - headers->offset));
    headers->offset += skipped;
    return skipped;
  }
};

}  // namespace

// Reads every header, even after a match, since a second network or a damaged header further on
// turns the answer into nullopt. An empty result therefore covers many cases: no library, no
// match, several networks, damage, or a member whose bytes cannot be given as one range.
std::optional<MemberRange> tar_member_range(const RegularFile& file, const std::string& wanted) {
  const Api* const library = api();
  if (library == nullptr) return std::nullopt;
  const std::unique_ptr<struct archive, decltype(library->free)> opened(library->read_new(),
                                                                        library->free);
  if (!opened) return std::nullopt;
  TarHeaders headers{file, file.start, std::vector<char>(std::size_t{1} << 16)};
  // Only the tar format is enabled and no decompression filter, so the bytes libarchive counts as
  // taken are bytes of the file itself.
  library->support_tar(opened.get());
  // The client data and callbacks must be set before open1(), which may already read through them.
  library->set_callback_data(opened.get(), &headers);
  library->set_read_callback(opened.get(), &TarHeaders::read);
  library->set_skip_callback(opened.get(), &TarHeaders::skip);
  if (library->open1(opened.get()) != ARCHIVE_OK) return std::nullopt;
  std::optional<MemberRange> found;
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int read = library->next_header(opened.get(), &entry);
    if (read == ARCHIVE_EOF) break;
    // A warning still comes with a usable header; anything worse ends the walk.
    if (read != ARCHIVE_OK && read != ARCHIVE_WARN) return std::nullopt;
    // Where its bytes start: all the headers before them are taken.
    const std::int64_t start = file.start + library->filter_bytes(opened.get(), 0);
    const std::int64_t size = library->size(entry);
    // A member said to run past the file's end is cut short, and no range can hold it.
    if (size < 0 || start + size > file.end) return std::nullopt;
    const std::string_view path = path_of(*library, entry);
    if (library->filetype(entry) != AE_IFREG || !chosen(path, wanted)) continue;
    if (found && wanted.empty()) return std::nullopt;  // several networks
    // Of several members that match a wanted name, the first is kept, as in find_member().
    if (found) continue;
    // A sparse member is stored without its holes: its bytes in the file are not its contents.
    if (library->sparse_count(entry) != 0) return std::nullopt;
    found =
        MemberRange{std::string(path), RegularFile{file.descriptor, start, start + size, file.end}};
  }
  return found;
}

struct ArchiveInput::Reader {
  explicit Reader(struct archive* opened) : archive(opened) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  // api() is not null here: find_member() makes a Reader only after checking it. Copying is
  // deleted above, or two Readers would free the same archive.
  ~Reader() { api()->free(archive); }
  struct archive* archive;
};

#else

std::optional<MemberRange> tar_member_range(const RegularFile& file, const std::string& wanted) {
  static_cast<void>(file);
  static_cast<void>(wanted);
  return std::nullopt;
}

// Empty, but complete, as the destructor of the pointer to it requires.
struct ArchiveInput::Reader {};

#endif

// Nothing is read yet: the archive is opened by the first underflow().
ArchiveInput::ArchiveInput(BlockInput& source, ArchiveFormat format, std::string wanted)
    : source_(source), format_(format), wanted_(std::move(wanted)) {
  notes_.format = format;
}

// Defined here, where Reader is a complete type that can be deleted.
ArchiveInput::~ArchiveInput() = default;

void ArchiveInput::fail(ArchiveTrouble::Kind kind) {
  // Set before the throw, so that reading again gives the end of the file rather than another try.
  ended_ = true;
  trouble_ = std::move(notes_);
  trouble_->kind = kind;
  // Set again because read_rest() may have replaced notes_ by notes that were never given a
  // format.
  trouble_->format = format_;
  throw std::ios_base::failure("the archive holds no network to read");
}

#ifdef PRIETENI_HAVE_ARCHIVE

void ArchiveInput::fail_to_read() {
  ended_ = true;
  // The source's own failure comes first: libarchive saw only ARCHIVE_FATAL, and calling the
  // archive damaged would hide the cause.
  if (source_failed_) std::rethrow_exception(source_failed_);
  const char* const said = reader_ ? api()->error_string(reader_->archive) : nullptr;
  notes_.what = said != nullptr ? said : "";
  fail(ArchiveTrouble::Kind::kDamaged);
}

void ArchiveInput::find_member() {
  // Set before the search, which thus runs once, whether it succeeds or throws.
  found_ = true;
  const Api* const library = api();
  if (library == nullptr) fail(ArchiveTrouble::Kind::kNoLibrary);
  struct archive* const opened = library->read_new();
  if (opened == nullptr) throw std::bad_alloc();
  // Owned by reader_ before the calls below, so that the archive is freed even when one of them
  // ends in a throw.
  reader_ = std::make_unique<Reader>(opened);
  library->support_tar(opened);
  library->support_zip(opened);
  if (library->open(opened, this, nullptr, &ArchiveCallbacks::read, nullptr) != ARCHIVE_OK) {
    fail_to_read();
  }
  for (;;) {
    struct archive_entry* entry = nullptr;
    // Asking for the next header also passes over the data of the member before, when that was not
    // read.
    const int read = library->next_header(opened, &entry);
    if (read == ARCHIVE_EOF) break;
    if (read != ARCHIVE_OK && read != ARCHIVE_WARN) fail_to_read();
    if (library->filetype(entry) != AE_IFREG) continue;
    const std::string_view path = path_of(*library, entry);
    notes_.note(path);
    // The first match is read at once, since a stream cannot be turned back; read_rest() finds out
    // later whether it was the only network.
    if (chosen(path, wanted_)) {
      member_ = std::string(path);
      return;
    }
  }
  fail(wanted_.empty() ? ArchiveTrouble::Kind::kNoNetwork : ArchiveTrouble::Kind::kNotFound);
}

void ArchiveInput::read_rest() {
  const Api* const library = api();
  ArchiveTrouble networks;
  // The member just read counts as the first network, so a count above 1 means that another
  // follows it.
  networks.note(member_);
  for (;;) {
    struct archive_entry* entry = nullptr;
    const int read = library->next_header(reader_->archive, &entry);
    if (read == ARCHIVE_EOF) break;
    if (read != ARCHIVE_OK && read != ARCHIVE_WARN) fail_to_read();
    const std::string_view path = path_of(*library, entry);
    // With a name wanted, other networks do not matter, but the headers are still read to the end,
    // which finds damage there.
    if (!wanted_.empty() || library->filetype(entry) != AE_IFREG || !names_a_network(path)) {
      continue;
    }
    networks.note(path);
  }
  if (networks.member_count > 1) {
    notes_ = std::move(networks);
    // Thrown after all the member's bytes were handed out: a reader must reach the end of the
    // stream before relying on them.
    fail(ArchiveTrouble::Kind::kSeveral);
  }
  // What follows the archive's end, its padding, to the end of the input:
  // the compression around it is checked to its end, as a member is.
  while (!source_.next_block().empty()) {
  }
}

ArchiveInput::int_type ArchiveInput::underflow() {
  if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  if (!found_) find_member();
  for (;;) {
    const void* data = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int read = api()->data_block(reader_->archive, &data, &size, &offset);
    if (read == ARCHIVE_EOF) {
      // Set before read_rest(), which can throw from the source directly, without passing through
      // fail().
      ended_ = true;
      read_rest();
      return traits_type::eof();
    }
    if (read != ARCHIVE_OK && read != ARCHIVE_WARN) fail_to_read();
    // An empty block is not the end, and would leave no character to return below.
    if (size == 0) continue;
    // The buffer only grows, and is reused from block to block.
    if (buf_.size() < size + kPadding) buf_.resize(size + kPadding);
    std::memcpy(buf_.data(), data, size);
    // Zeros follow the block, outside the range given to setg(), so they are never served as data.
    // They are written each time, as a block of 100 bytes after one of 500 would otherwise be
    // followed by old bytes.
    std::fill(buf_.data() + size, buf_.data() + size + kPadding, '\0');
    setg(buf_.data(), buf_.data(), buf_.data() + size);
    // Converted through the traits, so that a byte 0xFF is not taken for the end of the file.
    return traits_type::to_int_type(*gptr());
  }
}

#else

void ArchiveInput::fail_to_read() { fail(ArchiveTrouble::Kind::kDamaged); }
void ArchiveInput::find_member() { fail(ArchiveTrouble::Kind::kNoLibrary); }
void ArchiveInput::read_rest() {}

ArchiveInput::int_type ArchiveInput::underflow() {
  if (ended_) return traits_type::eof();
  // Throws by way of fail(), which sets ended_: the first call reports that there is no library,
  // and later ones give the end of the file.
  find_member();
  return traits_type::eof();
}

#endif

}  // namespace prieteni
