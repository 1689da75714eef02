/*
 * Wraps OpenSSL for the channel's cryptography: random bytes, hashes, key derivation, AES-CBC, RSA
 * encryption and signatures, and reading, checking and making X.509 certificates. Failed OpenSSL
 * calls go through Check or Throw, which turn them into a CryptoError, whereas questions such as
 * Verify or NamesHost answer with a bool. Keys and certificates sit in shared handles, and a
 * certificate also keeps its own DER bytes. MakeSelfSigned builds its certificate from an RsaKey,
 * in an order that matters because the signature covers all that was set before it.
 */
#include "ua/Crypto.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <cstring>

#include "ua/OpenSslHandles.h"

namespace torve::link::ua {

namespace {

constexpr std::size_t kAesBlock = 16;

[[noreturn]] void Throw(const char* what) {
  // OpenSSL's error queue belongs to the thread and outlives the call. An entry left there could
  // be taken for the failure of some later, unrelated call.
  ERR_clear_error();
  throw CryptoError(what);
}

// OpenSSL reports failure as 0 or as a negative number depending on the function, so callers pass
// an explicit comparison (== 1 or > 0) and never the bare result.
void Check(bool ok, const char* what) {
  if (!ok) Throw(what);
}

// One deleter for all the OpenSSL types used here, chosen by pointer type. Through Owned an object
// is released even when a Check throws halfway through a function.
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
  void operator()(BIO* bio) const { BIO_free(bio); }
  void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
  void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};
template <typename T>
using Owned = std::unique_ptr<T, ContextFree>;

Owned<EVP_PKEY_CTX> KeyContext(EVP_PKEY* key) {
  Owned<EVP_PKEY_CTX> context(EVP_PKEY_CTX_new(key, nullptr));
  Check(context != nullptr, "no key context");
  return context;
}

void SetOaep(EVP_PKEY_CTX* context, RsaPadding padding) {
  // The padding mode has to be set first, because the OAEP digest belongs to that mode. The label
  // digest and the mask digest are set to the same hash, and the other side must use the same
  // pair.
  Check(EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_OAEP_PADDING) > 0, "no OAEP padding");
  const EVP_MD* digest = padding == RsaPadding::OaepSha1 ? EVP_sha1() : EVP_sha256();
  Check(EVP_PKEY_CTX_set_rsa_oaep_md(context, digest) > 0, "no OAEP digest");
  Check(EVP_PKEY_CTX_set_rsa_mgf1_md(context, digest) > 0, "no OAEP mask digest");
}

Bytes AesCbc(ByteView key, ByteView iv, ByteView data, bool encrypt) {
  // Nothing is padded here, so the caller has to bring the data to whole 16-byte blocks before
  // encrypting and take its own padding off after decrypting.
  if (data.size() % kAesBlock != 0) Throw("AES data is not whole blocks");
  if (iv.size() != kAesBlock) Throw("AES initialisation vector of the wrong size");
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (cipher == nullptr) Throw("AES key of the wrong size");
  Owned<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new());
  Check(context != nullptr &&
            EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), iv.data(),
                              encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1,
        "AES set-up failed");
  // One block more than the data, the room OpenSSL asks for in general. With padding off the
  // result is as long as the input: 48 bytes in, a buffer of 64, resized to 48.
  Bytes out(data.size() + kAesBlock);
  int written = 0;
  int last = 0;
  Check(EVP_CipherUpdate(context.get(), out.data(), &written, data.data(),
                         static_cast<int>(data.size())) == 1 &&
            EVP_CipherFinal_ex(context.get(), out.data() + written, &last) == 1,
        "AES failed");
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  // The BIO keeps ownership of `data`, so the text is copied out while the BIO still exists.
  const long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

Bytes RandomBytes(std::size_t count) {
  Bytes bytes(count);
  Check(RAND_bytes(bytes.data(), static_cast<int>(count)) == 1, "no random bytes");
  return bytes;
}

