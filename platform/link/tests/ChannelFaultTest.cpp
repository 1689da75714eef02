// The channel against a scripted peer that answers with malformed or hostile messages.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Eventually.h"
#include "ScriptedPeer.h"
#include "TestCertificates.h"
#include "ua/BinaryWriter.h"
#include "ua/Channel.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;
using ua::BinaryWriter;
using ua::MessageId;

constexpr std::uint32_t kRead = 634;
constexpr std::uint32_t kMaxMessage = 100000;

Bytes Fields(const std::function<void(BinaryWriter&)>& write) {
  BinaryWriter out;
  write(out);
  return out.Take();
}

// A Read answer's fields: one Double, no diagnostics.
Bytes ReadFields() {
  return Fields([](BinaryWriter& out) {
    out.Int32(1);
    out.Byte(0x01);
    out.Byte(11);
    out.Double(1.5);
    out.Int32(-1);
  });
}

Bytes ReadAnswer(std::uint32_t requestId, const Bytes& fields) {
  return MessageChunk(requestId, ResponseBody(kRead, requestId, fields));
}

Bytes Raw(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// A chunk header of `type` and `kind` declaring `size` bytes, without the bytes.
Bytes HeaderOnly(std::string_view type, char kind, std::uint32_t size) {
  BinaryWriter out;
  out.Bytes(type);
  out.Byte(static_cast<std::uint8_t>(kind));
  out.UInt32(size);
  return out.Take();
}

struct FaultCase {
  const char* name;
  // The bytes sent in answer to the request with this id.
  std::function<Bytes(std::uint32_t)> answer;
  bool answered;         // the call gets its answer
  bool closes;           // the channel closes
  bool hangUp = false;   // the peer closes the connection after the answer
  bool numbered = true;  // the answer's chunks are numbered on from the opening's
};

std::vector<FaultCase> FaultCases() {
  return {
      {"WellFormed", [](std::uint32_t id) { return ReadAnswer(id, ReadFields()); }, true, false},
      {"ServiceFault",
       [](std::uint32_t id) { return MessageChunk(id, ResponseBody(397, id, {}, 0x800B0000)); },
       false, false},
      {"BadServiceResult",
       [](std::uint32_t id) {
         return MessageChunk(id, ResponseBody(kRead, id, ReadFields(), 0x80010000));
       },
       false, false},
      {"Abort",
       [](std::uint32_t id) {
         return MessageChunk(id, Fields([](BinaryWriter& out) {
                               out.UInt32(0x80AC0000);
                               out.String("too large");
                             }),
                             'A');
       },
       false, false},
      {"ShortHeader", [](std::uint32_t) { return Raw("MSGF\x10"); }, false, true, true},
      {"SizeBelowTheHeader", [](std::uint32_t) { return HeaderOnly("MSG", 'F', 4); }, false, true},
      {"OversizedChunk", [](std::uint32_t) { return HeaderOnly("MSG", 'F', 65536); }, false, true},
      {"OversizedMessage",
       [](std::uint32_t id) {
         const Bytes part(60000, 0);
         Bytes both = MessageChunk(id, part, 'C');
         const Bytes second = MessageChunk(id, part, 'C');
         both.insert(both.end(), second.begin(), second.end());
         return both;
       },
       false, true},
      {"ManyUnfinishedAnswers",
       [](std::uint32_t id) {
         // Continuation chunks of 60,000 answers never finished.
         Bytes all;
         for (std::uint32_t k = 1; k <= 60000; ++k) {
           const Bytes chunk = MessageChunk(id + k, Bytes(1, 0), 'C');
           all.insert(all.end(), chunk.begin(), chunk.end());
         }
         return all;
       },
       false, true},
      // The opening's answer had number 1: the answer after it must have 2.
      {"SequenceNumberRepeated",
       [](std::uint32_t id) {
         return MessageChunk(id, ResponseBody(kRead, id, ReadFields()), 'F', 1);
       },
       false, true, false, false},
      {"SequenceNumberSkipped",
       [](std::uint32_t id) {
         return MessageChunk(id, ResponseBody(kRead, id, ReadFields()), 'F', 3);
       },
       false, true, false, false},
      {"UnknownChunkKind", [](std::uint32_t) { return HeaderOnly("MSG", 'X', 8); }, false, true},
      {"UnknownMessageType", [](std::uint32_t) { return HeaderOnly("XYZ", 'F', 8); }, false, true},
      {"ErrorMessage", [](std::uint32_t) { return ErrorMessage(0x80820000, "closing"); }, false,
       true},
      {"UnknownRequestId", [](std::uint32_t id) { return ReadAnswer(id + 1000, ReadFields()); },
       false, true},
      {"AnswerOfAnotherKind",
       [](std::uint32_t id) { return MessageChunk(id, ResponseBody(676, id, ReadFields())); },
       false, true},
      {"StringLengthMinusTwo",
       [](std::uint32_t id) {
         return ReadAnswer(id, Fields([](BinaryWriter& out) {
                             out.Int32(1);
                             out.Byte(0x01);
                             out.Byte(12);
                             out.Int32(-2);
                           }));
       },
       false, true},
      {"StringPastTheEnd",
       [](std::uint32_t id) {
         return ReadAnswer(id, Fields([](BinaryWriter& out) {
                             out.Int32(1);
                             out.Byte(0x01);
                             out.Byte(12);
                             out.Int32(100);
                             out.Bytes("abc");
                           }));
       },
       false, true},
      {"ArrayOf2To31Elements",
       [](std::uint32_t id) {
         return ReadAnswer(id, Fields([](BinaryWriter& out) { out.UInt32(0x80000000); }));
       },
       false, true},
      {"ArrayOf2To31MinusOneElements",
       [](std::uint32_t id) {
         return ReadAnswer(id, Fields([](BinaryWriter& out) { out.UInt32(0x7FFFFFFF); }));
       },
       false, true},
      {"DiagnosticInfo100Deep",
       [](std::uint32_t id) {
         BinaryWriter out;
         ua::WriteNodeId(out, ua::NodeId::Number(kRead));
         out.Int64(0);
         out.UInt32(id);
         out.UInt32(0);
         for (int i = 0; i < 99; ++i) out.Byte(0x40);
         out.Byte(0);
         out.Int32(-1);
         ua::WriteNullExtensionObject(out);
         const Bytes fields = ReadFields();
         out.Bytes({reinterpret_cast<const char*>(fields.data()), fields.size()});
         return MessageChunk(id, out.Take());
       },
       false, true},
  };
}

class ChannelFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ChannelFault, FailsTheCallAndClosesOnlyWhenTheStreamIsBroken) {
  const FaultCase& fault = GetParam();
  std::atomic<bool> peerSawClose = false;
  {
    ScriptedPeer peer([&](PeerSide& side) {
      AcceptChannel(side);
      auto unanswered = side.Read();
      auto asked = side.Read();
      if (!unanswered || !asked) return;
      const Bytes answer = fault.answer(asked->requestId);
      fault.numbered ? side.Send(answer) : side.SendAsIs(answer);
      peerSawClose = fault.hangUp || side.WaitForClose(5s);
    });
    // A limit no answer comes near, however busy the machine.
    ua::ChannelSettings settings;
    settings.callTimeout = 30s;
    settings.maxMessageSize = kMaxMessage;
    auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), settings);
    ASSERT_NE(channel, nullptr);

    std::atomic<int> pendingFailed = 0;
    const ua::ReadTarget target[] = {{ua::NodeId::Number(2258)}};
    auto read = [&](BinaryWriter& out) { ua::WriteRead(out, target); };
    ASSERT_TRUE(channel->Send(
        MessageId::ReadRequest, MessageId::ReadResponse, read,
        [&](std::optional<ua::Reply> reply) { pendingFailed += reply ? 0 : 1; }, 0));
    const auto start = std::chrono::steady_clock::now();
    auto reply = channel->Call(MessageId::ReadRequest, MessageId::ReadResponse, read);
    // Malformed fields are found when the answer is decoded.
    auto values = reply ? channel->DecodeReply(*reply, ReadAsAnswered) : std::nullopt;

    EXPECT_LT(std::chrono::steady_clock::now() - start, settings.callTimeout)
        << "the call waited for its limit";
    EXPECT_EQ(values.has_value(), fault.answered);
    EXPECT_EQ(channel->Alive(), !fault.closes);
    EXPECT_EQ(pendingFailed, fault.closes ? 1 : 0);
    EXPECT_EQ(channel->LastError().empty(), !fault.closes) << channel->LastError();
    if (values) {
      EXPECT_EQ(values->at(0).value.value, (decltype(ua::Variant::value){1.5}));
    }
    channel->Close();
    EXPECT_EQ(pendingFailed, 1);
    EXPECT_FALSE(channel->Alive());
  }
  EXPECT_TRUE(peerSawClose);
}

