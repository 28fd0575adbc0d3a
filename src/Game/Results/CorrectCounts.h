// CorrectCounts.h: a result's correct-colour counts, one per judged attempt, held inline.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace Game::Results {

// A long history holds hundreds of thousands of results: their few counts live inside the
// result, with no allocation of their own. The interface is the part of std::vector that
// results use; more counts than a board has attempts throw std::length_error.
class CorrectCounts {
 public:
  static constexpr size_t kCapacity = 4;

  CorrectCounts() = default;
  CorrectCounts(std::initializer_list<int32_t> counts) { assign(counts.begin(), counts.end()); }
  CorrectCounts(const std::vector<int32_t>& counts) { assign(counts.begin(), counts.end()); }  // NOLINT: as a vector

  template <class It>
  void assign(It first, It last) {
    clear();
    for (; first != last; ++first) push_back(*first);
  }
  void assign(size_t n, int32_t value) {
    clear();
    for (size_t i = 0; i < n; ++i) push_back(value);
  }
  void push_back(int32_t value) {
    if (_size == kCapacity) throw std::length_error("more correct-colour counts than attempts");
    _counts[_size++] = value;
  }
  void reserve(size_t n) const {
    if (n > kCapacity) throw std::length_error("more correct-colour counts than attempts");
  }
  void clear() { _size = 0; }

  size_t size() const { return _size; }
  bool empty() const { return _size == 0; }
  int32_t operator[](size_t i) const { return _counts[i]; }
  int32_t& operator[](size_t i) { return _counts[i]; }
  int32_t back() const { return _counts[_size - 1]; }
  const int32_t* begin() const { return _counts.data(); }
  const int32_t* end() const { return _counts.data() + _size; }

  operator std::vector<int32_t>() const { return {begin(), end()}; }  // NOLINT: as a vector

  friend bool operator==(const CorrectCounts& a, const CorrectCounts& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::array<int32_t, kCapacity> _counts{};
  uint8_t _size = 0;
};

}  // namespace Game::Results
