// Signed and encrypted chunks between the client and a peer built from the same code with the
// roles swapped (its "client" keys are the server's), for each policy and mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "ua/BinaryReader.h"
#include "ua/SecureChunks.h"

namespace torve::link::testing {
namespace {

using ua::Bytes;
using ua::DecodeError;

constexpr std::size_t kPlainPrefix = 8 + 8 + 8;  // header, channel and token ids, sequence header

struct ChunkParty {
  ua::RsaKey key;
  ua::Certificate certificate;
};

const ChunkParty& Client() {
  static const ChunkParty party = [] {
    ua::RsaKey key = ua::RsaKey::Generate(2048);
    return ChunkParty{key, ua::MakeSelfSigned(key, "client", "urn:client", "client-pc", 30)};
  }();
  return party;
}

const ChunkParty& Server() {
  static const ChunkParty party = [] {
    ua::RsaKey key = ua::RsaKey::Generate(2048);
    return ChunkParty{key, ua::MakeSelfSigned(key, "server", "urn:server", "server-pc", 30)};
  }();
  return party;
}

Bytes Body(std::size_t size) {
  Bytes body(size);
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return body;
}

bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

using Case = std::tuple<std::string, ua::SecurityMode>;

class SecureChunksCase : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const ua::SecurityPolicy policy = *ua::PolicyByName(std::get<0>(GetParam()));
    mode = std::get<1>(GetParam());
    client = std::make_unique<ua::SecureChunks>(
        policy, mode,
        ua::ChannelCredentials{Client().certificate, Client().key, Server().certificate});
    server = std::make_unique<ua::SecureChunks>(
        policy, mode,
        ua::ChannelCredentials{Server().certificate, Server().key, Client().certificate});
  }

  // Both sides take token `id` with fresh nonces, as an opening or renewal does.
  void Agree(std::uint32_t id) {
    const Bytes clientNonce = client->NextClientNonce();
    const Bytes serverNonce = server->NextClientNonce();
    client->UseToken(id, serverNonce);
    server->UseToken(id, clientNonce);
  }

  // The body a list of chunks carries, each decoded by `to`.
  static Bytes Carried(ua::SecureChunks& to, const std::vector<Bytes>& chunks) {
    Bytes body;
    for (const Bytes& chunk : chunks) {
      const Bytes plain = to.Decode("MSG", chunk);
      body.insert(body.end(), plain.begin() + kPlainPrefix, plain.end());
    }
    return body;
  }

  ua::SecurityMode mode{};
  std::unique_ptr<ua::SecureChunks> client;
  std::unique_ptr<ua::SecureChunks> server;
  std::uint32_t clientSequence = 1;
  std::uint32_t serverSequence = 1;
};

TEST_P(SecureChunksCase, OpeningAndMessagesTravelBothWays) {
  const Bytes request = Body(120);
  const Bytes open = client->EncodeOpen(0, clientSequence++, 1, request);
  EXPECT_FALSE(Contains(open, request));  // an opening is always encrypted
  const Bytes openedAtServer = server->Decode("OPN", open);
  EXPECT_TRUE(Contains(openedAtServer, request));
  const Bytes answer = Body(90);
  const Bytes openedAtClient =
      client->Decode("OPN", server->EncodeOpen(7, serverSequence++, 1, answer));
  EXPECT_EQ(Bytes(openedAtClient.end() - 90, openedAtClient.end()), answer);
  Agree(1);

  // A message in several chunks of at most 1024 bytes, and a short one back.
  const Bytes big = Body(5000);
  const auto chunks = client->EncodeSymmetric("MSG", 7, clientSequence, 2, big, 1024);
  EXPECT_GE(chunks.size(), 5u);
  for (const Bytes& chunk : chunks) {
    EXPECT_LE(chunk.size(), 1024u);
    if (mode == ua::SecurityMode::SignAndEncrypt) {
      EXPECT_EQ((chunk.size() - 16) % 16, 0u);
    }
  }
  EXPECT_EQ(Contains(chunks[0], Bytes(big.begin(), big.begin() + 64)),
            mode == ua::SecurityMode::Sign);
  EXPECT_EQ(Carried(*server, chunks), big);
  const Bytes small = Body(3);
  EXPECT_EQ(Carried(*client, server->EncodeSymmetric("MSG", 7, serverSequence, 2, small, 8192)),
            small);
}