INSTANTIATE_TEST_SUITE_P(Answers, ChannelFault, ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Channel, ACallWithoutAnswerInTimeClosesTheChannel) {
  ScriptedPeer peer([&](PeerSide& side) {
    AcceptChannel(side);
    auto first = side.Read();
    if (!first) return;
    side.WaitForClose(5s);
  });
  ua::ChannelSettings settings;
  settings.callTimeout = 1s;
  auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), settings);
  ASSERT_NE(channel, nullptr);
  const ua::ReadTarget target[] = {{ua::NodeId::Number(2258)}};
  auto read = [&](BinaryWriter& out) { ua::WriteRead(out, target); };
  // A silent server costs one time limit, then counts as lost: later calls fail at once, in a
  // small part of a limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(channel->Call(MessageId::ReadRequest, MessageId::ReadResponse, read));
  EXPECT_GE(std::chrono::steady_clock::now() - start, settings.callTimeout);
  EXPECT_FALSE(channel->Alive());
  EXPECT_FALSE(channel->LastError().empty());
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(channel->Call(MessageId::ReadRequest, MessageId::ReadResponse, read));
  EXPECT_LT(std::chrono::steady_clock::now() - again, settings.callTimeout / 2);
}

TEST(Channel, RenewsAtThreeQuartersOfTheTokenLifeAndUsesTheNewToken) {
  std::chrono::steady_clock::duration renewedAfter{};
  std::uint32_t tokenAfterRenewal = 0;
  // A token life of 4 s: its last quarter leaves a busy machine's reader a second to wake in.
  ScriptedPeer peer([&](PeerSide& side) {
    AcceptChannel(side, 4000);
    const auto opened = std::chrono::steady_clock::now();
    auto renewal = side.Read();
    if (!renewal || renewal->type != "OPN") return;
    renewedAfter = std::chrono::steady_clock::now() - opened;
    side.Send(OpenAnswer(renewal->requestId, 2, 3600000));
    auto next = side.Read();
    if (!next) return;
    tokenAfterRenewal = next->tokenId;
    side.Send(ReadAnswer(next->requestId, ReadFields()));
    side.WaitForClose(5s);
  });
  auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), {});
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(Eventually([&] { return channel->Renewals() == 1; }, 10s));
  const ua::ReadTarget target[] = {{ua::NodeId::Number(2258)}};
  EXPECT_TRUE(channel->Call(MessageId::ReadRequest, MessageId::ReadResponse,
                            [&](BinaryWriter& out) { ua::WriteRead(out, target); }));
  channel->Close();
  // At 75 % of the life, give or take the reader's wake-ups; surely before it ends.
  EXPECT_GE(renewedAfter, 2800ms);
  EXPECT_LT(renewedAfter, 4000ms);
  EXPECT_EQ(tokenAfterRenewal, 2u);
}

