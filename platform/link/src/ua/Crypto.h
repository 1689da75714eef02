#pragma once
// The cryptographic primitives of OPC UA's message security, over OpenSSL: random bytes, SHA-1,
// HMAC-SHA-256, the P_SHA256 key derivation, AES-CBC without padding, and RSA keys and X.509
// certificates with the encryption and signature schemes the security policies name.
//
// Failures of OpenSSL throw CryptoError; a signature that does not verify is a false result.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torve::link::ua {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes as the text an OPC UA ByteString or String of them carries; valid while they are.
inline std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Bytes RandomBytes(std::size_t count);
// Overwrites a secret about to be dropped with zeros, in a way the compiler keeps.
void Wipe(Bytes& secret);
void Wipe(std::string& secret);
Bytes Sha1(ByteView data);
Bytes HmacSha256(ByteView key, ByteView data);
// P_SHA256(secret, seed) of TLS 1.2, cut to `length` bytes.
Bytes PSha256(ByteView secret, ByteView seed, std::size_t length);
// AES-128 or AES-256 (by the key's length) in CBC mode; the data is a whole number of blocks.
Bytes AesCbcEncrypt(ByteView key, ByteView iv, ByteView data);
Bytes AesCbcDecrypt(ByteView key, ByteView iv, ByteView data);

enum class RsaPadding { OaepSha1, OaepSha256 };
enum class RsaSignature { Pkcs1Sha256, PssSha256 };

// An RSA key pair or public key.
class RsaKey {
 public:
  static RsaKey Generate(int bits);
  // A private key in PEM form; throws CryptoError when it is none.
  static RsaKey FromPem(const std::string& pem);
  std::string PrivatePem() const;

  // The modulus in bytes.
  std::size_t Size() const;
  // Encrypts with the public key, block by block, PlainBlock bytes each.
  Bytes Encrypt(ByteView data, RsaPadding padding) const;
  // Decrypts whole blocks of Size() bytes; throws CryptoError when a block does not decrypt.
  Bytes Decrypt(ByteView data, RsaPadding padding) const;
  // The largest plain text in one encrypted block; throws CryptoError when the key is too short
  // for the padding.
  std::size_t PlainBlock(RsaPadding padding) const;
  Bytes Sign(ByteView data, RsaSignature scheme) const;
  bool Verify(ByteView data, ByteView signature, RsaSignature scheme) const;

  struct Handle;
  explicit RsaKey(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}
  const std::shared_ptr<Handle>& Native() const { return handle_; }

 private:
  std::shared_ptr<Handle> handle_;
};

// An X.509 certificate.
class Certificate {
 public:
  // Throws CryptoError when the bytes are no DER certificate (a chain: its first certificate).
  static Certificate FromDer(ByteView der);
  // The certificates of a chain, DER one after another as OPC UA sends it, the sender's own
  // first; throws CryptoError when any part is no certificate.
  static std::vector<Certificate> ChainFromDer(ByteView der);
  const Bytes& Der() const { return der_; }
  // SHA-1 of the DER bytes, as OPC UA names a certificate.
  Bytes Thumbprint() const { return Sha1(der_); }
  std::string ThumbprintHex() const;
  RsaKey PublicKey() const;
  bool ValidAt(std::chrono::system_clock::time_point when) const;
  // The length of its key in bits when the key is RSA; 0 for any other kind.
  int RsaKeyBits() const;
  // Whether its key usages let it sign and encipher keys, and its extended key usages, where it
  // names them, allow a server.
  bool ServesAsServer() const;
  // True when a DNS name (compared whole, case aside) or IP address of the subject alternative
  // names is `host`.
  bool NamesHost(const std::string& host) const;
  // The first URI of the subject alternative names; empty when it has none.
  std::string ApplicationUri() const;

  struct Handle;
  Certificate(std::shared_ptr<Handle> handle, Bytes der)
      : handle_(std::move(handle)), der_(std::move(der)) {}
  const std::shared_ptr<Handle>& Native() const { return handle_; }

 private:
  std::shared_ptr<Handle> handle_;
  Bytes der_;
};

// A self-signed application instance certificate: RSA key of `bits`, SHA-256 signature, the
// application URI and the host name in the subject alternative names, valid for `days`.
Certificate MakeSelfSigned(const RsaKey& key, const std::string& commonName,
                           const std::string& applicationUri, const std::string& host, int days);

std::string HexOf(ByteView bytes);

}  // namespace torve::link::ua
