#include "ua/SecureChunks.h"

#include <openssl/crypto.h>

#include <algorithm>

#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"
#include "ua/Framing.h"

namespace torve::link::ua {
namespace {

constexpr std::size_t kSequenceHeaderSize = 8;
constexpr std::size_t kSymmetricPrefix = kChunkHeaderSize + 8;  // channel id, token id
// Keys larger than this many bytes need a second padding-size byte.
constexpr std::size_t kExtraPaddingKey = 256;

void Append(Bytes& to, ByteView bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// Padding that brings `used` bytes (the padding's own size bytes included) to a multiple of
// `block`: the size byte, that many bytes of its value, and a high byte when `extra`.
Bytes Padding(std::size_t used, std::size_t block, bool extra) {
  const std::size_t sizeBytes = extra ? 2 : 1;
  const std::size_t count = (block - (used + sizeBytes) % block) % block;
  Bytes padding(count + 1, static_cast<std::uint8_t>(count & 0xFF));
  if (extra) padding.push_back(static_cast<std::uint8_t>(count >> 8));
  return padding;
}

// The length of `plain` (sequence header, body, padding) without its padding; throws when the
// padding is malformed.
std::size_t WithoutPadding(ByteView plain, bool extra) {
  if (plain.size() < kSequenceHeaderSize + (extra ? 2 : 1))
    throw DecodeError("no room for padding");
  std::size_t end = plain.size();
  std::size_t count = 0;
  if (extra) count = std::size_t{plain[--end]} << 8;
  const std::uint8_t low = plain[--end];
  count |= low;
  if (count > end - kSequenceHeaderSize) throw DecodeError("padding longer than the message");
  for (std::size_t i = end - count; i < end; ++i) {
    if (plain[i] != low) throw DecodeError("malformed padding");
  }
  return end - count;
}

void SetSize(Bytes& chunk, std::size_t size) {
  const auto value = static_cast<std::uint32_t>(size);
  for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

SideKeys Derive(const SecurityPolicy& policy, ByteView secret, ByteView seed) {
  const std::size_t total =
      policy.signingKeyLength + policy.encryptingKeyLength + kSymmetricBlockSize;
  Bytes keys = PSha256(secret, seed, total);
  const auto at = keys.begin();
  const auto signingEnd = at + static_cast<std::ptrdiff_t>(policy.signingKeyLength);
  const auto encryptingEnd = signingEnd + static_cast<std::ptrdiff_t>(policy.encryptingKeyLength);
  SideKeys side{Bytes(at, signingEnd), Bytes(signingEnd, encryptingEnd),
                Bytes(encryptingEnd, keys.end())};
  Wipe(keys);
  return side;
}

}  // namespace

SideKeys::~SideKeys() {
  Wipe(signing);
  Wipe(encrypting);
  Wipe(iv);
}

ChannelKeys DeriveKeys(const SecurityPolicy& policy, ByteView clientNonce, ByteView serverNonce) {
  return {Derive(policy, serverNonce, clientNonce), Derive(policy, clientNonce, serverNonce)};
}

SecureChunks::SecureChunks(const SecurityPolicy& policy, SecurityMode mode,
                           ChannelCredentials credentials)
    : policy_(policy),
      mode_(mode),
      credentials_(std::move(credentials)),
      ownThumbprint_(credentials_.own.Thumbprint()) {}

Bytes SecureChunks::NextClientNonce() {
  std::lock_guard lock(mutex_);
  clientNonce_ = RandomBytes(policy_.nonceLength);
  return clientNonce_;
}

void SecureChunks::UseToken(std::uint32_t tokenId, ByteView serverNonce) {
  if (serverNonce.size() != policy_.nonceLength)
    throw DecodeError("server nonce of the wrong size");
  std::lock_guard lock(mutex_);
  tokens_[tokenId] = DeriveKeys(policy_, clientNonce_, serverNonce);
  sendToken_ = tokenId;
  while (tokens_.size() > 2) tokens_.erase(tokens_.begin());
}

Bytes SecureChunks::EncodeOpen(std::uint32_t channelId, std::uint32_t sequenceNumber,
                               std::uint32_t requestId, ByteView body) const {
  const RsaKey serverKey = credentials_.server.PublicKey();
  BinaryWriter out;
  WriteChunkHeader(out, "OPN", 'F');
  out.UInt32(channelId);
  out.String(policy_.uri);
  out.String(AsText(credentials_.own.Der()));
  out.String(AsText(credentials_.server.Thumbprint()));
  Bytes chunk = out.Take();
  const std::size_t prefix = chunk.size();

  Bytes plain;
  BinaryWriter sequence;
  sequence.UInt32(sequenceNumber);
  sequence.UInt32(requestId);
  Append(plain, sequence.Data());
  Append(plain, body);
  const std::size_t signatureSize = credentials_.ownKey.Size();
  const std::size_t block = serverKey.PlainBlock(policy_.asymmetricEncryption);
  Append(plain, Padding(plain.size() + signatureSize, block, serverKey.Size() > kExtraPaddingKey));
  const std::size_t blocks = (plain.size() + signatureSize) / block;
  SetSize(chunk, prefix + blocks * serverKey.Size());

  Bytes signedPart = chunk;
  Append(signedPart, plain);
  Append(plain, credentials_.ownKey.Sign(signedPart, policy_.asymmetricSignature));
  Append(chunk, serverKey.Encrypt(plain, policy_.asymmetricEncryption));
  return chunk;
}

std::vector<Bytes> SecureChunks::EncodeSymmetric(std::string_view type, std::uint32_t channelId,
                                                 std::uint32_t& sequenceNumber,
                                                 std::uint32_t requestId, ByteView body,
                                                 std::size_t maxChunkSize) {
  ChannelKeys keys;
  std::uint32_t tokenId = 0;
  {
    std::lock_guard lock(mutex_);
    const auto found = tokens_.find(sendToken_);
    if (found == tokens_.end()) throw CryptoError("no security token yet");
    tokenId = sendToken_;
    keys = found->second;
  }
  const bool encrypt = mode_ == SecurityMode::SignAndEncrypt;
  // The most body one chunk holds: its secured part, whole blocks when encrypted, holds the
  // sequence header, the signature and, encrypted, at least the padding's size byte.
  std::size_t secured = ChunkRoom(maxChunkSize, kSymmetricPrefix);
  std::size_t fixed = kSequenceHeaderSize + kSymmetricSignatureSize;
  if (encrypt) {
    secured = secured / kSymmetricBlockSize * kSymmetricBlockSize;
    fixed += 1;
  }
  return SplitIntoChunks(body, ChunkRoom(secured, fixed), [&](ByteView part, bool last) {
    BinaryWriter out;
    WriteSymmetricChunkStart(out, type, last, channelId, tokenId, sequenceNumber++, requestId);
    Bytes chunk = out.Take();
    // Room for the whole chunk at once: a larger buffer taking the place of one that held the
    // plain part would leave it behind.
    chunk.reserve(chunk.size() + part.size() + kSymmetricBlockSize + kSymmetricSignatureSize);
    Append(chunk, part);
    if (encrypt) {
      Append(chunk, Padding(chunk.size() - kSymmetricPrefix + kSymmetricSignatureSize,
                            kSymmetricBlockSize, false));
    }
    SetSize(chunk, chunk.size() + kSymmetricSignatureSize);
    Append(chunk, HmacSha256(keys.client.signing, chunk));
    if (encrypt) {
      const Bytes secured = AesCbcEncrypt(keys.client.encrypting, keys.client.iv,
                                          ByteView(chunk).subspan(kSymmetricPrefix));
      chunk.resize(kSymmetricPrefix);
      Append(chunk, secured);
    }
    return chunk;
  });
}

Bytes SecureChunks::Decode(std::string_view type, ByteView chunk) {
  if (type != "OPN" && type != "MSG" && type != "CLO") return Bytes(chunk.begin(), chunk.end());
  try {
    return type == "OPN" ? DecodeOpen(chunk) : DecodeSymmetric(chunk);
  } catch (const CryptoError& error) {
    throw DecodeError(error.what());
  }
}

Bytes SecureChunks::DecodeOpen(ByteView chunk) {
  BinaryReader in(chunk, {});
  in.Skip(kChunkHeaderSize + 4);
  if (in.String() != policy_.uri) throw DecodeError("answer under another security policy");
  // The sender may send its issuers after its own certificate, which comes first.
  if (!in.String().starts_with(AsText(credentials_.server.Der()))) {
    throw DecodeError("answer signed by another certificate");
  }
  if (in.String() != AsText(ownThumbprint_)) {
    throw DecodeError("answer meant for another certificate");
  }
  const std::size_t prefix = in.Position();
  const Bytes plain =
      credentials_.ownKey.Decrypt(chunk.subspan(prefix), policy_.asymmetricEncryption);
  const RsaKey serverKey = credentials_.server.PublicKey();
  const std::size_t signatureSize = serverKey.Size();
  if (plain.size() < signatureSize) throw DecodeError("no room for the signature");
  Bytes signedPart(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(prefix));
  Append(signedPart, ByteView(plain).first(plain.size() - signatureSize));
  if (!serverKey.Verify(signedPart, ByteView(plain).last(signatureSize),
                        policy_.asymmetricSignature)) {
    throw DecodeError("bad signature");
  }
  const std::size_t length = WithoutPadding(ByteView(plain).first(plain.size() - signatureSize),
                                            credentials_.ownKey.Size() > kExtraPaddingKey);
  signedPart.resize(prefix + length);
  SetSize(signedPart, signedPart.size());
  return signedPart;
}

Bytes SecureChunks::DecodeSymmetric(ByteView chunk) {
  if (chunk.size() < kSymmetricPrefix + kSequenceHeaderSize + kSymmetricSignatureSize) {
    throw DecodeError("secured chunk too short");
  }
  const bool encrypt = mode_ == SecurityMode::SignAndEncrypt;
  if (encrypt && (chunk.size() - kSymmetricPrefix) % kSymmetricBlockSize != 0) {
    throw DecodeError("secured part not whole blocks");
  }
  BinaryReader in(chunk, {});
  in.Skip(kChunkHeaderSize + 4);
  const std::uint32_t tokenId = in.UInt32();
  // The keys of the token the chunk names, then those of newer ones: a server may answer a
  // request sent before a renewal (a Publish it held) with newer keys under the request's token.
  std::vector<ChannelKeys> candidates;
  {
    std::lock_guard lock(mutex_);
    if (tokens_.empty() || tokenId > tokens_.rbegin()->first) {
      throw DecodeError("unknown security token");
    }
    for (auto at = tokens_.lower_bound(tokenId); at != tokens_.end(); ++at) {
      candidates.push_back(at->second);
    }
  }
  Bytes plain(chunk.begin(), chunk.end());
  const std::size_t signedLength = plain.size() - kSymmetricSignatureSize;
  const bool verified =
      std::any_of(candidates.begin(), candidates.end(), [&](const ChannelKeys& keys) {
        if (encrypt) {
          const Bytes opened = AesCbcDecrypt(keys.server.encrypting, keys.server.iv,
                                             chunk.subspan(kSymmetricPrefix));
          std::copy(opened.begin(), opened.end(), plain.begin() + kSymmetricPrefix);
        }
        const Bytes expected = HmacSha256(keys.server.signing, ByteView(plain).first(signedLength));
        return CRYPTO_memcmp(expected.data(), plain.data() + signedLength,
                             kSymmetricSignatureSize) == 0;
      });
  if (!verified) throw DecodeError("bad signature");
  std::size_t length = signedLength;
  if (encrypt) {
    length = kSymmetricPrefix +
             WithoutPadding(
                 ByteView(plain).subspan(kSymmetricPrefix, signedLength - kSymmetricPrefix), false);
  }
  plain.resize(length);
  SetSize(plain, length);
  return plain;
}

}  // namespace torve::link::ua
