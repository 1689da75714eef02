#pragma once
// Fixed-size tables indexed from 1, as the computation library's routines index them, and
// fixed-width blank-padded texts. A table of two or three indices stores its first index fastest,
// except a RowTable2, which stores its second index fastest, and a SeriesTable3, which stores its
// third index fastest.
// Nothing here allocates: every table lives inside the library's one data area.
//
// Index checks: every index is checked with assert(), so debug and sanitizer builds stop at the
// first access outside a table; release builds do not pay for the check. Indices that come from a
// file are checked by the readers themselves before they are used.

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

namespace torve::library {

// One-index table of N elements, t(1) .. t(N).
template <typename T, int N>
struct Table1 {
  static constexpr int kSize = N;
  std::array<T, N> v{};

  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return v[static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return v[static_cast<std::size_t>(i - 1)];
  }
  // Element i (1-based) is data()[i - 1].
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
  void Fill(const T& value) { v.fill(value); }
};

// Two-index table t(i, j), i = 1..N1 varying fastest, j = 1..N2; or, with `RowsContiguous`, j
// varying fastest, for the tables whose rows are read and written whole far more often than their
// columns.
template <typename T, int N1, int N2, bool RowsContiguous = false>
struct Table2 {
  static constexpr int kSize1 = N1;
  static constexpr int kSize2 = N2;
  std::array<T, static_cast<std::size_t>(N1) * N2> v{};

  static std::size_t Offset(int i, int j) {
    assert(i >= 1 && i <= N1 && j >= 1 && j <= N2);
    if constexpr (RowsContiguous) {
      return static_cast<std::size_t>(N2) * (i - 1) + static_cast<std::size_t>(j - 1);
    } else {
      return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(N1) * (j - 1);
    }
  }
  T& operator()(int i, int j) { return v[Offset(i, j)]; }
  const T& operator()(int i, int j) const { return v[Offset(i, j)]; }
  // Column j (all i) is contiguous: Column(j)[i - 1] is t(i, j).
  T* Column(int j) requires(!RowsContiguous) { return &v[Offset(1, j)]; }
  const T* Column(int j) const requires(!RowsContiguous) { return &v[Offset(1, j)]; }
  // Row i (all j) is contiguous: Row(i)[j - 1] is t(i, j).
  T* Row(int i) requires RowsContiguous { return &v[Offset(i, 1)]; }
  const T* Row(int i) const requires RowsContiguous { return &v[Offset(i, 1)]; }
  void Fill(const T& value) { v.fill(value); }
};

template <typename T, int N1, int N2>
using RowTable2 = Table2<T, N1, N2, true>;

// Three-index table t(i, j, k), i fastest, then j, then k; or, with `SeriesContiguous`, k fastest,
// then j, then i, for the tables of series over k that are written and read whole series at a
// time.
template <typename T, int N1, int N2, int N3, bool SeriesContiguous = false>
struct Table3 {
  static constexpr int kSize1 = N1;
  static constexpr int kSize2 = N2;
  static constexpr int kSize3 = N3;
  std::array<T, static_cast<std::size_t>(N1) * N2 * N3> v{};

  static std::size_t Offset(int i, int j, int k) {
    assert(i >= 1 && i <= N1 && j >= 1 && j <= N2 && k >= 1 && k <= N3);
    if constexpr (SeriesContiguous) {
      return static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(N3) * (j - 1) +
             static_cast<std::size_t>(N3) * N2 * (i - 1);
    } else {
      return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(N1) * (j - 1) +
             static_cast<std::size_t>(N1) * N2 * (k - 1);
    }
  }
  T& operator()(int i, int j, int k) { return v[Offset(i, j, k)]; }
  const T& operator()(int i, int j, int k) const { return v[Offset(i, j, k)]; }
  // Series (i, j) is contiguous: Series(i, j)[k - 1] is t(i, j, k).
  T* Series(int i, int j) requires SeriesContiguous { return &v[Offset(i, j, 1)]; }
  const T* Series(int i, int j) const requires SeriesContiguous { return &v[Offset(i, j, 1)]; }
  void Fill(const T& value) { v.fill(value); }
};

template <typename T, int N1, int N2, int N3>
using SeriesTable3 = Table3<T, N1, N2, N3, true>;

// Text of exactly N characters, blank-padded on the right, as the library keeps names and state
// words ("GOOD", "ON  ", "LOG "). Assigning a longer text keeps its first N characters.
template <int N>
struct FixedText {
  std::array<char, N> c;

  FixedText() { c.fill(' '); }
  FixedText(std::string_view s) { Assign(s); }  // NOLINT: texts convert implicitly on purpose

  FixedText& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  void Assign(std::string_view s) {
    c.fill(' ');
    for (std::size_t i = 0; i < s.size() && i < static_cast<std::size_t>(N); ++i) c[i] = s[i];
  }
  std::string_view View() const { return std::string_view(c.data(), N); }
  std::string Str() const { return std::string(c.data(), N); }
  // The text up to its last non-blank character.
  std::string_view Trimmed() const {
    std::string_view s = View();
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  bool IsBlank() const { return Trimmed().empty(); }
  // Compares with `s` padded to N characters (exact, case-sensitive, blanks included).
  bool operator==(std::string_view s) const { return *this == FixedText(s); }
  bool operator==(const FixedText& o) const { return c == o.c; }
};

}  // namespace torve::library
