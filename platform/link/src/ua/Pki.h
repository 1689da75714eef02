#pragma once
// The client's PKI folder: its own application instance certificate and private key, made at
// first use, and the trust list a server's certificate is checked against.
//
//   own/certs/torve_link.der      our certificate (DER)
//   own/private/torve_link.pem    its private key (PEM, readable by its owner only)
//   trusted/certs, trusted/crl    certificates (DER or PEM) trusted for themselves or as issuers,
//                                 and their CRLs
//   issuers/certs, issuers/crl    intermediate issuers, trusted only through a trusted one
//   rejected/certs                server certificates refused as unknown, named by thumbprint

#include <filesystem>
#include <string>
#include <vector>

#include "ua/Crypto.h"

namespace torve::link::ua {

struct OwnCertificate {
  Certificate certificate;
  RsaKey key;
};

// This computer's host name, and the application URI our certificate carries.
std::string LocalHostName();
std::string ClientApplicationUri();

// Loads our certificate and key, or makes and stores them (RSA 2048, SHA-256) when either is
// missing. A key file others may read, or that is a link, is not used. Throws CryptoError,
// std::runtime_error or std::filesystem::filesystem_error when that fails.
OwnCertificate LoadOrCreateOwnCertificate(const std::filesystem::path& pki);

// Whether the server's certificate is accepted for `host` and the application `applicationUri`:
// empty when it is, else the reason. `chain` is what the server sent: its certificate first, then
// any issuers of it, which help build the chain to a trusted one but are not trusted for
// themselves. The certificate must be valid now, have an RSA key of 2048 bits or more and key
// usages for a server, be trusted (in the trusted folder, or issued through a trusted one, and
// not revoked), and name the host and the application. An unknown certificate is copied to the
// rejected folder, so the engineer can move it to trusted.
std::string CheckServerCertificate(const std::filesystem::path& pki,
                                   const std::vector<Certificate>& chain, const std::string& host,
                                   const std::string& applicationUri);

}  // namespace torve::link::ua