void Wipe(Bytes& secret) {
  // OPENSSL_cleanse is used because a plain memset before the memory is released may be optimised
  // away. The container keeps its length and is left full of zeros.
  OPENSSL_cleanse(secret.data(), secret.size());
}

void Wipe(std::string& secret) {
  OPENSSL_cleanse(secret.data(), secret.size());
}

Bytes Sha1(ByteView data) {
  Bytes digest(20);
  unsigned int length = 0;
  Check(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha1(), nullptr) == 1,
        "SHA-1 failed");
  return digest;
}

Bytes HmacSha256(ByteView key, ByteView data) {
  Bytes mac(32);
  unsigned int length = 0;
  Check(HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(),
             mac.data(), &length) != nullptr,
        "HMAC failed");
  return mac;
}

// The P_hash construction of TLS 1.2 with SHA-256: A(1) is the HMAC of the seed, A(i+1) the HMAC
// of A(i), and each 32-byte block of output is the HMAC of A(i) followed by the seed. For 80 bytes
// the loop runs three times and makes 96. A length of 0 gives an empty result.
Bytes PSha256(ByteView secret, ByteView seed, std::size_t length) {
  Bytes result;
  result.reserve(length + 32);         // never moved, so no copy of the keys is left behind
  Bytes a = HmacSha256(secret, seed);  // A(1)
  while (result.size() < length) {
    Bytes input = a;
    input.insert(input.end(), seed.begin(), seed.end());
    Bytes block = HmacSha256(secret, input);
    result.insert(result.end(), block.begin(), block.end());
    Wipe(block);
    Wipe(input);
    // The next A is computed from the current one, so `a` may be wiped only after this line.
    Bytes next = HmacSha256(secret, a);
    Wipe(a);
    a = std::move(next);
  }
  Wipe(a);
  // Shrinking a vector leaves the cut-off bytes in its buffer, so the surplus key material is
  // wiped first: 16 bytes when 80 of 96 are wanted.
  OPENSSL_cleanse(result.data() + length, result.size() - length);
  result.resize(length);
  return result;
}

Bytes AesCbcEncrypt(ByteView key, ByteView iv, ByteView data) {
  return AesCbc(key, iv, data, true);
}

Bytes AesCbcDecrypt(ByteView key, ByteView iv, ByteView data) {
  return AesCbc(key, iv, data, false);
}

RsaKey RsaKey::Generate(int bits) {
  auto handle = std::make_shared<Handle>();
  handle->key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  Check(handle->key != nullptr, "RSA key generation failed");
  return RsaKey(std::move(handle));
}

RsaKey RsaKey::FromPem(const std::string& pem) {
  Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  auto handle = std::make_shared<Handle>();
  handle->key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  // The other methods of RsaKey assume an RSA key, so a PEM with a key of another kind, such as an
  // elliptic curve one, is refused here.
  Check(handle->key != nullptr && EVP_PKEY_is_a(handle->key, "RSA") == 1, "no RSA private key");
  return RsaKey(std::move(handle));
}

