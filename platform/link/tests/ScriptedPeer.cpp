/*
 * Plays the server's end of an OPC UA connection over a real socket, on a thread of its own. The
 * constructor binds the listener and starts that thread, which accepts one client and hands the
 * script a PeerSide to read and send chunks with; the destructor joins it. The free functions
 * build answers as bytes. Send writes running sequence numbers over those in an unsecured
 * channel's chunks, while SendAsIs leaves them alone.
 */
#include "ScriptedPeer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "Loopback.h"
#include "ua/BinaryWriter.h"
#include "ua/Codec.h"

namespace torve::link::testing {
namespace {

constexpr int kPeerWaitMs = 5000;

}  // namespace

// The 5 s limit starts anew with each piece that arrives, so a slow sender can take longer in
// total. On false the target may be partly filled.
bool PeerSide::ReadFully(std::uint8_t* target, std::size_t count) {
  while (count > 0) {
    pollfd wait{socket_, POLLIN, 0};
    if (::poll(&wait, 1, kPeerWaitMs) != 1) return false;
    const ssize_t got = ::recv(socket_, target, count, 0);
    if (got <= 0) return false;
    target += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

std::optional<Bytes> PeerSide::ReadRaw() {
  Bytes chunk(ua::kChunkHeaderSize);
  if (!ReadFully(chunk.data(), chunk.size())) return std::nullopt;
  std::uint32_t size = 0;
  std::memcpy(&size, chunk.data() + 4, 4);
  // The size counts the header itself; a smaller one would make the subtraction below wrap round
  // to a huge count.
  if (size < chunk.size()) return std::nullopt;
  chunk.resize(size);
  if (!ReadFully(chunk.data() + ua::kChunkHeaderSize, size - ua::kChunkHeaderSize)) {
    return std::nullopt;
  }
  return chunk;
}

std::optional<ClientChunk> PeerSide::Read() {
  const auto raw = ReadRaw();
  if (!raw) return std::nullopt;
  ClientChunk chunk;
  chunk.type.assign(reinterpret_cast<const char*>(raw->data()), 3);
  Bytes rest(raw->begin() + ua::kChunkHeaderSize, raw->end());
  // A Hello has no channel id or sequence header, so all after the chunk header is body.
  if (chunk.type == "HEL") {
    chunk.body = std::move(rest);
    return chunk;
  }
  ua::BinaryReader in(rest, {});
  in.UInt32();  // channel id
  if (chunk.type == "OPN") {
    in.String();
    in.String();
    in.String();
  } else {
    chunk.tokenId = in.UInt32();
  }
  in.UInt32();  // sequence number
  chunk.requestId = in.UInt32();
  chunk.body.assign(rest.begin() + static_cast<std::ptrdiff_t>(in.Position()), rest.end());
  return chunk;
}

void PeerSide::Number(Bytes& bytes) {
  std::size_t at = 0;
  while (at + ua::kChunkHeaderSize <= bytes.size()) {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    // A size of zero would keep the walk from advancing, and one past the end would reach outside
    // the buffer.
    if (size < ua::kChunkHeaderSize || size > bytes.size() - at) return;
    const std::string type(bytes.begin() + at, bytes.begin() + at + 3);
    if (type != "OPN" && type != "MSG" && type != "CLO") {
      at += size;
      continue;
    }
    ua::BinaryReader in(std::span<const std::uint8_t>(bytes).subspan(at, size), {});
    try {
      in.Skip(ua::kChunkHeaderSize + 4);  // header, channel id
      if (type == "OPN") {
        // Kept in a member because only an OPN chunk names the policy; MSG and CLO chunks in later
        // sends rely on it.
        unsecured_ = in.String() == ua::kSecurityPolicyNone;
        in.String();  // sender certificate
        in.String();  // receiver thumbprint
      } else {
        in.UInt32();  // token id
      }
      if (in.Left() < 4) return;
    } catch (const ua::DecodeError&) {
      return;
    }
    // Secured chunks keep their number, since changing it would break their signature. Otherwise
    // the first chunk gets 1 and the next 2, whatever the builder wrote.
    if (unsecured_) {
      const std::uint32_t number = nextSequence_++;
      std::memcpy(bytes.data() + at + in.Position(), &number, 4);
    }
    at += size;
  }
}

void PeerSide::Send(const Bytes& bytes) {
  Bytes numbered = bytes;
  Number(numbered);
  SendAsIs(numbered);
}

void PeerSide::SendAsIs(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, and MSG_NOSIGNAL turns a closed connection into an
    // error instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

bool PeerSide::WaitForClose(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::uint8_t buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wait{socket_, POLLIN, 0};
    // Short waits let the deadline be checked about every 50 ms while the client is silent.
    if (::poll(&wait, 1, 50) != 1) continue;
    if (::recv(socket_, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

ScriptedPeer::ScriptedPeer(Script script) {
  // Bound before the thread starts, so Url and Port hold once the constructor returns.
  listener_ = BindLoopback(1, port_);
  if (listener_ < 0) return;
  thread_ = std::thread([this, script = std::move(script)] {
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, kPeerWaitMs) != 1) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    PeerSide side(connection);
    script(side);
    ::close(connection);
  });
}

ScriptedPeer::~ScriptedPeer() {
  // The thread still uses the listener, so it is joined before the close; with no client that
  // takes up to 5 s.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

Bytes Acknowledge(std::uint32_t receiveBufferSize, std::uint32_t maxMessageSize) {
  ua::BinaryWriter out;
  ua::WriteChunkHeader(out, "ACK", 'F');
  out.UInt32(0);
  out.UInt32(receiveBufferSize);
  out.UInt32(65535);
  out.UInt32(maxMessageSize);
  out.UInt32(0);
  return ua::FinishChunk(out);
}

Bytes ResponseBody(std::uint32_t typeId, std::uint32_t requestId, const Bytes& fields,
                   std::uint32_t serviceResult) {
  ua::BinaryWriter out;
  ua::WriteNodeId(out, ua::NodeId::Number(typeId));
  out.Int64(0);
  out.UInt32(requestId);
  out.UInt32(serviceResult);
  out.Byte(0);    // no diagnostics
  out.Int32(-1);  // no string table
  ua::WriteNullExtensionObject(out);
  out.Bytes({reinterpret_cast<const char*>(fields.data()), fields.size()});
  return out.Take();
}

Bytes OpenAnswer(std::uint32_t requestId, std::uint32_t tokenId, std::uint32_t lifetimeMs,
                 std::uint32_t channelId) {
  ua::BinaryWriter fields;
  fields.UInt32(0);
  fields.UInt32(channelId);
  fields.UInt32(tokenId);
  fields.Int64(0);
  fields.UInt32(lifetimeMs);
  fields.NullString();
  const Bytes body = ResponseBody(449, requestId, fields.Data());
  return ua::EncodeOpenChunk(channelId, 1, requestId, body);
}

Bytes MessageChunk(std::uint32_t requestId, const Bytes& body, char kind,
                   std::uint32_t sequenceNumber) {
  ua::BinaryWriter out;
  ua::WriteChunkHeader(out, "MSG", kind);
  out.UInt32(kPeerChannelId);
  // Matches AcceptChannel, which opens the channel with token 1.
  out.UInt32(1);  // token id
  out.UInt32(sequenceNumber);
  out.UInt32(requestId);
  out.Bytes({reinterpret_cast<const char*>(body.data()), body.size()});
  return ua::FinishChunk(out);
}

Bytes ErrorMessage(std::uint32_t status, std::string_view reason) {
  ua::BinaryWriter out;
  ua::WriteChunkHeader(out, "ERR", 'F');
  out.UInt32(status);
  out.String(reason);
  return ua::FinishChunk(out);
}

void AcceptChannel(PeerSide& peer, std::uint32_t lifetimeMs) {
  if (!peer.Read()) return;
  peer.Send(Acknowledge());
  auto open = peer.Read();
  if (open) peer.Send(OpenAnswer(open->requestId, 1, lifetimeMs));
}

}  // namespace torve::link::testing
