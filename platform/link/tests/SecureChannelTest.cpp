// The channel with message security against a scripted peer that secures its answers with the
// same code in the server's role: answers are opened and verified, and a damaged secured chunk
// (a changed signature, any seeded mutation) is never taken as an answer: it closes the channel,
// or, cut short, leaves the call to time out.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ScriptedPeer.h"
#include "torve/testing/TestDataFolder.h"
#include "ua/Channel.h"
#include "ua/Codec.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kDamageSeed = 20261214;
constexpr int kMutationRounds = 40;  // per mode
// A call waits 500 ms for its answer. The peer keeps the connection much longer than that, so a
// client that waited for the peer to go instead would overrun the bound a round is held to, which
// leaves room for a loaded machine's slow key operations.
constexpr auto kPeerKeepsTheConnection = 30s;
constexpr auto kRoundBound = 15s;

struct Party {
  ua::RsaKey key;
  ua::Certificate certificate;
};

const Party& MakeParty(int which) {
  static const Party parties[] = {
      [] {
        ua::RsaKey key = ua::RsaKey::Generate(2048);
        return Party{key, ua::MakeSelfSigned(key, "client", "urn:client", "client-pc", 30)};
      }(),
      [] {
        ua::RsaKey key = ua::RsaKey::Generate(2048);
        return Party{key, ua::MakeSelfSigned(key, "server", "urn:server", "127.0.0.1", 30)};
      }(),
  };
  return parties[which];
}
const Party& ClientParty() {
  return MakeParty(0);
}
const Party& ServerParty() {
  return MakeParty(1);
}

