#pragma once
// A node-opcua test server of tests/server, run in the test program's server process
// (TestServerHost): it listens on 127.0.0.1 at a free port, keeps its PKI in the given folder,
// and ends when this object goes away (at the latest when the test program ends).

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace torve::link::testing {

struct TestTag {
  // Windows-1252: a node id text, "nsu=<uri>;<id>" in one of the options' namespaces, or a name
  // that becomes "ns=1;s=<name>".
  std::string name;
  std::string type;       // "Int16", "Double", "String", ... with "[]" for an array
  bool readOnly = false;  // writes are refused (BadNotWritable)
};

struct TestServerOptions {
  std::string applicationName = "TorveTestServer";  // Windows-1252
  std::vector<TestTag> tags;
  int operationLimit = 0;  // nodes per read, write and monitored-item call; 0 = none
  // Request type ("Read", "Write", "CreateSubscription", "CreateMonitoredItems", ..., "*" for
  // every type not named) -> how much later each request of that type is answered; each is
  // answered later still by up to `answerSpreadMs`, at random.
  std::map<std::string, int> answerDelaysMs;
  int answerSpreadMs = 0;
  bool faultNamespaceRead = false;  // every Read of the NamespaceArray gets a ServiceFault
  // Namespace URIs registered after the server's own (index 1), at 2, 3, ... in this order.
  std::vector<std::string> namespaces;
  // The endpoints' security: policy names ("None", "Basic256Sha256", ...) and mode names
  // ("None", "Sign", "SignAndEncrypt"); empty: None alone.
  std::vector<std::string> policies;
  std::vector<std::string> modes;
  // User names with their passwords that may sign in; anonymous sessions unless refused.
  std::vector<std::pair<std::string, std::string>> users;
  bool anonymous = true;
  bool expiredCertificate = false;  // the server's certificate expired a year ago
  bool refuseClients = false;       // the server trusts no client certificate
  int port = 0;                     // 0: a free port
};

class TestServer {
 public:
  // Empty when node is installed, else why the server tests are skipped.
  static std::string WhyUnavailable();

  // Starts the server and waits until it prints its endpoint. Check Started() afterwards.
  TestServer(const std::filesystem::path& folder, const TestServerOptions& options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  bool Started() const { return !endpoint_.empty(); }
  // The server's output so far, for failure messages.
  std::string Output() const;
  const std::string& Endpoint() const { return endpoint_; }
  // "127.0.0.1:<port>".
  std::string Computer() const;
  // Ends the server at once, as a crash would.
  void Kill();
  // Starts the server again on the same port with the same tags (their values back at the
  // start); false when it did not start.
  bool Restart();
  // The same with other options: its security, users or tags changed as a plant's server may be.
  bool Restart(const TestServerOptions& options);

  // Commands to the running server; each returns once it took effect (false: it failed).
  // A new good value of the tag; NaN and the infinities are sent as such.
  bool SetValue(const std::string& tag, double value);
  // The same with a source time `sourceShift` from now (negative: in the past).
  bool SetValue(const std::string& tag, double value, std::chrono::seconds sourceShift);
  // The tag's value kept with the status of that name ("BadSensorFailure",
  // "UncertainLastUsableValue").
  bool SetStatus(const std::string& tag, const std::string& status);
  // From now on each request of a type is answered that much later (the spread kept), as
  // TestServerOptions::answerDelaysMs; the types not named at once.
  bool DelayAnswers(const std::map<std::string, int>& delaysMs);
  // While `faulted`, every Read of the NamespaceArray gets a ServiceFault, as
  // TestServerOptions::faultNamespaceRead.
  bool FaultNamespaceRead(bool faulted);
  // The next `count` Write requests that write the tag have every value refused
  // (BadUserAccessDenied); nothing of them is written.
  bool RefuseWrites(const std::string& tag, int count);
  // While stalled, no connection is read from or answered; new connections are held the same.
  bool Stall(bool stalled);
  // How many requests of each type ("Read", "CreateMonitoredItems", ...) the server received
  // since it started; empty when it cannot tell.
  std::map<std::string, int> RequestCounts();
  // While `faulted`, every Publish request is answered with a ServiceFault.
  bool FaultPublish(bool faulted);
  // Every session loses its subscriptions: their Publish requests fail from then on.
  bool DropSubscriptions();
  // The server ends every session and keeps its channel: their calls are answered
  // BadSessionIdInvalid or BadSessionClosed from then on.
  bool KillSessions();
  // From now on every Publish request is answered at once with a status change of its
  // subscription to `status` ("BadTimeout"), as a server whose subscriptions timed out; with an
  // empty status as a keep-alive, without notifications.
  bool AnswerPublishAtOnce(const std::string& status);
  // The next Publish answer that brings notifications is lost on the way: the server counts it
  // as sent, so the client receives the next one's sequence number after a gap.
  bool DropPublishAnswer();
  // The two namespaces change places in the running server's table: each index, with its nodes,
  // now belongs to the other URI; SetValue by a "nsu=" name follows the URI.
  bool RenumberNamespaces(const std::string& uri, const std::string& otherUri);

 private:
  void Launch();
  // Shuts the server down, or with `crash` closes its sockets at once; returns once they closed.
  void End(bool crash);
  bool HasLine(std::string_view line) const;
  bool Command(const std::string& fields);

  std::filesystem::path folder_;
  TestServerOptions options_;
  int commands_ = 0;
  int launches_ = 0;  // each launch writes its own output file
  int number_ = 0;    // in the server process, while running
  std::filesystem::path output_;
  std::string endpoint_;
};

}  // namespace torve::link::testing
