#pragma once
// A man in the middle for tests: it listens on 127.0.0.1, relays every connection to a server on
// the loopback interface, and changes what a test asks of the server's side: the buffer size its
// Acknowledge announces, the time each of its chunks takes to come through, and the answers of
// channels without security (nothing there shows a change). Each changed answer must come in one
// chunk; it goes on in as many as it then needs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ua/Framing.h"

namespace torve::link::testing {

struct ProxyEdits {
  // The receive buffer size the client reads in every Acknowledge; none: the server's.
  std::optional<std::uint32_t> receiveBufferSize;
  // Called with the body of every answer on an unsecured channel (from its type id on); it may
  // change the body.
  std::function<void(ua::Bytes& body)> answer;
  // How long every chunk of the server is held before it goes on, unchanged but for that, until
  // HoldChunks sets another time.
  std::chrono::milliseconds chunkDelay{0};
};

class HostileProxy {
 public:
  HostileProxy(std::uint16_t serverPort, ProxyEdits edits);
  // Ends every relay.
  ~HostileProxy();
  HostileProxy(const HostileProxy&) = delete;
  HostileProxy& operator=(const HostileProxy&) = delete;

  std::string Url() const { return "opc.tcp://127.0.0.1:" + std::to_string(port_); }
  // From now on each chunk of the server waits `hold` before it goes on (chunks stay in order).
  void HoldChunks(std::chrono::milliseconds hold) { holdMs_ = hold.count(); }

 private:
  void Accept();
  void Relay(int client);
  // What a relay knows of its channel.
  struct RelayState {
    bool unsecured = false;
    std::uint32_t addedChunks = 0;  // chunks more than the server sent, by answers made larger
  };
  // Passes the chunks whole in `pending` on to the client, changed as asked; keeps the rest.
  bool ForwardChunks(ua::Bytes& pending, int client, RelayState& relay);
  // An unsecured answer's chunk with `body` in place of its own, in as many chunks as it needs.
  static ua::Bytes Rechunked(const ua::Bytes& chunk, const ua::Bytes& body, RelayState& relay);

  std::uint16_t serverPort_;
  ProxyEdits edits_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::chrono::milliseconds::rep> holdMs_;
  std::mutex mutex_;  // guards relays_
  std::vector<std::thread> relays_;
  std::thread acceptor_;
};

}  // namespace torve::link::testing
