#include "TestServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Eventually.h"
#include "TestServerHost.h"
#include "torve/textio/Encoding.h"

namespace torve::link::testing {
namespace {

// A server's start takes about a second of processor time, the first of a program four and a
// half; time it waits for a processor on a busy machine is not counted (Eventually).
constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kEndLimit = std::chrono::seconds(10);
constexpr std::string_view kReady = "ENDPOINT ";
constexpr std::string_view kFailed = "server failed: ";

bool NodeInstalled() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && ::access((folder + "/node").c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string JsonText(const std::string& text) {
  std::string json = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  return json + "\"";
}

std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string json = "[";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  // g++ 12 at -O3 falsely reports a copy beyond bounds inside std::string's own code where a
  // literal is put before a string built on the spot, here and in the three statements below.
  for (std::size_t i = 0; i < texts.size(); ++i) json += (i > 0 ? "," : "") + JsonText(texts[i]);
#pragma GCC diagnostic pop
  return json + "]";
}

// The delay of each request type as a JSON object.
std::string DelaysJson(const std::map<std::string, int>& delays) {
  std::string json = "{";
  for (const auto& [type, ms] : delays) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    json += (json.back() == '{' ? "" : ",") + JsonText(type) + ":" + std::to_string(ms);
#pragma GCC diagnostic pop
  }
  return json + "}";
}

// How the server answers: the delay of each request type, the random spread, the faults.
std::string AnswerBehaviour(const TestServerOptions& options) {
  return ",\"delays\":" + DelaysJson(options.answerDelaysMs) +
         ",\"spread\":" + std::to_string(options.answerSpreadMs) +
         (options.faultNamespaceRead ? ",\"faultNamespaceRead\":true" : "");
}

// The security options, each only when it differs from the server's default.
std::string SecurityConfiguration(const TestServerOptions& options) {
  std::string json;
  if (!options.policies.empty()) json += ",\"policies\":" + JsonTexts(options.policies);
  if (!options.modes.empty()) json += ",\"modes\":" + JsonTexts(options.modes);
  if (!options.users.empty()) {
    json += ",\"users\":[";
    for (std::size_t i = 0; i < options.users.size(); ++i) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
      json += (i > 0 ? "," : "") + JsonTexts({options.users[i].first, options.users[i].second});
#pragma GCC diagnostic pop
    }
    json += "]";
  }
  if (!options.anonymous) json += ",\"anonymous\":false";
  if (options.expiredCertificate) json += ",\"expired\":true";
  if (options.refuseClients) json += ",\"refuseClients\":true";
  return json;
}

std::string Configuration(int number, const std::filesystem::path& output,
                          const std::filesystem::path& folder, const TestServerOptions& options) {
  std::string json =
      "{\"server\":" + std::to_string(number) + ",\"output\":" + JsonText(output.string()) +
      ",\"pki\":" + JsonText(folder.string()) +
      ",\"name\":" + JsonText(textio::Cp1252ToUtf8(options.applicationName)) +
      ",\"limit\":" + std::to_string(options.operationLimit) + AnswerBehaviour(options) +
      ",\"namespaces\":" + JsonTexts(options.namespaces) + SecurityConfiguration(options) +
      ",\"port\":" + std::to_string(options.port) + ",\"tags\":[";
  for (std::size_t i = 0; i < options.tags.size(); ++i) {
    if (i > 0) json += ',';
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    json += "[" + JsonText(textio::Cp1252ToUtf8(options.tags[i].name)) + "," +
            JsonText(options.tags[i].type) + (options.tags[i].readOnly ? ",\"readonly\"" : "") +
            "]";
#pragma GCC diagnostic pop
  }
  return json + "]}\n";
}

// A number as the server's commands take it: NaN and the infinities as texts.
std::string JsonNumber(double value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

std::string TestServer::WhyUnavailable() {
  return NodeInstalled() ? "" : "node is not installed, so the OPC UA test server cannot run";
}

TestServer::TestServer(const std::filesystem::path& folder, const TestServerOptions& options)
    : folder_(folder), options_(options) {
  Launch();
}

void TestServer::Launch() {
  output_ = folder_ / ("server" + std::to_string(++launches_) + ".out");
  endpoint_.clear();
  // The server process appends to the file.
  const int output = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) return;
  ::close(output);
  TestServerHost& host = TestServerHost::Instance();
  number_ = host.NewServer();
  if (!host.Send(Configuration(number_, output_, folder_, options_))) {
    number_ = 0;
    return;
  }
  // Until it names its endpoint or says why it cannot start.
  Eventually(
      [&] {
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);) {
          if (line.starts_with(kReady)) {
            endpoint_ = line.substr(kReady.size());
            return true;
          }
          if (line.starts_with(kFailed)) {
            number_ = 0;
            return true;
          }
        }
        if (host.Running()) return false;
        number_ = 0;
        return true;
      },
      kStartLimit);
}

