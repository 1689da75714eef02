// The sizes that shape the chunks of a message: the buffer sizes a server announces are held to
// OPC UA's least, and a message is cut into chunks no larger than the size given, or refused when
// a chunk would hold nothing of it.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ua/BinaryWriter.h"
#include "ua/Framing.h"
#include "ua/SecureChunks.h"

namespace torve::link::testing {
namespace {

using ua::Bytes;

struct AcknowledgeCase {
  std::uint32_t receiveBufferSize;
  std::uint32_t sendBufferSize;
  bool accepted;
};

class AcknowledgedSizes : public ::testing::TestWithParam<AcknowledgeCase> {};

TEST_P(AcknowledgedSizes, BelowOpcUasLeastAreRefused) {
  const AcknowledgeCase& c = GetParam();
  ua::BinaryWriter out;
  out.UInt32(0);
  out.UInt32(c.receiveBufferSize);
  out.UInt32(c.sendBufferSize);
  out.UInt32(0);
  out.UInt32(0);
  ua::BinaryReader in(out.Data(), {});
  if (c.accepted) {
    EXPECT_EQ(ua::DecodeAcknowledge(in).receiveBufferSize, c.receiveBufferSize);
  } else {
    EXPECT_THROW(ua::DecodeAcknowledge(in), ua::DecodeError);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AcknowledgedSizes,
    ::testing::Values(AcknowledgeCase{8192, 8192, true}, AcknowledgeCase{65535, 65535, true},
                      AcknowledgeCase{8191, 65535, false}, AcknowledgeCase{65535, 8191, false},
                      AcknowledgeCase{56, 65535, false}, AcknowledgeCase{40, 65535, false},
                      AcknowledgeCase{0, 0, false}),
    [](const auto& info) {
      return std::to_string(info.param.receiveBufferSize) + "_" +
             std::to_string(info.param.sendBufferSize);
    });

Bytes Numbered(std::size_t size) {
  Bytes body(size);
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return body;
}

class PlainChunkSizes : public ::testing::TestWithParam<std::size_t> {};

// A chunk of the None policy is its headers and a part of the body.
TEST_P(PlainChunkSizes, AreHeldOrRefusedWhenNoBodyFits) {
  const std::size_t maxChunk = GetParam();
  const Bytes body = Numbered(300);
  std::uint32_t sequence = 1;
  if (maxChunk <= ua::kSymmetricOverhead) {
    EXPECT_THROW(ua::EncodeSymmetricChunks("MSG", 1, 1, sequence, 1, body, maxChunk),
                 std::length_error);
    return;
  }
  const std::vector<Bytes> chunks =
      ua::EncodeSymmetricChunks("MSG", 1, 1, sequence, 1, body, maxChunk);
  Bytes carried;
  for (const Bytes& chunk : chunks) {
    EXPECT_LE(chunk.size(), maxChunk);
    carried.insert(carried.end(), chunk.begin() + ua::kSymmetricOverhead, chunk.end());
  }
  EXPECT_EQ(carried, body);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlainChunkSizes, ::testing::Values(8192, 100, 25, 24, 8, 0),
                         [](const auto& info) { return std::to_string(info.param); });

// Sequence numbers of the chunks a channel receives, secured or not: each must follow the last,
// and may wrap to a small number once past 4294966271.
struct SequenceCase {
  const char* name;
  std::uint32_t first;
  std::uint32_t second;
  bool accepted;
};

class SequenceNumbers : public ::testing::TestWithParam<SequenceCase> {};

Bytes ChunkNumbered(std::uint32_t sequenceNumber, std::uint32_t requestId) {
  ua::BinaryWriter out;
  ua::WriteSymmetricChunkStart(out, "MSG", true, 7, 1, sequenceNumber, requestId);
  return ua::FinishChunk(out);
}

TEST_P(SequenceNumbers, FollowEachOther) {
  const SequenceCase& c = GetParam();
  ua::MessageAssembler assembler(0, {});
  const ua::ChunkHeader header{"MSG", 'F', 24};
  EXPECT_TRUE(assembler.Add(header, ChunkNumbered(c.first, 1)));
  if (c.accepted) {
    EXPECT_TRUE(assembler.Add(header, ChunkNumbered(c.second, 2)));
  } else {
    EXPECT_THROW(assembler.Add(header, ChunkNumbered(c.second, 2)), ua::DecodeError);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SequenceNumbers,
                         ::testing::Values(SequenceCase{"Next", 41, 42, true},
                                           SequenceCase{"Repeated", 41, 41, false},
                                           SequenceCase{"Skipped", 41, 43, false},
                                           SequenceCase{"Earlier", 41, 40, false},
                                           SequenceCase{"WrappedPastTheTop", 4294966272u, 1, true},
                                           SequenceCase{"WrappedTooEarly", 4294966000u, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
