#pragma once
// Keys and certificates made with OpenSSL for the tests: server certificates with exactly the
// properties a test needs (key kind and length, names, key usages), self-signed or issued by a
// test authority, which also revokes them by CRL.

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ua/Crypto.h"

namespace torve::link::testing {

// A key pair of any kind OpenSSL makes.
class TestKey {
 public:
  static TestKey Rsa(int bits);
  static TestKey Ec();  // P-256
  // The private key in PEM form (PKCS#8).
  std::string PrivatePem() const;
  EVP_PKEY* Native() const { return key_.get(); }

 private:
  explicit TestKey(EVP_PKEY* key) : key_(key, EVP_PKEY_free) {}
  std::shared_ptr<EVP_PKEY> key_;
};

struct CertificateFields {
  std::string subject = "plant";
  // Subject alternative names in OpenSSL's configuration form.
  std::string altNames = "URI:urn:plant,DNS:plant-pc";
  // A DNS name added as its bytes, which may hold a NUL; none when empty.
  std::string rawDnsName;
  // Key usages in OpenSSL's configuration form; empty: no key usage extension.
  std::string keyUsage =
      "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment";
  // Extended key usages; empty: no extended key usage extension.
  std::string extendedKeyUsage = "serverAuth,clientAuth";
  bool authority = false;  // a CA: basic constraints CA:TRUE, keys for certificates and CRLs
  int validDays = 30;
};

// A certificate authority for the tests: it issues certificates and CRLs.
class TestAuthority {
 public:
  // A root (self-signed) authority, or one issued by `parent`.
  explicit TestAuthority(const std::string& name, TestAuthority* parent = nullptr);
  const ua::Certificate& Certificate() const { return certificate_; }

  // A certificate for `key` after `fields`, with the next serial number (the first issued is 2 for
  // a root).
  ua::Certificate Issue(const CertificateFields& fields, const TestKey& key);
  // A certificate of a fresh 2048-bit key for `host` (DNS or IP), with `uri` as its application
  // URI.
  ua::Certificate Issue(const std::string& host, const std::string& uri = "urn:plant");
  // A CRL in DER form that revokes the certificates of `serials`.
  ua::Bytes Crl(const std::vector<long>& serials) const;

 private:
  long NextSerial();

  long serial_ = 0;
  TestKey key_;
  ua::Certificate certificate_;
};

// A self-signed certificate for `key` after `fields`.
ua::Certificate SelfSigned(const CertificateFields& fields, const TestKey& key);

// The alternative names of a server at `host` (an IP address or a DNS name) with `uri`.
std::string ServerNames(const std::string& host, const std::string& uri);

// The PEM form of certificates, one after another (a chain: the server's first).
std::string PemOf(const std::vector<ua::Certificate>& certificates);

// Writes the certificate's DER form to `file`, making its folder.
void WriteDer(const std::filesystem::path& file, const ua::Certificate& certificate);

}  // namespace torve::link::testing
