// Buffered console output.
#include "writing/output.h"

namespace prieteni {

namespace {

// `text` between double quotes, with its escapes.
std::string escaped(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string shown = "\"";
  for (const char c : text) {
    // Unsigned, as a plain char may be negative and would then index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xfU];
    }
  }
  shown += '"';
  return shown;
}

}  // namespace

std::string quoted(std::string_view text, bool cut) {
  // Cut before escaping, so the limit is on the text's own bytes: 32 of them may show as 128
  // characters.
  if (text.size() > kShownBytes) {
    text = text.substr(0, kShownBytes);
    cut = true;
  }
  return escaped(text) + (cut ? "..." : "");
}

std::string quoted_whole(std::string_view text) { return escaped(text); }

void Output::write_out(std::string_view s) {
  if (failed_) return;
  out_.write(s.data(), static_cast<std::streamsize>(s.size()));
  if (!out_) failed_ = true;
}

void Output::drain() {
  if (used_ == 0) return;
  write_out(std::string_view(buf_.data(), used_));
  // Emptied even when the write was dropped, so room() and text_slow() find space after a failure
  // too.
  used_ = 0;
}

void Output::text_slow(std::string_view s) {
  // What was collected goes first, to keep the order. With 65000 bytes held, a text of 600 finds
  // 536 free: the 65000 are handed on and the text starts the buffer.
  drain();
  if (s.size() >= buf_.size()) return write_out(s);
  std::memcpy(buf_.data() + used_, s.data(), s.size());
  used_ += s.size();
}

void Output::flush() {
  drain();
  if (!failed_) {
    out_.flush();
    if (!out_) failed_ = true;
  }
}

}  // namespace prieteni
