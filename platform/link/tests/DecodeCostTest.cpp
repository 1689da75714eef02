// What decoding an answer costs, counted in the decoder's steps (its reads and the elements of its
// arrays), never timed: whatever values an answer holds, decoding it, or refusing it, takes at
// most a fixed number of steps per byte received, at any size of the answer.

#include <gtest/gtest.h>

#include <string>

#include "CostlyValues.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

// The steps one byte of an answer may cost. A well-formed answer takes at most two (an element
// of one byte and its read); the rest is room for the refusal of one that claims more.
constexpr std::size_t kStepsPerByte = 4;

struct CostCase {
  CostlyValue value;
  std::size_t bytes;  // of the whole answer
};

void PrintTo(const CostCase& c, std::ostream* out) {
  *out << c.value.name << " in " << c.bytes << " bytes";
}

std::vector<CostCase> CostCases() {
  std::vector<CostCase> cases;
  for (const CostlyValue& value : CostlyValues()) {
    for (std::size_t bytes : {512, 32768}) cases.push_back({value, bytes});
  }
  return cases;
}

class DecodeCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(DecodeCost, StepsPerByteStayUnderAFixedBound) {
  const CostCase& c = GetParam();
  ua::BinaryWriter out;
  const std::size_t results = WriteReadAnswerOf(out, c.value, c.bytes);
  ASSERT_GT(results, 0u);
  const std::vector<std::uint8_t> answer = out.Take();
  ua::BinaryReader in(answer, {});
  bool refused = false;
  try {
    ua::ReadReadResults(in, results);
  } catch (const ua::DecodeError&) {
    refused = true;
  }
  // Arrays of a type that carries no value are refused; everything else is taken.
  EXPECT_EQ(refused, !c.value.wellFormed);
  EXPECT_LE(in.Spent(), kStepsPerByte * answer.size())
      << in.Spent() << " steps for " << answer.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecodeCost, ::testing::ValuesIn(CostCases()),
                         [](const auto& info) {
                           return std::string(info.param.value.name) + "_" +
                                  std::to_string(info.param.bytes);
                         });

}  // namespace
}  // namespace torve::link::testing