// The life the server grants to every token, and the renewals seen in the first 2 s of a channel
// that asked for 1.2 s: at 3/4 of the shorter life, never more often than every 750 ms; a life
// under 1 s is refused at the opening.
struct TokenLifeCase {
  std::uint32_t grantedMs;
  int leastRenewals;
  int mostRenewals;
};

class TokenLife : public ::testing::TestWithParam<TokenLifeCase> {};

TEST_P(TokenLife, SetsTheRenewalRate) {
  const TokenLifeCase& c = GetParam();
  ScriptedPeer peer([&](PeerSide& side) {
    AcceptChannel(side, c.grantedMs);
    for (std::uint32_t token = 2; auto chunk = side.Read(); ++token) {
      if (chunk->type == "OPN") side.Send(OpenAnswer(chunk->requestId, token, c.grantedMs));
    }
  });
  ua::ChannelSettings settings;
  settings.tokenLifetimeMs = 1200;
  std::string error;
  auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), settings, nullptr, &error);
  if (c.mostRenewals < 0) {
    EXPECT_EQ(channel, nullptr);
    EXPECT_EQ(error, "the server granted a token life of " + std::to_string(c.grantedMs) +
                         " ms, below the least of 1000 ms");
    return;
  }
  ASSERT_NE(channel, nullptr) << error;
  std::this_thread::sleep_for(2s);
  const int renewals = channel->Renewals();
  EXPECT_TRUE(channel->Alive()) << channel->LastError();
  channel->Close();
  EXPECT_GE(renewals, c.leastRenewals);
  EXPECT_LE(renewals, c.mostRenewals);
}

INSTANTIATE_TEST_SUITE_P(Granted, TokenLife,
                         ::testing::Values(TokenLifeCase{0, 0, -1}, TokenLifeCase{1, 0, -1},
                                           TokenLifeCase{999, 0, -1}, TokenLifeCase{1000, 1, 3},
                                           TokenLifeCase{1200, 1, 3}, TokenLifeCase{60000, 1, 3},
                                           TokenLifeCase{UINT32_MAX, 1, 3}),
                         [](const auto& info) { return std::to_string(info.param.grantedMs); });

