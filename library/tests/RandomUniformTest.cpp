/*
 * Checks a random generator, whose state lives in the controller area, against known draws and a
 * separate 64-bit calculation. Each step multiplies the state by 48271 modulo 2^31 - 1; the float
 * draw scales the new state by 2^-31, the double draw divides it by the modulus.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "torve/library/RandomUniform.h"

namespace torve::library {
namespace {

TEST(RandomUniform, ReseedWithOneGivesTheKnownFloatDraws) {
  auto cc = CreateControllerCommon();
  cc->RANDOM_STATE = 987654;  // some earlier sequence
  std::int32_t seed = 1;
  const std::vector<std::uint32_t> expected = {0x37BC8F00u, 0x3DAE257Eu, 0x3F19F23Fu};
  // Only the first pass asks for a reseed; were seed still 1 afterwards, each draw would repeat
  // the first.
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const float r = RANDOM_UNIFORM(*cc, seed);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r), expected[n]) << "draw " << n + 1;
    EXPECT_EQ(seed, -1);  // reseeding happens once; the argument no longer holds 1
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(48271.0f * 0x1p-31f), expected[0]);
}

TEST(RandomUniform, StatesFollowTheMultiplicativeRecurrence) {
  auto cc = CreateControllerCommon();
  // Plain 64-bit arithmetic as the reference for Schrage's method, including a state near the
  // modulus where the 32-bit product would overflow.
  for (std::int32_t start : {1, 2, 44487, 44488, 123456789, 2147483646}) {
    ReseedGenerator(*cc, start);
    std::int64_t ref = start;
    for (int n = 0; n < 1000; ++n) {
      // The product stays below 2^47, so 64 bits hold it.
      ref = ref * 48271 % 2147483647;
      ASSERT_EQ(NextRandomState(*cc), ref) << "start " << start << " draw " << n;
    }
  }
}

TEST(RandomUniform, ZeroStateIsTakenAsMinusOne) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 0);
  // This is -48271 plus the modulus. A state of 0 would stay 0 under multiplication.
  EXPECT_EQ(NextRandomState(*cc), 2147483647 - 48271);
}

TEST(RandomUniform, OtherSeedValuesContinueTheSequence) {
  auto cc = CreateControllerCommon();
  std::int32_t seed = 1;
  RANDOM_UNIFORM(*cc, seed);
  std::int32_t noiseSeed = 0;
  const float second = RANDOM_UNIFORM(*cc, noiseSeed);
  EXPECT_EQ(noiseSeed, 0);
  // 48271 squared is 2330089441, less one modulus 182605794: the second state after a seed of 1.
  EXPECT_EQ(second, static_cast<float>(182605794.0 * 0x1p-31));
}

TEST(RandomUniform, DoubleFormDividesTheStateByTheModulus) {
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, 1);
  EXPECT_EQ(RandomUniformDouble(*cc), 48271.0 / 2147483647.0);
  EXPECT_EQ(RandomUniformDouble(*cc), 182605794.0 / 2147483647.0);
}

TEST(RandomUniform, LargestStateNarrowsToExactlyOne) {
  // The state before 2^31 - 2 is -(48271^-1) mod m; its draw, (2^31 - 2) x 2^-31, rounds to 1.0f.
  constexpr std::int64_t m = 2147483647;
  // As m is prime, 48271^(m - 2) mod m is the inverse, built here by repeated squaring.
  std::int64_t inverse = 1, base = 48271;
  for (std::int64_t e = m - 2; e > 0; e >>= 1) {
    if (e & 1) inverse = inverse * base % m;
    base = base * base % m;
  }
  auto cc = CreateControllerCommon();
  ReseedGenerator(*cc, static_cast<std::int32_t>(m - inverse));
  std::int32_t seed = 0;
  // A caller must allow for 1.0f itself, which the double form never reaches.
  EXPECT_EQ(RANDOM_UNIFORM(*cc, seed), 1.0f);
  EXPECT_EQ(cc->RANDOM_STATE, 2147483646);
}

}  // namespace
}  // namespace torve::library
