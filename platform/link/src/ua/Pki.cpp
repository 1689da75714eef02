#include "ua/Pki.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "ua/GuardedFiles.h"
#include "ua/OpenSslHandles.h"

namespace torve::link::ua {
namespace {

namespace fs = std::filesystem;

constexpr int kKeyBits = 2048;
// The shortest RSA key a server's certificate may have.
constexpr int kLeastServerKeyBits = 2048;
constexpr int kValidDays = 5 * 365;
constexpr const char* kOwnName = "torve_link";

Bytes ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct StoreFree {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
  void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
  void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

// The certificate of a DER or PEM file; none when the file holds none.
std::optional<Certificate> CertificateFile(const fs::path& file) {
  Bytes bytes = ReadAll(file);
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  X509* pem = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  ERR_clear_error();
  if (pem != nullptr) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(pem, &der);
    X509_free(pem);
    if (length <= 0) return std::nullopt;
    bytes.assign(der, der + length);
    OPENSSL_free(der);
  }
  try {
    return Certificate::FromDer(bytes);
  } catch (const CryptoError&) {
    return std::nullopt;
  }
}

// The plain files of the folder; an entry that cannot be looked at (a link in a loop, one to
// nowhere) is passed over, as a file that holds no certificate is.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code unreadable;
    if (entry->is_regular_file(unreadable)) files.push_back(entry->path());
  }
  return files;
}

std::vector<Certificate> CertificatesIn(const fs::path& folder) {
  std::vector<Certificate> found;
  for (const fs::path& file : FilesIn(folder)) {
    if (auto certificate = CertificateFile(file)) found.push_back(std::move(*certificate));
  }
  return found;
}

// Adds the CRLs of the folder (DER or PEM) to the store; true when there was one.
bool AddCrls(X509_STORE* store, const fs::path& folder) {
  bool any = false;
  for (const fs::path& file : FilesIn(folder)) {
    const Bytes bytes = ReadAll(file);
    const unsigned char* next = bytes.data();
    X509_CRL* crl = d2i_X509_CRL(nullptr, &next, static_cast<long>(bytes.size()));
    if (crl == nullptr) {
      BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
      crl = PEM_read_bio_X509_CRL(bio, nullptr, nullptr, nullptr);
      BIO_free(bio);
    }
    if (crl == nullptr) continue;
    X509_STORE_add_crl(store, crl);
    X509_CRL_free(crl);
    any = true;
  }
  ERR_clear_error();
  return any;
}

bool SameCertificate(const Certificate& a, const Certificate& b) {
  return a.Der() == b.Der();
}

// The chain check against trusted issuers, with the intermediates of the issuers folder and those
// the server sent: X509_V_OK, or OpenSSL's reason.
int VerifyChain(const fs::path& pki, const Certificate& certificate,
                std::span<const Certificate> sent) {
  std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
  for (const Certificate& trusted : CertificatesIn(pki / "trusted" / "certs")) {
    X509_STORE_add_cert(store.get(), trusted.Native()->certificate);
  }
  // Both folders' lists are added, whether or not the first had any.
  const bool trustedCrls = AddCrls(store.get(), pki / "trusted" / "crl");
  const bool issuerCrls = AddCrls(store.get(), pki / "issuers" / "crl");
  if (trustedCrls || issuerCrls)
    X509_STORE_set_flags(store.get(), X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
  std::unique_ptr<STACK_OF(X509), StoreFree> issuers(sk_X509_new_null());
  std::vector<Certificate> untrusted = CertificatesIn(pki / "issuers" / "certs");
  untrusted.insert(untrusted.end(), sent.begin(), sent.end());
  for (const Certificate& issuer : untrusted) {
    X509_up_ref(issuer.Native()->certificate);
    sk_X509_push(issuers.get(), issuer.Native()->certificate);
  }
  std::unique_ptr<X509_STORE_CTX, StoreFree> context(X509_STORE_CTX_new());
  X509_STORE_CTX_init(context.get(), store.get(), certificate.Native()->certificate, issuers.get());
  const int result =
      X509_verify_cert(context.get()) == 1 ? X509_V_OK : X509_STORE_CTX_get_error(context.get());
  ERR_clear_error();
  return result;
}

}  // namespace

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

