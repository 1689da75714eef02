// The heap a service answer takes while it is decoded: whatever a server puts into one answer
// of up to the largest size the client accepts, decoding it (or refusing it) takes at most a
// small multiple of the answer's own size. The program counts every allocation of the heap
// itself, so it holds these tests alone.

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "FloodedAnswers.h"
#include "HeapHooks.h"
#include "ua/Channel.h"
#include "ua/Services.h"

namespace {

std::atomic<std::size_t> allocated{0};
std::atomic<std::size_t> peak{0};

}  // namespace

namespace torve::link::testing {

void* HeapBlockMade(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const std::size_t now = allocated += malloc_usable_size(block);
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return block;
}

void HeapBlockGivenBack(void* block) noexcept {
  if (block == nullptr) return;
  allocated -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace torve::link::testing

namespace torve::link::ua {
namespace {

// The largest message the client accepts, and the multiple of an answer's size its decoding may
// take.
const std::size_t kLargestMessage = ChannelSettings{}.maxMessageSize;
constexpr std::size_t kSmallMultiple = 6;
// What the requests of these answers asked for.
constexpr std::size_t kAsked = 3;

// An answer's fields filled with as many of the smallest elements as the largest message holds.
struct AnswerCase {
  const char* what;
  std::function<void(BinaryWriter&)> fill;
  std::function<void(BinaryReader&)> decode;
};

// Elements of `bytes` each, as many as fit the largest message (with room for the fields around
// them) and one array.
std::size_t Fitting(std::size_t bytes) {
  return std::min<std::size_t>((kLargestMessage - 64) / bytes, DecodeLimits{}.maxArrayLength);
}

// An array of as many copies of the element as fit.
void Filled(BinaryWriter& out, const std::function<void(BinaryWriter&)>& element) {
  BinaryWriter one;
  element(one);
  const std::size_t count = Fitting(one.Size());
  out.ArrayLength(count);
  for (std::size_t i = 0; i < count; ++i) element(out);
}

void SmallestApplication(BinaryWriter& out) {
  for (int i = 0; i < 2; ++i) out.NullString();  // application and product URI
  out.Byte(0);                                   // localized text: nothing
  out.Int32(0);                                  // application type
  for (int i = 0; i < 3; ++i) out.NullString();  // gateway, profile, discovery URLs
}

void SmallestEndpoint(BinaryWriter& out) {
  out.NullString();  // URL
  SmallestApplication(out);
  out.NullString();  // certificate
  out.Int32(1);      // mode
  out.NullString();  // policy
  out.Int32(-1);     // user tokens
  out.NullString();  // transport profile
  out.Byte(0);       // security level
}

class AnswerMemory : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerMemory, DecodingTakesASmallMultipleOfTheAnswersSize) {
  BinaryWriter out;
  GetParam().fill(out);
  ASSERT_LE(out.Size(), kLargestMessage);
  const std::vector<std::uint8_t> message = out.Take();
  const std::size_t before = allocated.load();
  peak = before;
  try {
    BinaryReader in(message, DecodeLimits{});
    GetParam().decode(in);
  } catch (const DecodeError&) {
    // Refused: as good as decoded, as long as the refusal came before the memory.
  }
  EXPECT_LE(peak.load() - before, kSmallMultiple * message.size())
      << "a message of " << message.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerMemory,
    ::testing::Values(
        AnswerCase{"publish_of_millions_of_changes",
                   [](BinaryWriter& out) { testing::WritePublishFlood(out, kLargestMessage); },
                   [](BinaryReader& in) { ReadPublish(in); }},
        AnswerCase{"read_of_a_million_results_to_three_asked",
                   [](BinaryWriter& out) {
                     Filled(out, [](BinaryWriter& value) { value.Byte(0); });
                     out.Int32(-1);
                   },
                   [](BinaryReader& in) { ReadReadResults(in, kAsked); }},
        AnswerCase{"write_results_to_three_asked",
                   [](BinaryWriter& out) {
                     Filled(out, [](BinaryWriter& status) { status.UInt32(0); });
                     out.Int32(-1);
                   },
                   [](BinaryReader& in) { ReadStatusResults(in, kAsked); }},
        AnswerCase{"monitored_items_to_three_asked",
                   [](BinaryWriter& out) {
                     Filled(out, [](BinaryWriter& item) {
                       item.UInt32(0);
                       item.UInt32(1);
                       item.Double(0);
                       item.UInt32(1);
                       WriteNullExtensionObject(item);
                     });
                     out.Int32(-1);
                   },
                   [](BinaryReader& in) { ReadCreateMonitoredItems(in, kAsked); }},
        AnswerCase{"endpoints", [](BinaryWriter& out) { Filled(out, SmallestEndpoint); },
                   [](BinaryReader& in) { ReadGetEndpoints(in); }},
        AnswerCase{"servers", [](BinaryWriter& out) { Filled(out, SmallestApplication); },
                   [](BinaryReader& in) { ReadFindServers(in); }},
        AnswerCase{"session_with_endpoints",
                   [](BinaryWriter& out) {
                     WriteNodeId(out, NodeId::Number(1));
                     WriteNodeId(out, NodeId::Number(2));
                     out.Double(0);
                     out.NullString();
                     out.NullString();
                     Filled(out, SmallestEndpoint);
                     out.Int32(-1);
                     out.NullString();
                     out.NullString();
                     out.UInt32(0);
                   },
                   [](BinaryReader& in) { ReadCreateSession(in); }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torve::link::ua
