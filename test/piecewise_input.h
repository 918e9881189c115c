// Test helper: input that arrives in pieces, as from a terminal or a pipe.
#ifndef PRIETENI_PIECEWISE_INPUT_H_
#define PRIETENI_PIECEWISE_INPUT_H_

#include <algorithm>
#include <cstddef>
#include <functional>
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

}  // namespace prieteni_test

#endif  // PRIETENI_PIECEWISE_INPUT_H_
