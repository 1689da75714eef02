// The singular values against an independent double-precision reference: the square roots of the
// eigenvalues of AᵀA found by cyclic Jacobi rotations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "torve/models/SingularValues.h"

namespace torve::models {
namespace {

using Rows = std::vector<std::vector<double>>;

// Eigenvalues of the symmetric matrix b by cyclic Jacobi sweeps.
std::vector<double> JacobiEigenvalues(Rows b) {
  const std::size_t n = b.size();
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (std::size_t p = 0; p < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) off += b[p][q] * b[p][q];
    if (off < 1e-30) break;
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t q = p + 1; q < n; ++q) {
        if (b[p][q] == 0.0) continue;
        const double theta = (b[q][q] - b[p][p]) / (2.0 * b[p][q]);
        const double t =
            (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1.0 / std::sqrt(t * t + 1);
        const double s = t * c;
        for (std::size_t k = 0; k < n; ++k) {  // columns p and q
          const double bkp = b[k][p], bkq = b[k][q];
          b[k][p] = c * bkp - s * bkq;
          b[k][q] = s * bkp + c * bkq;
        }
        for (std::size_t k = 0; k < n; ++k) {  // rows p and q
          const double bpk = b[p][k], bqk = b[q][k];
          b[p][k] = c * bpk - s * bqk;
          b[q][k] = s * bpk + c * bqk;
        }
      }
    }
  }
  std::vector<double> eigen(n);
  for (std::size_t i = 0; i < n; ++i) eigen[i] = b[i][i];
  return eigen;
}

// The n singular values of the m x n matrix a, largest first, then m - n zeros.
std::vector<double> ReferenceValues(const Rows& a) {
  const std::size_t m = a.size(), n = a[0].size();
  Rows ata(n, std::vector<double>(n, 0.0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      for (std::size_t k = 0; k < m; ++k) ata[i][j] += a[k][i] * a[k][j];
  std::vector<double> values;
  for (double e : JacobiEigenvalues(ata)) values.push_back(std::sqrt(std::max(e, 0.0)));
  std::sort(values.rbegin(), values.rend());
  values.resize(m, 0.0);
  return values;
}

SvdMatrix ToMatrix(const Rows& a) {
  SvdMatrix matrix(static_cast<int>(a.size()), static_cast<int>(a[0].size()));
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[0].size(); ++j)
      matrix(static_cast<int>(i + 1), static_cast<int>(j + 1)) = static_cast<float>(a[i][j]);
  return matrix;
}

struct SvdCase {
  const char* name;
  Rows a;
};

class SingularValuesTest : public ::testing::TestWithParam<SvdCase> {};

TEST_P(SingularValuesTest, MatchTheEigenvaluesOfTheGramMatrix) {
  const Rows& a = GetParam().a;
  SvdMatrix matrix = ToMatrix(a);
  const auto w = SingularValues(matrix);
  ASSERT_TRUE(w.has_value());
  ASSERT_EQ(w->size(), a.size() + 1);
  const std::size_t n = a[0].size();
  for (std::size_t i = n + 1; i <= a.size(); ++i) EXPECT_EQ((*w)[i], 0.0f) << "padding " << i;
  std::vector<double> got(w->begin() + 1, w->end());
  for (double v : got) EXPECT_GE(v, 0.0);
  std::sort(got.rbegin(), got.rend());
  const auto expected = ReferenceValues(a);
  const double tolerance = 1e-5 * std::max(expected[0], 1e-6);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(got[i], expected[i], tolerance) << "value " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, SingularValuesTest,
    ::testing::Values(
        SvdCase{"OneByOneNegative", {{-2.5}}}, SvdCase{"TwoByTwo", {{1.5, -0.7}, {0.2, 0.9}}},
        SvdCase{"Diagonal", {{3.0, 0.0, 0.0}, {0.0, -7.0, 0.0}, {0.0, 0.0, 0.5}}},
        // Two MVs against four CVs: two rows of exact zeros pad the matrix to 4 x 4.
        SvdCase{"TwoMvsFourCvsPadded",
                {{1.2, -0.4, 2.0, 0.3}, {0.5, 0.8, -1.1, 1e-6}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        SvdCase{"FiveByThree",
                {{0.9, 0.1, -0.3},
                 {0.4, 1.7, 0.2},
                 {-0.6, 0.5, 2.2},
                 {1.1, -0.8, 0.05},
                 {0.3, 0.3, 0.3}}},
        SvdCase{"RankDeficient", {{1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.5, -1.0, 0.25}}},
        SvdCase{"TinyStandInsBesideLargeGains", {{1e-6, 25.0}, {40.0, 1e-6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The closed form of a 2 x 2: s² = (S ± sqrt(S² - 4 det²)) / 2 with S the sum of squares.
TEST(SingularValues, TwoByTwoMatchesTheClosedForm) {
  const double a = 4.0, b = 1.0, c = -2.0, d = 3.0;
  const double sum = a * a + b * b + c * c + d * d, det = a * d - b * c;
  const double root = std::sqrt(sum * sum - 4 * det * det);
  SvdMatrix m = ToMatrix({{a, b}, {c, d}});
  auto w = SingularValues(m);
  ASSERT_TRUE(w.has_value());
  std::vector<double> got{(*w)[1], (*w)[2]};
  std::sort(got.rbegin(), got.rend());
  EXPECT_NEAR(got[0], std::sqrt((sum + root) / 2), 1e-5);
  EXPECT_NEAR(got[1], std::sqrt((sum - root) / 2), 1e-5);
}

TEST(SingularValues, ANanNeverConverges) {
  SvdMatrix m = ToMatrix({{1.0, 2.0}, {3.0, 4.0}});
  m(2, 2) = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(SingularValues(m).has_value());
}

struct PythagCase {
  float a, b, expected;
};

class PythagTest : public ::testing::TestWithParam<PythagCase> {};

TEST_P(PythagTest, IsTheHypotenuseWithoutOverflow) {
  const auto& c = GetParam();
  EXPECT_FLOAT_EQ(Pythag(c.a, c.b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PythagTest,
                         ::testing::Values(PythagCase{3, 4, 5}, PythagCase{-5, 12, 13},
                                           PythagCase{0, 0, 0}, PythagCase{0, -2, 2},
                                           PythagCase{3e30f, 4e30f, 5e30f}));

}  // namespace
}  // namespace torve::models
