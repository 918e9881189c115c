// Test helper: stream buffers that stand in for a console, a pipe, a file or
// a disk: input that arrives in pieces, or ends or fails the ways real
// streams do, and output that takes only so much.
#ifndef PRIETENI_TEST_FAKE_STREAMS_H_
#define PRIETENI_TEST_FAKE_STREAMS_H_

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace prieteni_test {

// Hands out `text` in pieces whose sizes cycle through `sizes`, one piece
// each time the reader has used up the last one. Calls `on_wait` whenever the
// reader asks for more, the time when a real console would make it wait.
// REQUIRES: `sizes` is not empty and holds no 0.
class PiecewiseInput : public std::streambuf {
 public:
  PiecewiseInput(
      std::string text, std::vector<std::size_t> sizes, std::function<void()> on_wait = [] {})
      : text_(std::move(text)), sizes_(std::move(sizes)), on_wait_(std::move(on_wait)) {}

 protected:
  int_type underflow() override {
    on_wait_();
    if (at_ >= text_.size()) return traits_type::eof();
    const std::size_t n = std::min(sizes_[turn_++ % sizes_.size()], text_.size() - at_);
    char* start = text_.data() + at_;
    setg(start, start, start + n);
    at_ += n;
    return traits_type::to_int_type(*start);
  }

 private:
  std::string text_;
  std::vector<std::size_t> sizes_;
  std::function<void()> on_wait_;
  std::size_t at_ = 0;
  std::size_t turn_ = 0;
};

// Hands out `text` a byte at a time and holds none of it, as std::cin's
// buffer does while synchronised with stdio: in_avail() says 0 even when a
// byte is ready. Each byte arrives only when it is asked for, after a call
// of `on_wait`, the time when a real console would make the reader wait.
class UnbufferedInput : public std::streambuf {
 public:
  explicit UnbufferedInput(
      std::string text, std::function<void()> on_wait = [] {})
      : text_(std::move(text)), on_wait_(std::move(on_wait)) {}

 protected:
  int_type underflow() override {
    arrive();
    return at_ < text_.size() ? traits_type::to_int_type(text_[at_]) : traits_type::eof();
  }
  int_type uflow() override {
    arrive();
    return at_ < text_.size() ? traits_type::to_int_type(text_[at_++]) : traits_type::eof();
  }

 private:
  // The byte at at_ (or the end) arrives, after a wait, unless it has.
  void arrive() {
    if (arrived_ > at_) return;
    on_wait_();
    arrived_ = at_ + 1;
  }

  std::string text_;
  std::function<void()> on_wait_;
  std::size_t at_ = 0;
  std::size_t arrived_ = 0;
};

// Hands out `text` in one piece, then stops giving bytes in one of the ways
// a real input does.
class InputThatStops : public std::streambuf {
 public:
  enum class Then {
    // Says more bytes are at hand, then gives none: a file shorter than its
    // stated size, or Ctrl-D typed at a terminal ahead of more input.
    kEndsThoughMoreIsClaimed,
    // Fails to read: a file stream buffer throws, and the stream notes it.
    kReadError,
  };
  InputThatStops(std::string text, Then then) : text_(std::move(text)), then_(then) {}

 protected:
  std::streamsize showmanyc() override {
    return then_ == Then::kEndsThoughMoreIsClaimed ? 4096 : 0;
  }
  int_type underflow() override {
    if (!given_ && !text_.empty()) {
      given_ = true;
      setg(text_.data(), text_.data(), text_.data() + text_.size());
      return traits_type::to_int_type(text_[0]);
    }
    if (then_ == Then::kReadError) throw std::ios_base::failure("read error");
    return traits_type::eof();
  }

 private:
  std::string text_;
  Then then_;
  bool given_ = false;
};

// A stream buffer that takes `room` bytes, then fails every write.
class ShortDisk : public std::streambuf {
 public:
  explicit ShortDisk(std::size_t room) : room_(room) {}
  const std::string& taken() const { return taken_; }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t now = std::min(static_cast<std::size_t>(n), room_ - taken_.size());
    taken_.append(s, now);
    return static_cast<std::streamsize>(now);
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char one = traits_type::to_char_type(c);
    return xsputn(&one, 1) == 1 ? c : traits_type::eof();
  }

 private:
  std::size_t room_;
  std::string taken_;
};

// A stream buffer that takes nothing, as a full disk: every write fails.
class FullDisk : public ShortDisk {
 public:
  FullDisk() : ShortDisk(0) {}
};

}  // namespace prieteni_test

#endif  // PRIETENI_TEST_FAKE_STREAMS_H_
