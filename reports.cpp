// The two reports on a network: the tally, then the writers.
#include "reports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "counting/tables.h"

namespace prieteni {

namespace {

// Writes `v` in decimal followed by one blank: an entry of a number list.
void write_entry(Output& out, std::int64_t v) { out.number(v, ' '); }

// "0 0 0 ...": runs of zeros are copied from it. As large as the output's
// buffer, so that the longest runs go to the stream straight from here.
constexpr std::size_t kZerosBytes = Output::kBufferSize;
constexpr std::array<char, kZerosBytes> zeros_run() {
  std::array<char, kZerosBytes> run{};
  for (std::size_t i = 0; i < run.size(); i += 2) {
    run[i] = '0';
    run[i + 1] = ' ';
  }
  return run;
}
constexpr std::array<char, kZerosBytes> kZeros = zeros_run();

// The most zeros written in one short copy: 32 entries, 64 bytes.
constexpr std::int64_t kShortZeros = 32;

// Writes `count` entries "0 " of a number list; nothing when count <= 0.
// Report a of a large n with few relations is mostly zeros: runs of 32768
// entries are handed to the stream from kZeros, with no copy, a write each
// (n = 2147483647: 4 GiB of zeros); the rest are copied 2048 entries at a
// time, one copy where an entry at a time takes 2048 calls, then 32 at a
// time in copies of a fixed size.
void write_zeros(Output& out, std::int64_t count) {
  constexpr auto kLongRun = static_cast<std::int64_t>(kZeros.size() / 2);
  for (const std::int64_t run : {kLongRun, std::int64_t{2048}}) {
    for (; count >= run; count -= run) {
      // After a failed write, nothing more is written.
      if (out.failed()) return;
      out.text(std::string_view(kZeros.data(), 2 * static_cast<std::size_t>(run)));
    }
  }
  for (; count > 0; count -= kShortZeros) {
    char* const first = out.room(2 * kShortZeros);
    std::memcpy(first, kZeros.data(), 2 * kShortZeros);
    out.commit(first + 2 * std::min(count, kShortZeros));
  }
}

// Writes `zeros` entries "0 ", then the entry `v`. Between users far apart
// in report a, a few dozen zeros and a small count are the most common:
// then one short copy, which the count then overwrites.
void write_zeros_then_entry(Output& out, std::int64_t zeros, std::int64_t v) {
  if (zeros < 0 || zeros > kShortZeros) {
    write_zeros(out, zeros);
    zeros = 0;
  }
  constexpr std::size_t kMaxEntry = 21;  // a sign, 19 digits and a blank
  constexpr std::size_t kRoom = 2 * kShortZeros + kMaxEntry;
  char* const first = out.room(kRoom);
  if (zeros > 0) std::memcpy(first, kZeros.data(), 2 * kShortZeros);
  // Cannot fail: the room holds 32 zeros and the longest entry.
  char* const last = std::to_chars(first + 2 * zeros, first + kRoom - 1, v).ptr;
  *last = ' ';
  out.commit(last + 1);
}

}  // namespace

Figures figures_of(const Tally& tally, std::int64_t relations) {
  Figures figures;
  figures.users = std::max(tally.n(), 0);
  figures.relations = relations;
  if (figures.users > 0) figures.most_user = 1;
  tally.for_each_counted([&](std::int32_t u, std::int64_t count) {
    figures.friends += count;
    if (count > figures.most) {
      figures.most = count;
      figures.most_user = u;
    }
  });
  if (lists_everyone(tally.k())) {
    figures.listed = figures.users;
  } else {
    tally.for_each_listed([&](std::int32_t) { ++figures.listed; });
  }
  return figures;
}

namespace {

// tally(), a network stored as tables counted `by_ranges` of users or not.
Tally tally_by(Network net, std::size_t threads, bool by_ranges) {
  if (net.storage() == Storage::kTables) {
    auto& p = std::get<RelationTable>(net.kept());
    if (threads > 1 && !by_ranges) {
      // The threads' own tables take memory that one thread does without:
      // where it runs out, the relations are counted again on one.
      try {
        return {net.n(), net.k(), count_in_tables(net.n(), net.k(), p, threads, false)};
      } catch (const std::bad_alloc&) {
      }
    }
    // By ranges, the threads take no more memory than one.
    return {net.n(), net.k(),
            count_in_tables(net.n(), net.k(), p, by_ranges ? threads : 1, by_ranges)};
  }
  auto& kept = std::get<GroupedEnds>(net.kept());
  kept.ends.truncate(count_grouped_ends(kept, net.k(), threads));
  return {net.n(), net.k(), std::move(kept.ends)};
}

}  // namespace

Tally tally(Network net, std::size_t threads) {
  const bool by_ranges = counts_by_ranges(net.n());
  return tally_by(std::move(net), threads, by_ranges);
}

Tally TEST_tally(Network net, std::size_t threads, bool by_ranges) {
  return tally_by(std::move(net), threads, by_ranges);
}

void write_report_a(const Tally& tally, Output& out) {
  out.text("a) ");
  // The users it skips are written as runs of zeros, so a large n costs
  // output only.
  std::int64_t next = 1;
  tally.for_each_counted([&](std::int32_t u, std::int64_t count) {
    write_zeros_then_entry(out, u - next, count);
    next = std::int64_t{u} + 1;
  });
  write_zeros(out, std::int64_t{tally.n()} + 1 - next);
}

void write_report_b(const Tally& tally, Output& out, std::int32_t first_user) {
  out.text(kLineBreak);
  out.text("b) ");
  const std::int64_t shift = std::int64_t{first_user} - 1;
  bool listed = false;
  if (lists_everyone(tally.k())) {
    for (std::int64_t u = 1; u <= tally.n() && !out.failed(); ++u) write_entry(out, u + shift);
    listed = tally.n() >= 1;
  } else {
    tally.for_each_listed([&](std::int32_t u) {
      write_entry(out, u + shift);
      listed = true;
    });
  }
  if (!listed) out.text("NU");
}

void write_table(const Tally& tally, Output& out, std::int32_t first_user) {
  out.text("utilizator\tprieteni\traportul_b\n");
  const std::int64_t shift = std::int64_t{first_user} - 1;
  const auto row = [&](std::int64_t u, std::int64_t count, bool listed) {
    out.number(u + shift, '\t');
    out.number(count, '\t');
    out.text(listed ? "1\n" : "0\n");
  };
  // The users it skips have no friends, and are listed only when every
  // user is.
  const bool everyone = lists_everyone(tally.k());
  std::int64_t next = 1;
  const auto rows_without_friends = [&](std::int64_t to) {
    for (; next < to && !out.failed(); ++next) row(next, 0, everyone);
  };
  tally.for_each_row([&](std::int32_t u, std::int64_t count, bool listed) {
    rows_without_friends(u);
    row(u, count, listed);
    next = std::int64_t{u} + 1;
  });
  rows_without_friends(std::int64_t{tally.n()} + 1);
}

}  // namespace prieteni
