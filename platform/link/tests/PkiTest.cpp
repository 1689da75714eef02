// The client's PKI folder: its own certificate made once and kept, and the trust decisions on a
// server's certificate.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TestCertificates.h"
#include "TestFiles.h"
#include "ua/Pki.h"

namespace torve::link::testing {
namespace {

namespace fsys = std::filesystem;

// The check of a server that sent `certificate` alone and says it is the application "urn:plant".
std::string Checked(const fsys::path& pki, const ua::Certificate& certificate,
                    const std::string& host) {
  // An empty result means accepted. A refusal is a reason followed by the thumbprint of the
  // certificate, so callers can compare the full text.
  return ua::CheckServerCertificate(pki, {certificate}, host, "urn:plant");
}

// The first call on an empty folder has to create the key and certificate, and the second has to
// load the same pair from disk.
TEST(Pki, OwnCertificateIsMadeOnceWithAnOwnerOnlyKey) {
  fs::testing::TempFolder folder;
  const ua::OwnCertificate made = ua::LoadOrCreateOwnCertificate(folder.path());
  // The size is in bytes: 256 * 8 = 2048 bits.
  EXPECT_EQ(made.key.Size(), 256u);
  EXPECT_EQ(made.certificate.ApplicationUri(), ua::ClientApplicationUri());
  EXPECT_TRUE(made.certificate.NamesHost(ua::LocalHostName()));
  const auto key = folder.path() / "own" / "private" / "torve_link.pem";
  // The mask keeps the six group and others bits, so one stray bit fails the test: mode 0640 would
  // leave 0040 here. The owner's bits are not looked at.
  EXPECT_EQ(fsys::status(key).permissions() & (fsys::perms::group_all | fsys::perms::others_all),
            fsys::perms::none);
  // A newly generated key would differ from the first, so equal certificate and key bytes show
  // that the stored files were read back.
  const ua::OwnCertificate loaded = ua::LoadOrCreateOwnCertificate(folder.path());
  EXPECT_EQ(loaded.certificate.Der(), made.certificate.Der());
  EXPECT_EQ(loaded.key.PrivatePem(), made.key.PrivatePem());
}

// Walks one certificate from refused to trusted through the folders alone, then shows that trust
// does not override the host and validity checks.
TEST(Pki, ServerCertificateIsTrustedOnlyFromTheTrustedFolder) {
  fs::testing::TempFolder folder;
  const ua::RsaKey key = ua::RsaKey::Generate(2048);
  const ua::Certificate server = ua::MakeSelfSigned(key, "plant", "urn:plant", "plant-pc", 30);
  const std::string thumbprint = server.ThumbprintHex();

  // This refusal also has a side effect the next steps rely on: the certificate is stored under
  // rejected/certs, named by its thumbprint.
  EXPECT_EQ(Checked(folder.path(), server, "plant-pc"), "certificate not trusted " + thumbprint);
  const auto rejected = folder.path() / "rejected" / "certs" / (thumbprint + ".der");
  ASSERT_TRUE(fsys::exists(rejected));
  fsys::create_directories(folder.path() / "trusted" / "certs");
  // Moving the stored file is all it takes to grant trust. The new name, plant.der, shows that a
  // trusted file need not be named by its thumbprint.
  fsys::rename(rejected, folder.path() / "trusted" / "certs" / "plant.der");
  EXPECT_EQ(Checked(folder.path(), server, "plant-pc"), "");
  EXPECT_EQ(Checked(folder.path(), server, "other-pc"),
            "certificate host name mismatch " + thumbprint);

  // A certificate the plant gives in PEM form is trusted as well.
  const ua::Certificate other = ua::MakeSelfSigned(key, "other", "urn:plant", "plant-pc", 30);
  // `other` has the same key, URI and host as the trusted certificate and is still refused, so
  // trust belongs to the certificate and not to its key.
  EXPECT_NE(Checked(folder.path(), other, "plant-pc"), "");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the check below reads it.
  std::ofstream(folder.path() / "trusted" / "certs" / "other.pem") << PemOf({other});
  EXPECT_EQ(Checked(folder.path(), other, "plant-pc"), "");

  // Made with 0 where the others have 30, so its validity is over at once. It is put in the
  // trusted folder first, so that the refusal comes from the dates and not from missing trust.
  const ua::Certificate expired = ua::MakeSelfSigned(key, "plant", "urn:plant", "plant-pc", 0);
  WriteDer(folder.path() / "trusted" / "certs" / "expired.der", expired);
  EXPECT_EQ(Checked(folder.path(), expired, "plant-pc"),
            "certificate expired or not yet valid " + expired.ThumbprintHex());
}

// Trust given to an issuer covers what it issued, and a revocation list then takes back single
// certificates by serial number.
TEST(Pki, CertificateOfATrustedIssuerIsTrustedUnlessRevoked) {
  fs::testing::TempFolder folder;
  TestAuthority authority("plant CA");
  const ua::Certificate first = authority.Issue("plant-pc");   // serial 2
  const ua::Certificate second = authority.Issue("plant-pc");  // serial 3
  EXPECT_NE(Checked(folder.path(), first, "plant-pc"), "");
  // Just the issuer's certificate is added; `first` itself never enters the trusted folder.
  WriteDer(folder.path() / "trusted" / "certs" / "ca.der", authority.Certificate());
  EXPECT_EQ(Checked(folder.path(), first, "plant-pc"), "");

  // The list names serial 3, so `second` is refused while `first`, serial 2, must still pass with
  // the list in place.
  const ua::Bytes crl = authority.Crl({3});
  fsys::create_directories(folder.path() / "trusted" / "crl");
  std::ofstream(folder.path() / "trusted" / "crl" / "ca.crl", std::ios::binary)
      .write(reinterpret_cast<const char*>(crl.data()), static_cast<std::streamsize>(crl.size()));
  EXPECT_EQ(Checked(folder.path(), first, "plant-pc"), "");
  EXPECT_EQ(Checked(folder.path(), second, "plant-pc"),
            "certificate revoked " + second.ThumbprintHex());
}

// A server that sends its certificate with the intermediate that issued it, the engineer trusting
// only the plant's root: the sent intermediate helps the chain, and is no trust of its own.
TEST(Pki, IssuersSentAfterTheServersCertificateHelpTheChainToATrustedRoot) {
  // `root` is declared before `intermediate`, which is given a pointer to it, so it is also
  // destroyed after it.
  fs::testing::TempFolder folder;
  TestAuthority root("plant root");
  TestAuthority intermediate("plant issuing CA", &root);
  const ua::Certificate server = intermediate.Issue("plant-pc");
  WriteDer(folder.path() / "trusted" / "certs" / "root.der", root.Certificate());
  const auto check = [&](const std::vector<ua::Certificate>& sent) {
    return ua::CheckServerCertificate(folder.path(), sent, "plant-pc", "urn:plant");
  };
  // With the server's certificate alone, the link between it and the trusted root is absent, so no
  // chain can be built.
  EXPECT_EQ(check({server}), "certificate not trusted " + server.ThumbprintHex());
  EXPECT_EQ(check({server, intermediate.Certificate()}), "");
  // The first certificate is the server's: an issuer first is no server's.
  EXPECT_EQ(check({intermediate.Certificate(), server}),
            "certificate not for a server " + intermediate.Certificate().ThumbprintHex());
  // An intermediate sent along is trusted only through the root.
  TestAuthority stranger("stranger");
  // This chain is complete in itself, but it ends in a root that is not in the trusted folder.
  TestAuthority strangerIssuer("stranger's CA", &stranger);
  const ua::Certificate impostor = strangerIssuer.Issue("plant-pc");
  EXPECT_EQ(check({impostor, strangerIssuer.Certificate()}),
            "certificate not trusted " + impostor.ThumbprintHex());
  // An empty list has no certificate to name, so this message carries no thumbprint.
  EXPECT_EQ(check({}), "the server sent no certificate");
}

// The own key's file as something on the computer may have left it before the link runs.
struct OwnKeyCase {
  // Becomes part of the test's name, so it may hold only letters and digits, and must differ from
  // the other rows.
  const char* name;
  // Runs before the PKI folder exists, so a case creates the folders it needs itself.
  std::function<void(const fsys::path& pki)> before;
  std::string refusal;  // empty: the key is made or loaded
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const OwnKeyCase& c, std::ostream* out) {
  *out << c.name;
}

fsys::path KeyFile(const fsys::path& pki) {
  return pki / "own" / "private" / "torve_link.pem";
}

fsys::path KeyPart(const fsys::path& pki) {
  // The suffix is appended to the full file name, giving torve_link.pem.part beside the key.
  return KeyFile(pki).string() + ".part";
}

// A file outside the PKI folder that a link may point at.
fsys::path Outside(const fsys::path& pki) {
  // The test puts the PKI folder one level below its temporary folder, so this path is outside the
  // PKI folder and still removed with the temporary one.
  return pki.parent_path() / "outside.txt";
}

// The first three cases must end with a good key despite what was left at the part file's path;
// the others start from a valid key and spoil its permissions or its path, and must be refused.
std::vector<OwnKeyCase> OwnKeyCases() {
  // The cases capture this by copy because their functions run after this function has returned.
  const auto made = [](const fsys::path& pki) { ua::LoadOrCreateOwnCertificate(pki); };
  return {
      {"Fresh", [](const fsys::path&) {}, ""},
      {"StalePartFileReadableByAll",
       [](const fsys::path& pki) {
         fsys::create_directories(KeyPart(pki).parent_path());
         std::ofstream(KeyPart(pki)) << "stale";
         // Set explicitly, since the mode of a newly created file depends on the umask of the
         // process.
         fsys::permissions(KeyPart(pki), fsys::perms::owner_read | fsys::perms::owner_write |
                                             fsys::perms::group_read | fsys::perms::others_read);
       },
       ""},
      {"PartFileLinkedOutside",
       [](const fsys::path& pki) {
         fsys::create_directories(KeyPart(pki).parent_path());
         // The target already exists with known text, so a write that followed this link would
         // change it and be noticed at the end of the test.
         fsys::create_symlink(Outside(pki), KeyPart(pki));
       },
       ""},
      {"KeyReadableByOthers",
       [made](const fsys::path& pki) {
         made(pki);
         // Adding a single bit keeps the owner's access, so the file is still readable and the
         // refusal is about the permission itself.
         fsys::permissions(KeyFile(pki), fsys::perms::others_read, fsys::perm_options::add);
       },
       "may be read by others"},
      {"KeyReadableByTheGroup",
       [made](const fsys::path& pki) {
         made(pki);
         fsys::permissions(KeyFile(pki), fsys::perms::group_read, fsys::perm_options::add);
       },
       "may be read by others"},
      {"KeyLinkedElsewhere",
       [made](const fsys::path& pki) {
         made(pki);
         fsys::rename(KeyFile(pki), pki / "moved.pem");
         // The link leads to the intact key, so reading through it would succeed; the refusal has
         // to come from noticing the link.
         fsys::create_symlink(pki / "moved.pem", KeyFile(pki));
       },
       "is a symbolic link"},
      {"KeyFolderLinkedElsewhere",
       [made](const fsys::path& pki) {
         made(pki);
         const fsys::path folder = KeyFile(pki).parent_path();
         fsys::rename(folder, pki / "moved");
         // Here the key is a regular file and one of its parent folders is the link, so looking at
         // the last path component alone would not find it.
         fsys::create_directory_symlink(pki / "moved", folder);
       },
       "is reached through a symbolic link"},
  };
}

class OwnKey : public ::testing::TestWithParam<OwnKeyCase> {};

// Prepares the folder as the case says, asks for the own certificate once, and checks either the
// files left behind or the refusal.
TEST_P(OwnKey, IsWrittenAndReadOnlyAsAFileOfItsOwnerAlone) {
  const OwnKeyCase& c = GetParam();
  fs::testing::TempFolder folder;
  const fsys::path pki = folder.path() / "pki";
  // Written before the case runs, because a case may link to this file and its text is compared at
  // the end.
  std::ofstream(Outside(pki)) << "outside";
  c.before(pki);
  std::string refusal;
  try {
    // In cases that call `made` this is the second call on the folder, so it takes the loading
    // path and not the creating one.
    ua::LoadOrCreateOwnCertificate(pki);
  } catch (const std::exception& error) {
    refusal = error.what();
  }
  if (c.refusal.empty()) {
    EXPECT_EQ(refusal, "");
    // symlink_status does not follow links, so a link to a regular file fails here.
    EXPECT_TRUE(fsys::is_regular_file(fsys::symlink_status(KeyFile(pki))));
    // An exact comparison: the mode must be 0600, with no bit more and no bit less.
    EXPECT_EQ(fsys::status(KeyFile(pki)).permissions() & fsys::perms::all,
              fsys::perms::owner_read | fsys::perms::owner_write);
    // Through symlink_status a dangling link counts as existing too, so neither a leftover file
    // nor a leftover link passes.
    EXPECT_FALSE(fsys::exists(fsys::symlink_status(KeyPart(pki))));
  } else {
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    // The message must name the key file, also where the link is its folder, so that the reader
    // knows which path to put right.
    EXPECT_NE(refusal.find(KeyFile(pki).string()), std::string::npos) << refusal;
  }
  // Checked for accepted and refused cases alike: nothing may be written through a link to the
  // outside.
  std::ifstream outside(Outside(pki));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "outside");
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnKey, ::testing::ValuesIn(OwnKeyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A server certificate made from the default fields with `change` applied and a key of that kind,
// trusted for itself, and whether the check for `host` accepts it: empty, or the message up to its
// thumbprint.
struct ServerCertificateCase {
  const char* name;
  // A function, so that the key is generated when its own test runs and not while the table is
  // built.
  std::function<TestKey()> key;
  std::function<void(CertificateFields&)> change;
  std::string host;
  // Ends with a space where it is not empty, as the thumbprint, unknown until the certificate is
  // made, is appended to it.
  std::string refusal;
  std::string application = "urn:plant";  // the server's application URI
};

void PrintTo(const ServerCertificateCase& c, std::ostream* out) {
  *out << c.name;
}

// Each row departs from the accepted Rsa2048 row in the key, the fields, the host or the
// application. The sizes 2047 and 2048 sit on either side of the key size limit.
std::vector<ServerCertificateCase> ServerCertificateCases() {
  const auto rsa2048 = [] { return TestKey::Rsa(2048); };
  const auto same = [](CertificateFields&) {};
  return {
      {"Rsa2048", rsa2048, same, "plant-pc", ""},
      {"Rsa3072", [] { return TestKey::Rsa(3072); }, same, "plant-pc", ""},
      {"Rsa1024", [] { return TestKey::Rsa(1024); }, same, "plant-pc", "certificate key too weak "},
      {"Rsa2047", [] { return TestKey::Rsa(2047); }, same, "plant-pc", "certificate key too weak "},
      {"EcKey", [] { return TestKey::Ec(); }, same, "plant-pc",
       "certificate key type not supported "},
      {"NoKeyUsage", rsa2048, [](CertificateFields& s) { s.keyUsage = ""; }, "plant-pc",
       "certificate not for a server "},
      {"SignatureOnly", rsa2048,
       [](CertificateFields& s) { s.keyUsage = "critical,digitalSignature,nonRepudiation"; },
       "plant-pc", "certificate not for a server "},
      {"EnciphermentOnly", rsa2048,
       [](CertificateFields& s) { s.keyUsage = "critical,keyEncipherment,dataEncipherment"; },
       "plant-pc", "certificate not for a server "},
      {"ClientAuthOnly", rsa2048, [](CertificateFields& s) { s.extendedKeyUsage = "clientAuth"; },
       "plant-pc", "certificate not for a server "},
      {"ServerAuthOnly", rsa2048, [](CertificateFields& s) { s.extendedKeyUsage = "serverAuth"; },
       "plant-pc", ""},
      {"NoExtendedKeyUsage", rsa2048, [](CertificateFields& s) { s.extendedKeyUsage = ""; },
       "plant-pc", ""},
      {"DnsNameWithANulAfterTheHost", rsa2048,
       [](CertificateFields& s) {
         // Replaces the default names, so the raw DNS name below is the one host name left that
         // could match.
         s.altNames = "URI:urn:plant";
         // The length is given because a plain literal would end at the NUL: 8 + 1 + 13 = 22
         // bytes. A comparison that stopped there would see "plant-pc" and accept the host.
         s.rawDnsName = std::string("plant-pc\0.evil.example", 22);
       },
       "plant-pc", "certificate host name mismatch "},
      {"DnsNameWithANulAfterTheAddress", rsa2048,
       [](CertificateFields& s) {
         s.altNames = "URI:urn:plant";
         s.rawDnsName = std::string("127.0.0.1\0.evil.example", 23);
       },
       "127.0.0.1", "certificate host name mismatch "},
      {"DnsNameOfAnotherCase", rsa2048, [](CertificateFields& s) { s.altNames += ",DNS:PLANT-PC"; },
       "Plant-Pc", ""},
      {"AnotherApplication", rsa2048, same, "plant-pc", "certificate application URI mismatch ",
       "urn:another"},
      {"NoApplicationUri", rsa2048, [](CertificateFields& s) { s.altNames = "DNS:plant-pc"; },
       "plant-pc", "certificate application URI mismatch "},
  };
}

class ServerCertificate : public ::testing::TestWithParam<ServerCertificateCase> {};

// Makes the case's certificate, trusts it, and compares the whole result of the check.
TEST_P(ServerCertificate, IsAcceptedOnlyWithAStrongKeyForAServerOfThatHost) {
  const ServerCertificateCase& c = GetParam();
  fs::testing::TempFolder folder;
  CertificateFields fields;
  // The fields must be changed before signing, since the certificate is made from them.
  c.change(fields);
  const ua::Certificate certificate = SelfSigned(fields, c.key());
  // Trusted in all cases, so that a refusal comes from the property under test and not from
  // missing trust.
  WriteDer(folder.path() / "trusted" / "certs" / "server.der", certificate);
  const std::string refusal =
      ua::CheckServerCertificate(folder.path(), {certificate}, c.host, c.application);
  // Comparing the full text also tells the reasons apart: a weak key refused for its host name
  // would fail the test.
  EXPECT_EQ(refusal, c.refusal.empty() ? "" : c.refusal + certificate.ThumbprintHex());
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerCertificate, ::testing::ValuesIn(ServerCertificateCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
