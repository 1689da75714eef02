#include <fstream>
#include <string_view>

#include "torve/link/UaSecurity.h"
#include "ua/Crypto.h"
#include "ua/GuardedFiles.h"
#include "ua/SecurityPolicy.h"

namespace torve::link {
namespace {

constexpr char kSettingsFile[] = "OpcSecurity.ini";

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool KnownPolicy(const std::string& value) {
  return value.empty() || ua::PolicyByName(value).has_value();
}

bool KnownMode(const std::string& value) {
  return value.empty() || ua::ModeByName(value).has_value();
}

// Reads the entries of the settings file into `settings`. A comment is a line whose first
// character that is not blank is ';' or '#'; elsewhere both belong to the text (a server name, a
// user name). A Policy or Mode the client does not know leaves its server's entry refused, naming
// the first such line.
void ReadEntries(const std::filesystem::path& file, UaSecuritySettings& settings) {
  std::ifstream in(file);
  std::string server;
  UaServerSecurity* current = nullptr;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = Trimmed(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      server = Trimmed(line.substr(1, line.size() - 2));
      current = &settings.servers[server];
      continue;
    }
    const auto equals = line.find('=');
    if (current == nullptr || equals == std::string::npos) continue;
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    const bool known = key == "Policy" ? KnownPolicy(value) : key != "Mode" || KnownMode(value);
    if (!known) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
      // g++ 12 falsely reports a copy beyond bounds inside std::string's own code here.
      settings.refusedEntries.try_emplace(server, std::string(kSettingsFile) + " line " +
                                                      std::to_string(number) + ": unknown " + key +
                                                      " \"" + value + "\"");
#pragma GCC diagnostic pop
    }
    if (key == "Policy") current->policy = value;
    if (key == "Mode") current->mode = value;
    if (key == "User") current->userName = value;
  }
}

// Sets `password` to the password of `server` in the password file's text; empty when it has no
// line. It goes straight into `password`, so that no other string held a copy.
void FindPassword(const std::string& text, const std::string& server, std::string& password) {
  password.clear();
  std::size_t start = 0;
  while (start < text.size() && password.empty()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::size_t last = end;
    if (last > start && text[last - 1] == '\r') --last;
    // The tab is looked for inside the line only, so that each byte is looked at once.
    const std::string_view line = std::string_view(text).substr(start, last - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos && line.substr(0, tab) == server) {
      password.assign(line.substr(tab + 1));
    }
    start = end + 1;
  }
}

}  // namespace

UaServerSecurity::~UaServerSecurity() {
  ua::Wipe(password);
}

UaServerSecurity UaSecuritySettings::For(const std::string& server) const {
  auto found = servers.find(server);
  return found == servers.end() ? UaServerSecurity{} : found->second;
}

UaServerSecurity UaSecuritySettings::ForConnect(const std::string& server,
                                                std::string& error) const {
  UaServerSecurity entry = For(server);
  error.clear();
  if (const auto refused = refusedEntries.find(server); refused != refusedEntries.end()) {
    error = refused->second;
    return entry;
  }
  if (entry.userName.empty() || !entry.password.empty() || passwordFile.empty()) return entry;
  const ua::SecretFile file = ua::ReadSecretFile(folder, passwordFile);
  if (!file.refusal.empty()) {
    error = "the password file " + passwordFile.string() + " " + file.refusal + ": not used";
  } else {
    FindPassword(file.text, server, entry.password);
  }
  return entry;
}

UaSecuritySettings LoadUaSecurity(const std::filesystem::path& onlineFolder) {
  UaSecuritySettings settings;
  settings.folder = onlineFolder;
  settings.pkiFolder = onlineFolder / "pki";
  ReadEntries(onlineFolder / kSettingsFile, settings);
  settings.passwordFile = settings.pkiFolder / "private" / "OpcPasswords";
  return settings;
}

}  // namespace torve::link
