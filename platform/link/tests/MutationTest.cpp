// Seeded, bounded mutation runs over answers recorded from the test server: decoding a damaged
// answer either succeeds or is refused with DecodeError; it never crashes, reads outside the
// message or allocates what the message cannot hold (the sanitizer build checks the latter).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "ScriptedPeer.h"
#include "torve/testing/TestDataFolder.h"
#include "ua/Channel.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSeed = 20261213;
constexpr int kDecodeRounds = 2000;  // per recorded answer
constexpr int kChannelRounds = 200;

std::filesystem::path AnswersFolder() {
  return torve::testing::TestDataFolder() / "answers";
}

Bytes Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Decodes an answer body the way the client does for its type.
void DecodeAnswer(const Bytes& body) {
  ua::BinaryReader in(body, {});
  const ua::NodeId type = ua::ReadNodeId(in);
  ua::ReadResponseHeader(in);
  switch (static_cast<ua::MessageId>(type.numeric)) {
    case ua::MessageId::OpenSecureChannelResponse:
      ua::ReadOpenSecureChannel(in);
      break;
    case ua::MessageId::CreateSessionResponse:
      ua::ReadCreateSession(in);
      break;
    case ua::MessageId::ActivateSessionResponse:
      in.String();  // server nonce
      ua::ReadStatusResults(in, AnswerCount(in));
      break;
    case ua::MessageId::FindServersResponse:
      ua::ReadFindServers(in);
      break;
    case ua::MessageId::ReadResponse:
      ua::ReadReadResults(in, AnswerCount(in));
      break;
    case ua::MessageId::CreateSubscriptionResponse:
      ua::ReadCreateSubscription(in);
      break;
    case ua::MessageId::CreateMonitoredItemsResponse:
      ua::ReadCreateMonitoredItems(in, AnswerCount(in));
      break;
    case ua::MessageId::PublishResponse:
      ua::ReadPublish(in);
      break;
    case ua::MessageId::WriteResponse:
    case ua::MessageId::DeleteMonitoredItemsResponse:
    case ua::MessageId::DeleteSubscriptionsResponse:
      ua::ReadStatusResults(in, AnswerCount(in));
      break;
    default:
      break;
  }
}

// One to four damages: a random byte, an extreme 32-bit length, a cut, a repeated stretch.
Bytes Mutate(Bytes bytes, std::mt19937& random) {
  static constexpr std::uint32_t kExtremes[] = {0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF,
                                                0x80000000, 0x00100000, 0x0000FFFF};
  const int damages = 1 + static_cast<int>(random() % 4);
  for (int d = 0; d < damages && !bytes.empty(); ++d) {
    const std::size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0:
        bytes[at] = static_cast<std::uint8_t>(random());
        break;
      case 1: {
        const std::uint32_t value = kExtremes[random() % std::size(kExtremes)];
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
          bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        break;
      }
      case 2:
        bytes.resize(at);
        break;
      default: {
        const std::size_t length = std::min<std::size_t>(random() % 16 + 1, bytes.size() - at);
        const Bytes stretch(bytes.begin() + at, bytes.begin() + at + length);
        bytes.insert(bytes.begin() + at, stretch.begin(), stretch.end());
        break;
      }
    }
  }
  return bytes;
}

std::vector<std::filesystem::path> RecordedAnswers() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(AnswersFolder())) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Mutation, RecordedAnswersDecode) {
  const auto files = RecordedAnswers();
  ASSERT_GE(files.size(), 10u);
  for (const auto& file : files) {
    EXPECT_NO_THROW(DecodeAnswer(Load(file))) << file.filename();
  }
}

TEST(Mutation, DamagedAnswersAreDecodedOrRefused) {
  std::mt19937 random(kSeed);
  for (const auto& file : RecordedAnswers()) {
    SCOPED_TRACE(file.filename().string());
    const Bytes answer = Load(file);
    int refused = 0;
    for (int round = 0; round < kDecodeRounds; ++round) {
      try {
        DecodeAnswer(Mutate(answer, random));
      } catch (const ua::DecodeError&) {
        ++refused;
      }
    }
    // Both outcomes occur, so the run went through the decoder and its checks.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kDecodeRounds);
  }
}

TEST(Mutation, DamagedChunksCloseTheChannelOrAnswer) {
  std::mt19937 random(kSeed);
  const Bytes read = Load(AnswersFolder() / "read.bin");
  ua::ChannelSettings settings;
  settings.callTimeout = 500ms;
  for (int round = 0; round < kChannelRounds; ++round) {
    SCOPED_TRACE(round);
    ScriptedPeer peer([&](PeerSide& side) {
      AcceptChannel(side);
      auto asked = side.Read();
      if (!asked) return;
      // The recorded answer in a chunk for this request, damaged, header included; then the
      // peer hangs up.
      side.Send(Mutate(MessageChunk(asked->requestId, read), random));
    });
    auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), settings);
    ASSERT_NE(channel, nullptr);
    const ua::ReadTarget target[] = {{ua::NodeId::Number(2258)}};
    const auto start = std::chrono::steady_clock::now();
    auto reply = channel->Call(ua::MessageId::ReadRequest, ua::MessageId::ReadResponse,
                               [&](ua::BinaryWriter& out) { ua::WriteRead(out, target); });
    if (reply) channel->DecodeReply(*reply, ReadAsAnswered);
    // Never past the limit, but for the time a busy machine takes to end the call once it is up.
    EXPECT_LE(std::chrono::steady_clock::now() - start, settings.callTimeout * 2);
    EXPECT_EQ(channel->Alive(), channel->LastError().empty()) << channel->LastError();
    channel->Close();
    EXPECT_FALSE(channel->Alive());
  }
}

}  // namespace
}  // namespace torve::link::testing
