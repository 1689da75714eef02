/*
 * Runs one thread that accepts clients and one relay thread for each connection, which opens its
 * own connection to the server. Bytes from the client go on as they arrive; bytes from the server
 * are gathered into whole chunks, held, edited where asked and sent on. What a relay learns of its
 * channel stays in its own RelayState, so the threads share only the edits, the stop flag, the
 * hold time and the list of relays.
 */
#include "HostileProxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Loopback.h"

namespace torve::link::testing {
namespace {

// The longest a quiet poll lasts, and so how soon an idle loop sees stopping_.
constexpr int kTickMs = 50;
constexpr std::size_t kUnsecuredPrefix = ua::kSymmetricOverhead;  // up to the answer's type id
constexpr std::size_t kSequenceAt = 16;  // the sequence number of a symmetric chunk

std::uint32_t SizeAt(const ua::Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void PutSize(ua::Bytes& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a peer that has gone an
// error here instead of a SIGPIPE that would end the test program.
bool SendAll(int socket, const ua::Bytes& bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

int ConnectToServer(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// holdMs_ reads edits_, not the moved parameter, which relies on edits_ being declared before it.
HostileProxy::HostileProxy(std::uint16_t serverPort, ProxyEdits edits)
    : serverPort_(serverPort), edits_(std::move(edits)), holdMs_(edits_.chunkDelay.count()) {
  listener_ = BindLoopback(8, port_);
  if (listener_ < 0) return;
  acceptor_ = std::thread(&HostileProxy::Accept, this);
}

// The acceptor is joined first: after that relays_ can no longer grow, so it is walked without the
// lock.
HostileProxy::~HostileProxy() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& relay : relays_) relay.join();
  if (listener_ >= 0) ::close(listener_);
}

void HostileProxy::Accept() {
  while (!stopping_) {
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, kTickMs) != 1) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    // The relay now owns the client's socket and closes it. Ended relays stay in the list until
    // the destructor joins them.
    relays_.emplace_back(&HostileProxy::Relay, this, client);
  }
}

void HostileProxy::Relay(int client) {
  const int server = ConnectToServer(serverPort_);
  ua::Bytes pending;
  RelayState relay;
  std::uint8_t buffer[65536];
  // With no server the loop is skipped and the client just sees its connection closed.
  while (server >= 0 && !stopping_) {
    pollfd wait[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(wait, 2, kTickMs) <= 0) continue;
    // Any event counts, not only POLLIN, so that recv reports a hang-up or error and ends the
    // relay.
    if (wait[0].revents != 0) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0 || !SendAll(server, ua::Bytes(buffer, buffer + got))) break;
    }
    if (wait[1].revents != 0) {
      const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      pending.insert(pending.end(), buffer, buffer + got);
      if (!ForwardChunks(pending, client, relay)) break;
    }
  }
  if (server >= 0) ::close(server);
  ::close(client);
}

bool HostileProxy::ForwardChunks(ua::Bytes& pending, int client, RelayState& relay) {
  while (pending.size() >= ua::kChunkHeaderSize) {
    const std::uint32_t size = SizeAt(pending, 4);
    // A size of 0 would erase nothing and loop here for ever.
    if (size < ua::kChunkHeaderSize) return false;
    if (pending.size() < size) return true;
    ua::Bytes chunk(pending.begin(), pending.begin() + size);
    pending.erase(pending.begin(), pending.begin() + size);
    const std::string type(chunk.begin(), chunk.begin() + 3);
    // This sleeps on the relay's only thread, so the client's bytes wait meanwhile too.
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs_.load()));
    // The field follows the 8 header bytes and the 4 of the protocol version.
    if (type == "ACK" && edits_.receiveBufferSize) PutSize(chunk, 12, *edits_.receiveBufferSize);
    if (type == "OPN") {
      // The policy URI's length follows the 8 header bytes and the 4 of the channel id.
      const std::uint32_t uriLength = SizeAt(chunk, 12);
      const std::string uri(chunk.begin() + 16, chunk.begin() + 16 + uriLength);
      relay.unsecured = uri == ua::kSecurityPolicyNone;
    }
    // Secured chunks must pass byte for byte, or their signature would no longer match.
    if (type != "MSG" || !relay.unsecured) {
      if (!SendAll(client, chunk)) return false;
      continue;
    }
    ua::Bytes body(chunk.begin() + kUnsecuredPrefix, chunk.end());
    if (chunk[3] == 'F' && edits_.answer) edits_.answer(body);
    if (!SendAll(client, Rechunked(chunk, body, relay))) return false;
  }
  return true;
}

ua::Bytes HostileProxy::Rechunked(const ua::Bytes& chunk, const ua::Bytes& body,
                                  RelayState& relay) {
  // An answer made larger than the server's chunk goes in several of the least size any side
  // takes, numbered on from the server's.
  std::uint32_t sequence = SizeAt(chunk, kSequenceAt) + relay.addedChunks;
  // A body that still fits gets room for itself and one byte more, so it stays in one piece and
  // the room is never zero.
  const std::size_t room = body.size() + kUnsecuredPrefix <= chunk.size()
                               ? body.size() + 1
                               : ua::ChunkRoom(ua::kMinBufferSize, kUnsecuredPrefix);
  ua::Bytes all;
  const auto parts = ua::SplitIntoChunks(body, room, [&](auto part, bool last) {
    ua::Bytes piece(chunk.begin(), chunk.begin() + kUnsecuredPrefix);
    // The last piece keeps the server's own mark, so an intermediate chunk stays intermediate.
    if (!last) piece[3] = 'C';
    PutSize(piece, kSequenceAt, sequence++);
    piece.insert(piece.end(), part.begin(), part.end());
    PutSize(piece, 4, static_cast<std::uint32_t>(piece.size()));
    return piece;
  });
  // Later chunks move up by this much: if the server's 51 went out as 51, 52 and 53, its 52 must
  // become 54.
  relay.addedChunks += static_cast<std::uint32_t>(parts.size() - 1);
  for (const ua::Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace torve::link::testing