TEST_P(SecureChunksCase, DamagedReplayedOrForeignChunksAreRefused) {
  Agree(1);
  const Bytes body = Body(300);
  const Bytes chunk = server->EncodeSymmetric("MSG", 7, serverSequence, 2, body, 8192)[0];
  // A changed signature, a changed secured byte, a token never agreed, a cut chunk.
  for (const std::size_t at : {chunk.size() - 1, std::size_t{40}}) {
    Bytes damaged = chunk;
    damaged[at] ^= 0x20;
    EXPECT_THROW(client->Decode("MSG", damaged), DecodeError) << at;
  }
  Bytes foreign = chunk;
  foreign[12] = 9;
  EXPECT_THROW(client->Decode("MSG", foreign), DecodeError);
  EXPECT_THROW(client->Decode("MSG", Bytes(chunk.begin(), chunk.begin() + 30)), DecodeError);

  EXPECT_NO_THROW(client->Decode("MSG", chunk));

  Bytes open = server->EncodeOpen(7, 1, 1, body);
  open[open.size() - 3] ^= 1;
  EXPECT_THROW(client->Decode("OPN", open), DecodeError);
}

TEST_P(SecureChunksCase, RenewedTokenTakesOverWhileTheOldOneStillOpens) {
  Agree(1);
  const Bytes body = Body(64);
  const Bytes underOld = server->EncodeSymmetric("MSG", 7, serverSequence, 2, body, 8192)[0];
  Agree(2);
  const Bytes underNew = server->EncodeSymmetric("MSG", 7, serverSequence, 3, body, 8192)[0];
  EXPECT_EQ(underNew[12], 2);
  EXPECT_EQ(Carried(*client, {underOld}), body);
  EXPECT_EQ(Carried(*client, {underNew}), body);
  const Bytes ours = client->EncodeSymmetric("MSG", 7, clientSequence, 4, body, 8192)[0];
  EXPECT_EQ(ours[12], 2);
  EXPECT_EQ(Carried(*server, {ours}), body);
}

// The least chunk that holds one byte of the body: its headers (16), the sequence header (8),
// the byte and the signature (32); encrypted, also the padding's size byte, all after the
// headers in whole blocks of 16.
constexpr std::size_t kLeastSignedChunk = 57;
constexpr std::size_t kLeastEncryptedChunk = 64;

TEST_P(SecureChunksCase, ChunksKeepTheirSizeOrAreRefusedWhenNoBodyFits) {
  Agree(1);
  const Bytes body = Body(300);
  const std::size_t least =
      mode == ua::SecurityMode::Sign ? kLeastSignedChunk : kLeastEncryptedChunk;
  for (const std::size_t maxChunk : {std::size_t{8192}, std::size_t{100}, least, least - 1,
                                     std::size_t{56}, std::size_t{40}, std::size_t{0}}) {
    SCOPED_TRACE(maxChunk);
    if (maxChunk < least) {
      EXPECT_THROW(client->EncodeSymmetric("MSG", 7, clientSequence, 2, body, maxChunk),
                   std::length_error);
      continue;
    }
    const std::vector<Bytes> chunks =
        client->EncodeSymmetric("MSG", 7, clientSequence, 2, body, maxChunk);
    for (const Bytes& chunk : chunks) EXPECT_LE(chunk.size(), maxChunk);
    EXPECT_EQ(Carried(*server, chunks), body);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PoliciesAndModes, SecureChunksCase,
    ::testing::Combine(::testing::Values("Basic256Sha256", "Aes128_Sha256_RsaOaep",
                                         "Aes256_Sha256_RsaPss"),
                       ::testing::Values(ua::SecurityMode::Sign, ua::SecurityMode::SignAndEncrypt)),
    [](const auto& info) {
      return std::get<0>(info.param) +
             (std::get<1>(info.param) == ua::SecurityMode::Sign ? "_Sign" : "_SignAndEncrypt");
    });

TEST(SecureChunks, KeysAreDerivedWithEachPolicysLengths) {
  const Bytes clientNonce(32, 1);
  const Bytes serverNonce(32, 2);
  const auto keys =
      ua::DeriveKeys(*ua::PolicyByName("Aes128_Sha256_RsaOaep"), clientNonce, serverNonce);
  EXPECT_EQ(keys.client.signing.size(), 32u);
  EXPECT_EQ(keys.client.encrypting.size(), 16u);
  EXPECT_EQ(keys.client.iv.size(), 16u);
  // The client's keys come from the server's nonce as secret and its own as seed.
  const Bytes stream = ua::PSha256(serverNonce, clientNonce, 64);
  EXPECT_EQ(keys.client.signing, Bytes(stream.begin(), stream.begin() + 32));
  EXPECT_EQ(keys.client.encrypting, Bytes(stream.begin() + 32, stream.begin() + 48));
  EXPECT_EQ(keys.client.iv, Bytes(stream.begin() + 48, stream.end()));
  EXPECT_NE(keys.server.signing, keys.client.signing);
}

}  // namespace
}  // namespace torve::link::testing
