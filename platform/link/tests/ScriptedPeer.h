#pragma once
// A scripted OPC UA server on the loopback interface for tests of the client's transport: it
// accepts one connection and runs a script that reads the client's chunks and sends whatever
// bytes the test wants, well-formed or not.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ua/Framing.h"
#include "ua/Services.h"

namespace torve::link::testing {

using ua::Bytes;

// One chunk the client sent.
struct ClientChunk {
  std::string type;           // "HEL", "OPN", "MSG", "CLO"
  std::uint32_t tokenId = 0;  // MSG and CLO only
  std::uint32_t requestId = 0;
  Bytes body;  // after the sequence header (after the Hello's header for HEL)
};

class PeerSide {
 public:
  explicit PeerSide(int socket) : socket_(socket) {}
  // The client's next chunk; empty when the client closed the connection or 5 s passed.
  std::optional<ClientChunk> Read();
  // The client's next chunk as it came, header included; empty as for Read.
  std::optional<Bytes> ReadRaw();
  // Sends the bytes with the chunks of an unsecured channel (from an OPN chunk of the policy None
  // on) numbered in order, as a server numbers them.
  void Send(const Bytes& bytes);
  // Sends the bytes as they are.
  void SendAsIs(const Bytes& bytes);
  // Reads until the client closes the connection; true when it did within `limit`.
  bool WaitForClose(std::chrono::milliseconds limit);

 private:
  bool ReadFully(std::uint8_t* target, std::size_t count);
  // Numbers the chunks of `bytes`; stops at the first that is not whole.
  void Number(Bytes& bytes);
  int socket_;
  bool unsecured_ = false;
  std::uint32_t nextSequence_ = 1;
};

class ScriptedPeer {
 public:
  using Script = std::function<void(PeerSide&)>;
  // Listens on 127.0.0.1 at a free port and runs `script` on the first connection.
  explicit ScriptedPeer(Script script);
  // Waits for the script to end, then closes the connection.
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::string Url() const { return "opc.tcp://127.0.0.1:" + std::to_string(port_); }
  std::uint16_t Port() const { return port_; }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// Answers as a server writes them.
constexpr std::uint32_t kPeerChannelId = 7;
Bytes Acknowledge(std::uint32_t receiveBufferSize = 65535, std::uint32_t maxMessageSize = 0);
// A response body: type id, response header with `serviceResult`, then `fields`.
Bytes ResponseBody(std::uint32_t typeId, std::uint32_t requestId, const Bytes& fields,
                   std::uint32_t serviceResult = 0);
Bytes OpenAnswer(std::uint32_t requestId, std::uint32_t tokenId, std::uint32_t lifetimeMs,
                 std::uint32_t channelId = kPeerChannelId);
// One MSG chunk carrying `body`, of `kind`, with that sequence number (for SendAsIs).
Bytes MessageChunk(std::uint32_t requestId, const Bytes& body, char kind = 'F',
                   std::uint32_t sequenceNumber = 2);
// An Error message of `status` with its reason.
Bytes ErrorMessage(std::uint32_t status, std::string_view reason);
// The Hello and opening of a channel, answered with a token of `lifetimeMs`.
void AcceptChannel(PeerSide& peer, std::uint32_t lifetimeMs = 3600000);

// The length of the array of results the reader is at: what the request it answers asked for,
// for tests that replay an answer to any request.
inline std::size_t AnswerCount(ua::BinaryReader in) {
  return in.ArrayLength(1);
}

// The results of a Read answer as the client decodes them for a request of as many nodes.
inline std::vector<ua::DataValue> ReadAsAnswered(ua::BinaryReader& in) {
  return ua::ReadReadResults(in, AnswerCount(in));
}

}  // namespace torve::link::testing