std::string RsaKey::PrivatePem() const {
  // In the secure heap, which is wiped when freed.
  Owned<BIO> bio(BIO_new(BIO_s_secmem()));
  Check(
      PEM_write_bio_PrivateKey(bio.get(), handle_->key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
      "the private key cannot be written");
  return BioText(bio.get());
}

std::size_t RsaKey::Size() const {
  // The length of the modulus in bytes, 256 for a 2048-bit key. It is also the length of a
  // signature and of each encrypted block.
  return static_cast<std::size_t>(EVP_PKEY_get_size(handle_->key));
}

std::size_t RsaKey::PlainBlock(RsaPadding padding) const {
  const std::size_t hash = padding == RsaPadding::OaepSha1 ? 20 : 32;
  // OAEP takes two hashes and two bytes of every block.
  if (Size() <= 2 * hash + 2) Throw("the RSA key is too short for its padding");
  return Size() - 2 * hash - 2;
}

Bytes RsaKey::Encrypt(ByteView data, RsaPadding padding) const {
  const std::size_t block = PlainBlock(padding);
  Bytes out;
  // Each part becomes one full RSA block: with a 2048-bit key and SHA-256, 400 bytes are split
  // into 190, 190 and 20 and give 768. Empty data gives empty output.
  for (std::size_t offset = 0; offset < data.size(); offset += block) {
    const std::size_t part = std::min(block, data.size() - offset);
    auto context = KeyContext(handle_->key);
    Check(EVP_PKEY_encrypt_init(context.get()) == 1, "RSA encryption set-up failed");
    SetOaep(context.get(), padding);
    std::size_t length = Size();
    Bytes cipher(length);
    Check(EVP_PKEY_encrypt(context.get(), cipher.data(), &length, data.data() + offset, part) == 1,
          "RSA encryption failed");
    out.insert(out.end(), cipher.begin(), cipher.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return out;
}

Bytes RsaKey::Decrypt(ByteView data, RsaPadding padding) const {
  const std::size_t block = Size();
  if (data.size() % block != 0) Throw("RSA data is not whole blocks");
  Bytes out;
  for (std::size_t offset = 0; offset < data.size(); offset += block) {
    auto context = KeyContext(handle_->key);
    Check(EVP_PKEY_decrypt_init(context.get()) == 1, "RSA decryption set-up failed");
    SetOaep(context.get(), padding);
    // The length goes in as the room available and comes back as the size of the plain text, which
    // is shorter than the block. Only that many bytes are appended, which restores the parts
    // Encrypt made.
    std::size_t length = block;
    Bytes plain(length);
    Check(EVP_PKEY_decrypt(context.get(), plain.data(), &length, data.data() + offset, block) == 1,
          "RSA decryption failed");
    out.insert(out.end(), plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return out;
}

namespace {

Owned<EVP_MD_CTX> SignatureContext(EVP_PKEY* key, RsaSignature scheme, bool sign) {
  Owned<EVP_MD_CTX> context(EVP_MD_CTX_new());
  // This context belongs to the digest context and goes with it; freeing it separately would free
  // it twice.
  EVP_PKEY_CTX* keyContext = nullptr;
  const int ready =
      sign ? EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, key)
           : EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr, key);
  Check(ready == 1, "signature set-up failed");
  if (scheme == RsaSignature::PssSha256) {
    Check(EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) > 0 &&
              EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) > 0 &&
              EVP_PKEY_CTX_set_rsa_mgf1_md(keyContext, EVP_sha256()) > 0,
          "PSS set-up failed");
  } else {
    Check(EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) > 0, "PKCS#1 set-up failed");
  }
  return context;
}

}  // namespace

Bytes RsaKey::Sign(ByteView data, RsaSignature scheme) const {
  auto context = SignatureContext(handle_->key, scheme, true);
  std::size_t length = Size();
  Bytes signature(length);
  Check(EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) == 1,
        "signing failed");
  signature.resize(length);
  return signature;
}

bool RsaKey::Verify(ByteView data, ByteView signature, RsaSignature scheme) const {
  auto context = SignatureContext(handle_->key, scheme, false);
  // A wrong or malformed signature gives false; only a failed set-up throws. The mismatch may
  // leave entries in the error queue, which are cleared for the sake of later calls.
  const bool ok = EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(),
                                   data.size()) == 1;
  ERR_clear_error();
  return ok;
}

Certificate Certificate::FromDer(ByteView der) {
  const unsigned char* next = der.data();
  auto handle = std::make_shared<Handle>();
  handle->certificate = d2i_X509(nullptr, &next, static_cast<long>(der.size()));
  if (handle->certificate == nullptr) Throw("not a certificate");
  // Parsing moves `next` to the end of the certificate, so only its own bytes are kept and
  // whatever follows is left out. ChainFromDer relies on this length.
  Bytes own(der.data(), next);
  return Certificate(std::move(handle), std::move(own));
}