Bytes RecordedRead() {
  const auto file = torve::testing::TestDataFolder() / "answers" / "read.bin";
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The request id and body of a chunk the peer has opened.
struct Opened {
  std::uint32_t requestId = 0;
  Bytes body;
};
Opened Open(ua::SecureChunks& peer, std::string_view type, const Bytes& raw) {
  const Bytes plain = peer.Decode(type, raw);
  ua::BinaryReader in(plain, {});
  in.Skip(ua::kChunkHeaderSize + 4);
  if (type == "OPN") {
    in.String();
    in.String();
    in.String();
  } else {
    in.UInt32();
  }
  in.UInt32();
  Opened opened;
  opened.requestId = in.UInt32();
  opened.body.assign(plain.begin() + static_cast<std::ptrdiff_t>(in.Position()), plain.end());
  return opened;
}

// The client nonce of an OpenSecureChannel request body.
std::string ClientNonce(const Bytes& body) {
  ua::BinaryReader in(body, {});
  ua::ReadNodeId(in);  // type
  ua::ReadNodeId(in);  // authentication token
  in.Int64();
  in.UInt32();
  in.UInt32();
  in.String();
  in.UInt32();
  ua::ReadExtensionObject(in);
  in.UInt32();  // protocol version
  in.Int32();   // request type
  in.Int32();   // mode
  return in.String();
}

// Accepts a secured channel as a server would; false when the client's opening failed.
bool AcceptSecured(PeerSide& side, ua::SecureChunks& peer, std::uint32_t& sequence) {
  if (!side.ReadRaw()) return false;
  side.Send(Acknowledge());
  const auto raw = side.ReadRaw();
  if (!raw) return false;
  const Opened open = Open(peer, "OPN", *raw);
  const std::string clientNonce = ClientNonce(open.body);
  const Bytes serverNonce = peer.NextClientNonce();
  peer.UseToken(1, {reinterpret_cast<const std::uint8_t*>(clientNonce.data()), clientNonce.size()});
  ua::BinaryWriter fields;
  fields.UInt32(0);
  fields.UInt32(kPeerChannelId);
  fields.UInt32(1);
  fields.Int64(0);
  fields.UInt32(3600000);
  fields.String({reinterpret_cast<const char*>(serverNonce.data()), serverNonce.size()});
  side.Send(peer.EncodeOpen(kPeerChannelId, sequence++, open.requestId,
                            ResponseBody(449, open.requestId, fields.Data())));
  return true;
}

class SecureChannel : public ::testing::TestWithParam<ua::SecurityMode> {
 protected:
  std::unique_ptr<ua::SecureChunks> Chunks(bool client) const {
    const Party& own = client ? ClientParty() : ServerParty();
    const Party& other = client ? ServerParty() : ClientParty();
    return std::make_unique<ua::SecureChunks>(
        *ua::PolicyByName("Basic256Sha256"), GetParam(),
        ua::ChannelCredentials{own.certificate, own.key, other.certificate});
  }

  // Opens a channel to a peer that answers the first read with `answer` secured, then changed by
  // `damage`; returns whether the read was answered, and the channel.
  std::unique_ptr<ua::Channel> ReadThrough(const std::function<void(Bytes&)>& damage,
                                           bool& answered) {
    const Bytes read = RecordedRead();
    // Both parties' keys are made before the peer starts, which waits for the client a few
    // seconds only: making two 2048-bit keys on a busy machine can take longer.
    std::unique_ptr<ua::SecureChunks> clientChunks = Chunks(true);
    peer = std::make_unique<ScriptedPeer>([this, read, damage](PeerSide& side) {
      auto chunks = Chunks(false);
      std::uint32_t sequence = 1;
      if (!AcceptSecured(side, *chunks, sequence)) return;
      const auto asked = side.ReadRaw();
      if (!asked) return;
      const Opened request = Open(*chunks, "MSG", *asked);
      Bytes answer = chunks->EncodeSymmetric("MSG", kPeerChannelId, sequence, request.requestId,
                                             read, 65535)[0];
      damage(answer);
      side.Send(answer);
      side.WaitForClose(kPeerKeepsTheConnection);  // until the client is done with it
    });
    ua::ChannelSettings settings;
    settings.callTimeout = 500ms;
    auto channel =
        ua::Channel::Open(*ua::ParseEndpointUrl(peer->Url()), settings, std::move(clientChunks));
    if (!channel) return nullptr;
    const ua::ReadTarget target[] = {{ua::NodeId::Number(2258)}};
    auto reply = channel->Call(ua::MessageId::ReadRequest, ua::MessageId::ReadResponse,
                               [&](ua::BinaryWriter& out) { ua::WriteRead(out, target); });
    answered = reply && channel->DecodeReply(*reply, ReadAsAnswered).has_value();
    return channel;
  }

  std::unique_ptr<ScriptedPeer> peer;
};

TEST_P(SecureChannel, SecuredAnswerIsOpenedAndRead) {
  bool answered = false;
  auto channel = ReadThrough([](Bytes&) {}, answered);
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(channel->Alive()) << channel->LastError();
}

TEST_P(SecureChannel, ChangedSignatureClosesTheChannel) {
  bool answered = true;
  auto channel = ReadThrough([](Bytes& chunk) { chunk.back() ^= 1; }, answered);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(channel->Alive());
  EXPECT_EQ(channel->LastError(), "malformed message: bad signature");
}

TEST_P(SecureChannel, DamagedSecuredChunksAreNeverTakenAsAnswers) {
  std::mt19937 random(kDamageSeed);
  int closed = 0;
  for (int round = 0; round < kMutationRounds; ++round) {
    SCOPED_TRACE(round);
    bool answered = false;
    const auto start = std::chrono::steady_clock::now();
    auto channel = ReadThrough(
        [&](Bytes& chunk) {
          // One to three changed bytes anywhere, or a cut.
          const int damages = 1 + static_cast<int>(random() % 3);
          for (int d = 0; d < damages; ++d) {
            const std::size_t at = random() % chunk.size();
            if (random() % 5 == 0) {
              chunk.resize(at);
            } else {
              chunk[at] = static_cast<std::uint8_t>(chunk[at] ^ (1 + random() % 255));
            }
            if (chunk.empty()) break;
          }
        },
        answered);
    ASSERT_NE(channel, nullptr);
    EXPECT_LE(std::chrono::steady_clock::now() - start, kRoundBound);
    // A change anywhere in a signed chunk is caught: never answered; a cut one is waited for
    // until the call's time is up.
    EXPECT_FALSE(answered);
    EXPECT_EQ(channel->Alive(), channel->LastError().empty()) << channel->LastError();
    if (!channel->Alive()) ++closed;
    channel->Close();
  }
  EXPECT_GT(closed, kMutationRounds / 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, SecureChannel,
                         ::testing::Values(ua::SecurityMode::Sign,
                                           ua::SecurityMode::SignAndEncrypt),
                         [](const auto& info) {
                           return info.param == ua::SecurityMode::Sign ? "Sign" : "SignAndEncrypt";
                         });

}  // namespace
}  // namespace torve::link::testing