// A renewal answered for another channel, or with a life below the least, ends the channel at
// once instead of at the next answer.
TEST(Channel, RenewalOfAnotherChannelOrTooShortALifeClosesTheChannel) {
  struct RenewalCase {
    std::uint32_t channelId;
    std::uint32_t lifetimeMs;
    std::string error;
  };
  const RenewalCase cases[] = {
      {kPeerChannelId + 1, 3600000, "the channel's renewal answered for another channel"},
      {kPeerChannelId, 10, "the server granted a token life of 10 ms, below the least of 1000 ms"},
  };
  for (const RenewalCase& c : cases) {
    SCOPED_TRACE(c.error);
    ScriptedPeer peer([&](PeerSide& side) {
      AcceptChannel(side, 1000);
      auto renewal = side.Read();
      if (!renewal || renewal->type != "OPN") return;
      side.Send(OpenAnswer(renewal->requestId, 2, c.lifetimeMs, c.channelId));
      side.WaitForClose(5s);
    });
    auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), {});
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(Eventually([&] { return !channel->Alive(); }));
    EXPECT_EQ(channel->LastError(), c.error);
    EXPECT_EQ(channel->Renewals(), 0);
  }
}

TEST(Channel, ErrorInsteadOfAcknowledgeFailsTheOpening) {
  ScriptedPeer peer([&](PeerSide& side) {
    if (!side.Read()) return;
    side.Send(ErrorMessage(0x80070000, "no"));
    side.WaitForClose(5s);
  });
  EXPECT_EQ(ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), {}), nullptr);
}

TEST(Channel, LargeRequestsAreSentInChunksOfTheAgreedSize) {
  std::vector<std::size_t> chunkSizes;
  ScriptedPeer peer([&](PeerSide& side) {
    if (!side.Read()) return;
    side.Send(Acknowledge(8192));
    auto open = side.Read();
    if (!open) return;
    side.Send(OpenAnswer(open->requestId, 1, 3600000));
    std::uint32_t id = 0;
    while (auto chunk = side.Read()) {
      chunkSizes.push_back(chunk->body.size() + ua::kSymmetricOverhead);
      id = chunk->requestId;
      if (chunkSizes.size() == 3) break;
    }
    side.Send(ReadAnswer(id, ReadFields()));
    side.WaitForClose(5s);
  });
  auto channel = ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), {});
  ASSERT_NE(channel, nullptr);
  // About 20 kB of node ids: three chunks of at most 8192 bytes.
  std::vector<ua::ReadTarget> targets(1000, {ua::NodeId{1, ua::NodeId::Kind::String, 0, "Tag"}});
  EXPECT_TRUE(channel->Call(MessageId::ReadRequest, MessageId::ReadResponse,
                            [&](BinaryWriter& out) { ua::WriteRead(out, targets); }));
  channel->Close();
  ASSERT_EQ(chunkSizes.size(), 3u);
  EXPECT_EQ(chunkSizes[0], 8192u);
  EXPECT_EQ(chunkSizes[1], 8192u);
  EXPECT_LT(chunkSizes[2], 8192u);
}

// A server certificate whose key leaves no room for the policy's padding (512 bits under
// Aes256_Sha256_RsaPss): the opening fails with the reason, and the channel that was never
// opened goes without ending the program. The keys are made before the peer starts, which waits
// for the client a few seconds only: making a 2048-bit key on a busy machine can take longer.
TEST(Channel, AServerKeyTooShortForThePolicyFailsTheOpening) {
  const ua::RsaKey ownKey = ua::RsaKey::Generate(2048);
  const ua::Certificate own = ua::MakeSelfSigned(ownKey, "client", "urn:client", "client-pc", 30);
  CertificateFields fields;
  fields.altNames = ServerNames("127.0.0.1", "urn:server");
  const ua::Certificate server = SelfSigned(fields, TestKey::Rsa(512));
  ScriptedPeer peer([](PeerSide& side) {
    if (!side.Read()) return;
    side.Send(Acknowledge());
    side.WaitForClose(5s);
  });
  auto chunks = std::make_unique<ua::SecureChunks>(*ua::PolicyByName("Aes256_Sha256_RsaPss"),
                                                   ua::SecurityMode::SignAndEncrypt,
                                                   ua::ChannelCredentials{own, ownKey, server});
  std::string error;
  EXPECT_EQ(ua::Channel::Open(*ua::ParseEndpointUrl(peer.Url()), {}, std::move(chunks), &error),
            nullptr);
  EXPECT_EQ(error, "message security failed: the RSA key is too short for its padding");
}

}  // namespace
}  // namespace torve::link::testing