std::vector<Certificate> Certificate::ChainFromDer(ByteView der) {
  std::vector<Certificate> chain;
  while (!der.empty()) {
    chain.push_back(FromDer(der));
    // Steps over the certificate just read: after one of 1000 bytes in a buffer of 1800, the next
    // parse starts at 1000. Trailing bytes that aren't a certificate make FromDer throw, and the
    // whole chain is lost.
    der = der.subspan(chain.back().Der().size());
  }
  return chain;
}

std::string Certificate::ThumbprintHex() const {
  return HexOf(Thumbprint());
}

RsaKey Certificate::PublicKey() const {
  auto key = std::make_shared<RsaKey::Handle>();
  // X509_get_pubkey adds a reference that the new handle holds, so the key stays usable after the
  // certificate is gone. RsaKeyBits only borrows the key and must not free it.
  key->key = X509_get_pubkey(handle_->certificate);
  Check(key->key != nullptr && EVP_PKEY_is_a(key->key, "RSA") == 1, "no RSA public key");
  return RsaKey(std::move(key));
}

bool Certificate::ValidAt(std::chrono::system_clock::time_point when) const {
  time_t at = std::chrono::system_clock::to_time_t(when);
  // X509_cmp_time gives a negative result for a time earlier than or equal to `at`, and 0 for one
  // it can't read. The first moment is therefore valid, the last one is not, and an unreadable
  // date makes the certificate invalid.
  return X509_cmp_time(X509_get0_notBefore(handle_->certificate), &at) < 0 &&
         X509_cmp_time(X509_get0_notAfter(handle_->certificate), &at) > 0;
}

int Certificate::RsaKeyBits() const {
  const EVP_PKEY* key = X509_get0_pubkey(handle_->certificate);
  return key != nullptr && EVP_PKEY_is_a(key, "RSA") == 1 ? EVP_PKEY_get_bits(key) : 0;
}

bool Certificate::ServesAsServer() const {
  X509* certificate = handle_->certificate;
  const std::uint32_t extensions = X509_get_extension_flags(certificate);
  constexpr std::uint32_t kNeeded = KU_DIGITAL_SIGNATURE | KU_KEY_ENCIPHERMENT;
  // The extension's presence is tested first, because OpenSSL reports all usages as allowed when
  // it is absent. Here a certificate must state both usages.
  if ((extensions & EXFLAG_KUSAGE) == 0 || (X509_get_key_usage(certificate) & kNeeded) != kNeeded) {
    return false;
  }
  // An absent extended key usage restricts nothing and is accepted; one that is present must list
  // server authentication or any usage.
  return (extensions & EXFLAG_XKUSAGE) == 0 ||
         (X509_get_extended_key_usage(certificate) & (XKU_SSL_SERVER | XKU_ANYEKU)) != 0;
}

bool Certificate::NamesHost(const std::string& host) const {
  Owned<GENERAL_NAMES> names(static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(handle_->certificate, NID_subject_alt_name, nullptr, nullptr)));
  // Only the subject alternative names count: a host given in the common name alone is not
  // accepted. Wildcards aren't expanded either, as names are compared whole.
  if (!names) return false;
  unsigned char address[16];
  int addressLength = 0;
  // Addresses are compared as bytes, so different spellings match: ::1 and 0:0:0:0:0:0:0:1 give
  // the same 16. The length, 0 for a host name, also keeps IPv4 and IPv6 entries apart.
  if (inet_pton(AF_INET, host.c_str(), address) == 1) addressLength = 4;
  if (addressLength == 0 && inet_pton(AF_INET6, host.c_str(), address) == 1) addressLength = 16;
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type == GEN_DNS) {
      const ASN1_STRING* text = name->d.dNSName;
      const std::string dns(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                            static_cast<std::size_t>(ASN1_STRING_length(text)));
      // Compared with its length: a name with a NUL inside does not end at the NUL.
      if (dns.size() == host.size() && strncasecmp(dns.data(), host.data(), dns.size()) == 0) {
        return true;
      }
    } else if (name->type == GEN_IPADD && addressLength > 0) {
      const ASN1_OCTET_STRING* ip = name->d.iPAddress;
      if (ASN1_STRING_length(ip) == addressLength &&
          std::memcmp(ASN1_STRING_get0_data(ip), address,
                      static_cast<std::size_t>(addressLength)) == 0) {
        return true;
      }
    }
  }
  return false;
}

