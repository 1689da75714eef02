#pragma once
// Message security of one channel with a policy other than None: OpenSecureChannel chunks signed
// with the client's key and encrypted with the server's (asymmetric), the keys both sides derive
// from their nonces, and MSG/CLO chunks signed with HMAC-SHA-256 and, in SignAndEncrypt,
// encrypted with AES-CBC (symmetric), with their padding and sequence numbers.
//
// Decoding a received chunk checks everything before anything is used: the policy, the
// certificates, the token, the signature and the padding (the sequence number, signed with the
// rest, is checked as on every channel when the chunk is assembled: see MessageAssembler). A
// chunk that fails any check throws DecodeError (the channel then closes).

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "ua/Crypto.h"
#include "ua/SecurityPolicy.h"

namespace torve::link::ua {

// The keys one side signs and encrypts with; wiped when dropped.
struct SideKeys {
  Bytes signing;
  Bytes encrypting;
  Bytes iv;

  ~SideKeys();
};
struct ChannelKeys {
  SideKeys client;
  SideKeys server;
};
ChannelKeys DeriveKeys(const SecurityPolicy& policy, ByteView clientNonce, ByteView serverNonce);

// Our certificate and key, and the server's certificate.
struct ChannelCredentials {
  Certificate own;
  RsaKey ownKey;
  Certificate server;
};

class SecureChunks {
 public:
  SecureChunks(const SecurityPolicy& policy, SecurityMode mode, ChannelCredentials credentials);

  const SecurityPolicy& Policy() const { return policy_; }
  SecurityMode Mode() const { return mode_; }

  // A fresh client nonce for the next OpenSecureChannel request; kept until its answer.
  Bytes NextClientNonce();
  // Takes the token the server granted with its nonce: derives the keys that MSG chunks of this
  // token are signed and encrypted with from now on.
  void UseToken(std::uint32_t tokenId, ByteView serverNonce);

  // One OpenSecureChannel chunk.
  Bytes EncodeOpen(std::uint32_t channelId, std::uint32_t sequenceNumber, std::uint32_t requestId,
                   ByteView body) const;
  // Chunks of one MSG or CLO message, each at most `maxChunkSize` bytes; `sequenceNumber` is
  // advanced past the last. Throws CryptoError before a token was taken, std::length_error when
  // a chunk of that size holds none of the body.
  std::vector<Bytes> EncodeSymmetric(std::string_view type, std::uint32_t channelId,
                                     std::uint32_t& sequenceNumber, std::uint32_t requestId,
                                     ByteView body, std::size_t maxChunkSize);
  // A received OPN, MSG or CLO chunk, header included, as the same chunk without security: its
  // headers, the sequence header and the body.
  Bytes Decode(std::string_view type, ByteView chunk);

 private:
  Bytes DecodeOpen(ByteView chunk);
  Bytes DecodeSymmetric(ByteView chunk);

  SecurityPolicy policy_;
  SecurityMode mode_;
  ChannelCredentials credentials_;
  Bytes ownThumbprint_;

  std::mutex mutex_;  // guards the fields below
  Bytes clientNonce_;
  std::uint32_t sendToken_ = 0;
  // The newest two tokens: answers secured with the one before may still come after a renewal.
  std::map<std::uint32_t, ChannelKeys> tokens_;
};

}  // namespace torve::link::ua