TestServer::~TestServer() {
  End(false);
}

void TestServer::End(bool crash) {
  if (number_ == 0) return;
  TestServerHost& host = TestServerHost::Instance();
  std::string line = "{\"server\":";
  line += std::to_string(number_);
  line += crash ? ",\"kill\":true}\n" : ",\"end\":true}\n";
  number_ = 0;
  if (host.Send(line)) {
    Eventually([&] { return HasLine("ENDED") || !host.Running(); }, kEndLimit);
  }
}

bool TestServer::HasLine(std::string_view wanted) const {
  std::istringstream lines(Output());
  for (std::string line; std::getline(lines, line);) {
    if (line == wanted) return true;
  }
  return false;
}

std::string TestServer::Output() const {
  std::ifstream in(output_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TestServer::Computer() const {
  const std::string authority = endpoint_.substr(endpoint_.find("//") + 2);
  return authority.substr(0, authority.find('/'));
}

void TestServer::Kill() {
  End(true);
}

bool TestServer::Restart() {
  const std::string port = Computer().substr(Computer().rfind(':') + 1);
  Kill();
  options_.port = std::stoi(port);
  // The port may still be held for a moment by the connections the killed server left.
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  do {
    Launch();
    if (Started()) return true;
    Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool TestServer::Restart(const TestServerOptions& options) {
  options_ = options;
  return Restart();
}

bool TestServer::Command(const std::string& fields) {
  if (number_ == 0) return false;
  const std::string id = std::to_string(++commands_);
  const std::string line =
      "{\"server\":" + std::to_string(number_) + ",\"id\":" + id + "," + fields + "}\n";
  if (!TestServerHost::Instance().Send(line)) return false;
  const std::string done = "DONE " + id, failed = "FAILED " + id;
  const auto deadline = std::chrono::steady_clock::now() + kEndLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
      if (line == done) return true;
      if (line.starts_with(failed)) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool TestServer::SetValue(const std::string& tag, double value) {
  return SetValue(tag, value, std::chrono::seconds(0));
}

bool TestServer::SetValue(const std::string& tag, double value, std::chrono::seconds sourceShift) {
  return Command("\"set\":" + JsonText(textio::Cp1252ToUtf8(tag)) + ",\"value\":" +
                 JsonNumber(value) + ",\"sourceShift\":" + std::to_string(sourceShift.count()));
}

bool TestServer::DelayAnswers(const std::map<std::string, int>& delaysMs) {
  return Command("\"delays\":" + DelaysJson(delaysMs));
}

bool TestServer::FaultNamespaceRead(bool faulted) {
  return Command(std::string("\"faultNamespaceRead\":") + (faulted ? "true" : "false"));
}

bool TestServer::RefuseWrites(const std::string& tag, int count) {
  return Command("\"refuseWrites\":" + JsonText(textio::Cp1252ToUtf8(tag)) +
                 ",\"count\":" + std::to_string(count));
}

bool TestServer::DropPublishAnswer() {
  return Command("\"dropPublishAnswer\":true");
}

bool TestServer::RenumberNamespaces(const std::string& uri, const std::string& otherUri) {
  return Command("\"renumber\":[" + JsonText(uri) + "," + JsonText(otherUri) + "]");
}

bool TestServer::SetStatus(const std::string& tag, const std::string& status) {
  return Command("\"set\":" + JsonText(textio::Cp1252ToUtf8(tag)) +
                 ",\"status\":" + JsonText(status));
}

std::map<std::string, int> TestServer::RequestCounts() {
  std::map<std::string, int> counts;
  if (!Command("\"counts\":true")) return counts;
  const std::string output = Output();
  const std::size_t line = output.rfind("COUNTS ");
  if (line == std::string::npos) return counts;
  const std::string json = output.substr(line, output.find('\n', line) - line);
  static const std::regex kEntry("\"(\\w+)\":(\\d+)");
  for (std::sregex_iterator it(json.begin(), json.end(), kEntry), end; it != end; ++it) {
    counts[(*it)[1]] = std::stoi((*it)[2]);
  }
  return counts;
}

bool TestServer::FaultPublish(bool faulted) {
  return Command(std::string("\"faultPublish\":") + (faulted ? "true" : "false"));
}

bool TestServer::DropSubscriptions() {
  return Command("\"dropSubscriptions\":true");
}

bool TestServer::KillSessions() {
  return Command("\"killSessions\":true");
}

bool TestServer::AnswerPublishAtOnce(const std::string& status) {
  return Command("\"answerPublishAtOnce\":" + JsonText(status));
}

bool TestServer::Stall(bool stalled) {
  return Command(std::string("\"stall\":") + (stalled ? "true" : "false"));
}

}  // namespace torve::link::testing