std::string Certificate::ApplicationUri() const {
  Owned<GENERAL_NAMES> names(static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(handle_->certificate, NID_subject_alt_name, nullptr, nullptr)));
  if (!names) return {};
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    // The first URI entry is the answer and later ones are not looked at; without one the result
    // is empty.
    if (name->type != GEN_URI) continue;
    const ASN1_STRING* text = name->d.uniformResourceIdentifier;
    return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                       static_cast<std::size_t>(ASN1_STRING_length(text)));
  }
  return {};
}

namespace {

void AddExtension(X509* certificate, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The certificate is its own issuer and subject. The context lets an extension take data from
  // it, as the key identifier does with the public key.
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
  Check(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) == 1,
        "certificate extension refused");
}

}  // namespace

Certificate MakeSelfSigned(const RsaKey& key, const std::string& commonName,
                           const std::string& applicationUri, const std::string& host, int days) {
  auto handle = std::make_shared<Certificate::Handle>();
  X509* certificate = handle->certificate = X509_new();
  Check(certificate != nullptr, "no certificate");
  // The field counts from zero, so 2 means X.509 version 3, the version that can carry extensions.
  Check(X509_set_version(certificate, 2) == 1, "certificate version refused");
  const Bytes serial = RandomBytes(16);
  BIGNUM* number = BN_bin2bn(serial.data(), static_cast<int>(serial.size()), nullptr);
  // Bit 0 keeps the serial from being zero, and with bit 127 clear it fits 16 bytes without a sign
  // byte in front.
  BN_set_bit(number, 0);
  BN_clear_bit(number, 127);  // positive
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
  BN_free(number);
  // Starting a day in the past lets a peer whose clock runs up to a day behind accept the new
  // certificate at once.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), static_cast<long>(days) * 24 * 3600);
  Check(X509_set_pubkey(certificate, key.Native()->key) == 1, "public key refused");
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "DC", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
  X509_set_issuer_name(certificate, name);
  unsigned char address[16];
  // An address must be entered as IP and not as DNS, because NamesHost compares the bytes of IP
  // entries and peers look for an address there.
  const bool ip = inet_pton(AF_INET, host.c_str(), address) == 1 ||
                  inet_pton(AF_INET6, host.c_str(), address) == 1;
  AddExtension(certificate, NID_subject_alt_name,
               "URI:" + applicationUri + (ip ? ",IP:" : ",DNS:") + host);
  AddExtension(certificate, NID_basic_constraints, "critical,CA:FALSE");
  // This and the next extension hold what ServesAsServer asks for: digital signature, key
  // encipherment and server authentication.
  AddExtension(certificate, NID_key_usage,
               "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment");
  AddExtension(certificate, NID_ext_key_usage, "serverAuth,clientAuth");
  // The identifier is a hash of the public key, so the key must already be set.
  AddExtension(certificate, NID_subject_key_identifier, "hash");
  // Signing comes last: a field changed after it would no longer match the signature.
  Check(X509_sign(certificate, key.Native()->key, EVP_sha256()) > 0, "certificate signing failed");
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself. It is copied and then released
  // with OPENSSL_free, the counterpart of that allocation.
  const int length = i2d_X509(certificate, &der);
  Check(length > 0, "certificate encoding failed");
  Bytes bytes(der, der + length);
  OPENSSL_free(der);
  return Certificate(std::move(handle), std::move(bytes));
}

std::string HexOf(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : bytes) {
    // The high half comes first and each byte gives two digits, so leading zeros stay: 0x0A
    // becomes "0A".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace torve::link::ua
