// A connect that fails on the way to the session says why, whatever step the server or the network
// ended: the reason of the channel or the call, and the step it ended. It is no refusal.

#include <gtest/gtest.h>

#include <functional>

#include "ScriptedPeer.h"
#include "torve/link/UaOpcClient.h"
#include "ua/BinaryWriter.h"
#include "ua/Services.h"

namespace torve::link::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kDiscovery[] = " while reading the server's endpoints";

// An OpenSecureChannel answer under Basic256Sha256 where the client asked for None.
Bytes OpenAnswerUnderAnotherPolicy(std::uint32_t requestId) {
  ua::BinaryWriter out;
  ua::WriteChunkHeader(out, "OPN", 'F');
  out.UInt32(kPeerChannelId);
  out.String("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
  out.NullString();
  out.NullString();
  out.UInt32(1);
  out.UInt32(requestId);
  return ua::FinishChunk(out);
}

// Answers the GetEndpoints request after the channel's opening with `answer(requestId)`.
std::function<void(PeerSide&)> AnswersDiscoveryWith(std::function<Bytes(std::uint32_t)> answer) {
  return [answer](PeerSide& side) {
    AcceptChannel(side);
    auto request = side.Read();
    if (!request) return;
    side.Send(answer(request->requestId));
    side.WaitForClose(5s);
  };
}

// What the peer does after the client's Hello, and the reason the connect gives.
struct ConnectFailureCase {
  const char* name;
  std::function<void(PeerSide&)> script;
  std::string error;
};

void PrintTo(const ConnectFailureCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<ConnectFailureCase> ConnectFailureCases() {
  const auto afterHello = [](std::function<void(PeerSide&)> then) {
    return [then](PeerSide& side) {
      if (!side.Read()) return;
      then(side);
    };
  };
  return {
      {"AcknowledgeBelow8192Bytes", afterHello([](PeerSide& side) {
         side.Send(Acknowledge(4096));
         side.WaitForClose(5s);
       }),
       std::string("malformed acknowledge: buffer sizes below 8192 bytes") + kDiscovery},
      {"ErrorInsteadOfAcknowledge", afterHello([](PeerSide& side) {
         side.Send(ErrorMessage(0x807F0000, "too busy"));
         side.WaitForClose(5s);
       }),
       std::string("server error 0x807F0000 too busy") + kDiscovery},
      {"NoAcknowledge", afterHello([](PeerSide& side) { side.WaitForClose(5s); }),
       std::string("no acknowledge from the server") + kDiscovery},
      {"OpeningAnsweredUnderAnotherPolicy", afterHello([](PeerSide& side) {
         side.Send(Acknowledge());
         auto open = side.Read();
         if (open) side.Send(OpenAnswerUnderAnotherPolicy(open->requestId));
         side.WaitForClose(5s);
       }),
       std::string("malformed message: answer under another security policy") + kDiscovery},
      {"MalformedEndpoints", AnswersDiscoveryWith([](std::uint32_t id) {
         ua::BinaryWriter fields;
         fields.UInt32(1000);  // endpoints claimed, none sent
         return MessageChunk(id, ResponseBody(431, id, fields.Data()));
       }),
       std::string("malformed answer: array longer than the message") + kDiscovery},
      {"FaultForEndpoints", AnswersDiscoveryWith([](std::uint32_t id) {
         return MessageChunk(id, ResponseBody(397, id, {}, 0x80020000));
       }),
       std::string("the server answered 0x80020000") + kDiscovery},
      {"StallAtDiscovery",
       [](PeerSide& side) {
         AcceptChannel(side);
         side.WaitForClose(5s);
       },
       std::string("no answer within the call's time limit") + kDiscovery},
  };
}

class ConnectFailure : public ::testing::TestWithParam<ConnectFailureCase> {};

TEST_P(ConnectFailure, SaysWhyAndWhere) {
  const ConnectFailureCase& c = GetParam();
  ScriptedPeer peer(c.script);
  UaClientSettings settings;
  settings.connectTimeout = 500ms;
  UaOpcClient client(settings);
  EXPECT_EQ(client.Connect("", peer.Url()), kFailed);
  EXPECT_EQ(client.LastConnectError(), c.error);
  EXPECT_FALSE(client.LastConnectRefused());
}

INSTANTIATE_TEST_SUITE_P(Steps, ConnectFailure, ::testing::ValuesIn(ConnectFailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torve::link::testing
