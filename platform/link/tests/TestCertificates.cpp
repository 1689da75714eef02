#include "TestCertificates.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <fstream>
#include <stdexcept>

#include "ua/OpenSslHandles.h"

namespace torve::link::testing {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* made, X509* signer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, signer, made, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr && X509_add_ext(made, extension, -1) == 1, value.c_str());
  X509_EXTENSION_free(extension);
}

// The alternative names `fields` asks for, the raw DNS name with its bytes as they are.
void AddAltNames(X509* made, X509* signer, const CertificateFields& fields) {
  if (fields.rawDnsName.empty()) {
    if (!fields.altNames.empty()) AddExtension(made, signer, NID_subject_alt_name, fields.altNames);
    return;
  }
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  if (!fields.altNames.empty()) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, signer, made, nullptr, nullptr, 0);
    X509_EXTENSION* parsed =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, fields.altNames.c_str());
    Check(parsed != nullptr, fields.altNames.c_str());
    GENERAL_NAMES_free(names);
    names = static_cast<GENERAL_NAMES*>(X509V3_EXT_d2i(parsed));
    X509_EXTENSION_free(parsed);
  }
  GENERAL_NAME* raw = GENERAL_NAME_new();
  ASN1_IA5STRING* text = ASN1_IA5STRING_new();
  ASN1_STRING_set(text, fields.rawDnsName.data(), static_cast<int>(fields.rawDnsName.size()));
  GENERAL_NAME_set0_value(raw, GEN_DNS, text);
  sk_GENERAL_NAME_push(names, raw);
  Check(X509_add1_ext_i2d(made, NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT) == 1,
        "raw DNS name");
  GENERAL_NAMES_free(names);
}

ua::Certificate Make(const CertificateFields& fields, const TestKey& key, long serial,
                     const ua::Certificate* issuer, EVP_PKEY* issuerKey) {
  X509* made = X509_new();
  X509_set_version(made, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(made), serial);
  X509_gmtime_adj(X509_getm_notBefore(made), -3600);
  X509_gmtime_adj(X509_getm_notAfter(made), static_cast<long>(fields.validDays) * 24 * 3600);
  X509_set_pubkey(made, key.Native());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(fields.subject.c_str()), -1, -1,
                             0);
  X509* signer = issuer != nullptr ? issuer->Native()->certificate : made;
  X509_set_issuer_name(made, X509_get_subject_name(signer));
  AddAltNames(made, signer, fields);
  if (fields.authority) {
    AddExtension(made, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(made, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(made, signer, NID_basic_constraints, "critical,CA:FALSE");
    if (!fields.keyUsage.empty()) AddExtension(made, signer, NID_key_usage, fields.keyUsage);
    if (!fields.extendedKeyUsage.empty())
      AddExtension(made, signer, NID_ext_key_usage, fields.extendedKeyUsage);
  }
  Check(X509_sign(made, issuerKey != nullptr ? issuerKey : key.Native(), EVP_sha256()) > 0,
        "signing");
  unsigned char* der = nullptr;
  const int length = i2d_X509(made, &der);
  X509_free(made);
  ua::Certificate result = ua::Certificate::FromDer(ua::Bytes(der, der + length));
  OPENSSL_free(der);
  return result;
}

}  // namespace

TestKey TestKey::Rsa(int bits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  Check(key != nullptr, "RSA key");
  return TestKey(key);
}

TestKey TestKey::Ec() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Check(key != nullptr, "EC key");
  return TestKey(key);
}

std::string TestKey::PrivatePem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key_.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  return pem;
}

TestAuthority::TestAuthority(const std::string& name, TestAuthority* parent)
    : key_(TestKey::Rsa(2048)), certificate_([&] {
        CertificateFields fields;
        fields.subject = name;
        fields.altNames = "";
        fields.authority = true;
        if (parent == nullptr) return Make(fields, key_, NextSerial(), nullptr, nullptr);
        return parent->Issue(fields, key_);
      }()) {}

long TestAuthority::NextSerial() {
  return ++serial_;
}

ua::Certificate TestAuthority::Issue(const CertificateFields& fields, const TestKey& key) {
  return Make(fields, key, NextSerial(), &certificate_, key_.Native());
}

ua::Certificate TestAuthority::Issue(const std::string& host, const std::string& uri) {
  CertificateFields fields;
  fields.subject = host;
  fields.altNames = ServerNames(host, uri);
  return Issue(fields, TestKey::Rsa(2048));
}

ua::Bytes TestAuthority::Crl(const std::vector<long>& serials) const {
  X509_CRL* crl = X509_CRL_new();
  X509_CRL_set_version(crl, 1);
  X509_CRL_set_issuer_name(crl, X509_get_subject_name(certificate_.Native()->certificate));
  ASN1_TIME* now = ASN1_TIME_adj(nullptr, std::time(nullptr), -1, 0);
  ASN1_TIME* next = ASN1_TIME_adj(nullptr, std::time(nullptr), 30, 0);
  X509_CRL_set1_lastUpdate(crl, now);
  X509_CRL_set1_nextUpdate(crl, next);
  for (long serial : serials) {
    X509_REVOKED* revoked = X509_REVOKED_new();
    ASN1_INTEGER* number = ASN1_INTEGER_new();
    ASN1_INTEGER_set(number, serial);
    X509_REVOKED_set_serialNumber(revoked, number);
    X509_REVOKED_set_revocationDate(revoked, now);
    X509_CRL_add0_revoked(crl, revoked);
    ASN1_INTEGER_free(number);
  }
  X509_CRL_sort(crl);
  X509_CRL_sign(crl, key_.Native(), EVP_sha256());
  unsigned char* der = nullptr;
  const int length = i2d_X509_CRL(crl, &der);
  ua::Bytes bytes(der, der + length);
  OPENSSL_free(der);
  X509_CRL_free(crl);
  ASN1_TIME_free(now);
  ASN1_TIME_free(next);
  return bytes;
}

ua::Certificate SelfSigned(const CertificateFields& fields, const TestKey& key) {
  return Make(fields, key, 1, nullptr, nullptr);
}

std::string ServerNames(const std::string& host, const std::string& uri) {
  unsigned char address[16];
  const bool ip = inet_pton(AF_INET, host.c_str(), address) == 1 ||
                  inet_pton(AF_INET6, host.c_str(), address) == 1;
  return "URI:" + uri + (ip ? ",IP:" : ",DNS:") + host;
}

std::string PemOf(const std::vector<ua::Certificate>& certificates) {
  std::string pem;
  for (const ua::Certificate& certificate : certificates) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate.Native()->certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    pem.append(data, static_cast<std::size_t>(length));
    BIO_free(bio);
  }
  return pem;
}

void WriteDer(const std::filesystem::path& file, const ua::Certificate& certificate) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(certificate.Der().data()),
             static_cast<std::streamsize>(certificate.Der().size()));
}

}  // namespace torve::link::testing
