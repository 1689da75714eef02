#pragma once
// How the OPC UA client secures its connection to each server: the security policy and mode of
// the endpoint, and the user it signs in as. The settings of a server are kept per server name in
// the online folder's "OpcSecurity.ini", beside the link settings:
//
//   ; a comment is a line that starts with ';' or '#'
//   [opc.tcp://plant-server:4840]
//   Policy=Basic256Sha256
//   Mode=SignAndEncrypt
//   User=operator
//
// Policy is Basic256Sha256, Aes256_Sha256_RsaPss, Aes128_Sha256_RsaOaep or None, Mode is Sign,
// SignAndEncrypt or None; empty: the most secure the server offers. User empty: anonymous. A
// user's password is never in that file: it is in "pki/private/OpcPasswords" (one
// "<server name><TAB><password>" a line), which must be a plain file of its owner that nobody
// else may read, and is read at each connect for the server connected only. A server without an
// entry is reached over its most secure endpoint, anonymously; None only when the entry names it.

#include <filesystem>
#include <map>
#include <string>

namespace torve::link {

struct UaServerSecurity {
  std::string policy;    // a policy name; empty: the most secure both sides support
  std::string mode;      // "Sign", "SignAndEncrypt", "None"; empty: the most secure
  std::string userName;  // UTF-8; empty: anonymous
  std::string password;  // UTF-8

  // Wipes the password.
  ~UaServerSecurity();
};

struct UaSecuritySettings {
  // The PKI folder with the client's certificate and the trust list. Empty: the client has no
  // certificate and reaches every server over its None endpoint, anonymously (tests only).
  std::filesystem::path pkiFolder;
  std::map<std::string, UaServerSecurity> servers;  // by server name as the link names it
  // Why a server's entry may not be used (a value the settings file names wrongly), by name.
  std::map<std::string, std::string> refusedEntries;
  // Where the password of a server's user is read at its connect; empty: nowhere. It lies below
  // `folder` and is read through no symbolic link on the way from there.
  std::filesystem::path passwordFile;
  // The folder the settings belong to: the online folder.
  std::filesystem::path folder;

  // The settings for `server`: its entry, or the most secure endpoint and anonymous.
  UaServerSecurity For(const std::string& server) const;
  // The same for a connect now: an entry with a user and no password of its own takes the
  // password file's line for the server. `error` says why the server may not be connected (its
  // entry refused, a password file that may not be used); empty: it may.
  UaServerSecurity ForConnect(const std::string& server, std::string& error) const;
};

// The settings of the online folder: its "OpcSecurity.ini", the PKI folder "pki" and its password
// file "pki/private/OpcPasswords".
UaSecuritySettings LoadUaSecurity(const std::filesystem::path& onlineFolder);

}  // namespace torve::link
