// What decoding an answer costs, counted in the decoder's steps (its reads and the elements of its
// arrays), never timed: whatever values an answer holds, decoding it, or refusing it, takes at
// most a fixed number of steps per byte received, at any size of the answer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CostlyValues.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

// The steps one byte of an answer may cost: the budget of the answer's reader, within which every
// reader of the answer decodes, a reader of a notification's body inside it included.
constexpr std::size_t kStepsPerByte = ua::kDecodeUnitsPerByte;
// A well-formed answer takes at most two (an element of one byte and its read); the rest of the
// budget is room for the refusal of one that claims more.
constexpr std::size_t kWellFormedStepsPerByte = 2;

// An answer the client decodes: writing its fields gives the results a request asked (none for
// a Publish answer), decoding them the number of values taken.
struct AnswerKind {
  const char* name;
  std::function<std::size_t(ua::BinaryWriter&, const CostlyValue&, std::size_t bytes)> write;
  std::function<std::size_t(ua::BinaryReader&, std::size_t asked)> read;
};

std::vector<AnswerKind> AnswerKinds() {
  return {
      {"read", WriteReadAnswerOf,
       [](ua::BinaryReader& in, std::size_t asked) {
         return ua::ReadReadResults(in, asked).size();
       }},
      {"publish",
       [](ua::BinaryWriter& out, const CostlyValue& value, std::size_t bytes) {
         WritePublishOf(out, {value}, bytes);
         return std::size_t{0};
       },
       [](ua::BinaryReader& in, std::size_t) { return ua::ReadPublish(in).changes.size(); }},
  };
}

struct CostCase {
  AnswerKind answer;
  CostlyValue value;
  std::size_t bytes;  // of the whole answer
};

void PrintTo(const CostCase& c, std::ostream* out) {
  *out << c.answer.name << " of " << c.value.name << " in " << c.bytes << " bytes";
}

std::vector<CostCase> CostCases() {
  std::vector<CostCase> cases;
  for (const AnswerKind& answer : AnswerKinds()) {
    for (const CostlyValue& value : CostlyValues()) {
      for (std::size_t bytes : {512, 32768}) cases.push_back({answer, value, bytes});
    }
  }
  return cases;
}

class DecodeCost : public ::testing::TestWithParam<CostCase> {};

// The steps are counted by the answer's reader, whose budget throws past kStepsPerByte a byte, so
// the bound holds only when every step of the answer is counted there. A well-formed answer shows
// it: each value taken costs at least one step, and all of them together no more than the
// well-formed bound, far below the budget.
TEST_P(DecodeCost, EveryStepOfTheAnswerIsCountedAndStaysUnderAFixedBound) {
  const CostCase& c = GetParam();
  ua::BinaryWriter out;
  const std::size_t asked = c.answer.write(out, c.value, c.bytes);
  const std::vector<std::uint8_t> answer = out.Take();
  ua::BinaryReader in(answer, {});
  std::size_t values = 0;
  bool refused = false;
  try {
    values = c.answer.read(in, asked);
  } catch (const ua::DecodeError&) {
    refused = true;
  }
  // Arrays of a type that carries no value are refused; everything else is taken.
  ASSERT_EQ(refused, !c.value.wellFormed);
  if (refused) return;
  EXPECT_GT(values, 0u);
  EXPECT_GE(in.Spent(), values) << "the steps of " << values << " values are not all counted";
  EXPECT_LE(in.Spent(), kWellFormedStepsPerByte * answer.size())
      << in.Spent() << " steps for " << answer.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecodeCost, ::testing::ValuesIn(CostCases()),
                         [](const auto& info) {
                           return std::string(info.param.answer.name) + "_" +
                                  info.param.value.name + "_" + std::to_string(info.param.bytes);
                         });

}  // namespace
}  // namespace torve::link::testing
