// Test helper: input that arrives in pieces, as from a terminal or a pipe,
// and input that ends or fails the ways real streams do.
#ifndef PRIETENI_PIECEWISE_INPUT_H_
#define PRIETENI_PIECEWISE_INPUT_H_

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

}  // namespace prieteni_test

#endif  // PRIETENI_PIECEWISE_INPUT_H_