std::string ClientApplicationUri() {
  return "urn:" + LocalHostName() + ":torve:link";
}

OwnCertificate LoadOrCreateOwnCertificate(const fs::path& pki) {
  const fs::path certificateFile = pki / "own" / "certs" / (std::string(kOwnName) + ".der");
  const fs::path keyFile = pki / "own" / "private" / (std::string(kOwnName) + ".pem");
  std::error_code error;
  // A key file that is there in any form, a link included, is judged rather than made anew.
  if (fs::exists(certificateFile, error) && fs::exists(fs::symlink_status(keyFile, error))) {
    const SecretFile key = ReadSecretFile(pki.parent_path(), keyFile);
    if (!key.refusal.empty()) {
      throw CryptoError("our private key " + keyFile.string() + " " + key.refusal + ": not used");
    }
    return {Certificate::FromDer(ReadAll(certificateFile)), RsaKey::FromPem(key.text)};
  }
  RsaKey key = RsaKey::Generate(kKeyBits);
  Certificate certificate =
      MakeSelfSigned(key, "torve link", ClientApplicationUri(), LocalHostName(), kValidDays);
  fs::create_directories(keyFile.parent_path());
  fs::permissions(keyFile.parent_path(), fs::perms::owner_all);
  std::string pem = key.PrivatePem();
  try {
    WriteAfresh(keyFile, {reinterpret_cast<const std::uint8_t*>(pem.data()), pem.size()}, true);
  } catch (...) {
    Wipe(pem);
    throw;
  }
  Wipe(pem);
  WriteAfresh(certificateFile, certificate.Der(), false);
  return {std::move(certificate), std::move(key)};
}

std::string CheckServerCertificate(const fs::path& pki, const std::vector<Certificate>& chain,
                                   const std::string& host, const std::string& applicationUri) {
  if (chain.empty()) return "the server sent no certificate";
  const Certificate& certificate = chain.front();
  const std::string thumbprint = certificate.ThumbprintHex();
  if (!certificate.ValidAt(std::chrono::system_clock::now())) {
    return "certificate expired or not yet valid " + thumbprint;
  }
  // Weak or misused certificates are refused before the trust list is asked, so that an unknown
  // one is not offered to the engineer to trust.
  const int keyBits = certificate.RsaKeyBits();
  if (keyBits == 0) return "certificate key type not supported " + thumbprint;
  if (keyBits < kLeastServerKeyBits) return "certificate key too weak " + thumbprint;
  if (!certificate.ServesAsServer()) return "certificate not for a server " + thumbprint;
  bool trusted = false;
  for (const Certificate& known : CertificatesIn(pki / "trusted" / "certs")) {
    trusted = trusted || SameCertificate(known, certificate);
  }
  const int verified =
      VerifyChain(pki, certificate, std::span<const Certificate>(chain).subspan(1));
  if (verified == X509_V_ERR_CERT_REVOKED) return "certificate revoked " + thumbprint;
  if (!trusted && verified != X509_V_OK) {
    std::string refusal = "certificate not trusted " + thumbprint;
    try {
      WriteAfresh(pki / "rejected" / "certs" / (thumbprint + ".der"), certificate.Der(), false);
    } catch (const std::exception& failure) {
      refusal += std::string(" (") + failure.what() + ")";
    }
    return refusal;
  }
  if (!certificate.NamesHost(host)) return "certificate host name mismatch " + thumbprint;
  if (certificate.ApplicationUri() != applicationUri) {
    return "certificate application URI mismatch " + thumbprint;
  }
  return {};
}

}  // namespace torve::link::ua
