#include "ua/Channel.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "torve/link/Deadline.h"
#include "ua/Services.h"

namespace torve::link::ua {
namespace {

using Clock = std::chrono::steady_clock;

// How often the reader wakes while no bytes arrive, to renew the token in time.
constexpr std::chrono::milliseconds kReaderTick{50};
// How often a caller waiting for an answer looks whether its deadline was brought forward.
constexpr std::chrono::milliseconds kDeadlineCheck{50};
// The shortest token life taken from a server, so that renewals come at most every 750 ms.
constexpr std::uint32_t kLeastTokenLifetimeMs = 1000;
// Keepalive: the first probe after 10 s of silence, then every 5 s; 3 unanswered probes end the
// connection.
constexpr int kKeepAliveIdle = 10;
constexpr int kKeepAliveInterval = 5;
constexpr int kKeepAliveProbes = 3;
// Ticks of 100 ns from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

std::int64_t NowTicks() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochTicks +
         std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

timeval TimeValue(std::chrono::milliseconds duration) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(duration.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((duration.count() % 1000) * 1000);
  return value;
}

// Connects to one address within the time limit; -1 on failure.
int ConnectTo(const addrinfo& info, std::chrono::milliseconds timeout) {
  const int fd =
      ::socket(info.ai_family, info.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, info.ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, info.ai_addr, info.ai_addrlen) != 0) {
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (errno != EINPROGRESS || ::poll(&wait, 1, static_cast<int>(timeout.count())) != 1 ||
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      ::close(fd);
      return -1;
    }
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Keepalive probes find a peer that vanished without closing (a cut cable, a host that died)
  // while nothing is asked of it.
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdle, sizeof kKeepAliveIdle);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveInterval, sizeof kKeepAliveInterval);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
  const timeval tick = TimeValue(kReaderTick);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
  const timeval sendLimit = TimeValue(timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  return fd;
}

int ConnectSocket(const Address& address, std::chrono::milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* info = found; info != nullptr && fd < 0; info = info->ai_next) {
    fd = ConnectTo(*info, timeout);
  }
  ::freeaddrinfo(found);
  return fd;
}

// The deadline the settings' owner set last; none (the far future) without one.
Clock::time_point StopOf(const ChannelSettings& settings) {
  return settings.stop ? Clock::time_point(Clock::duration(settings.stop->load()))
                       : Clock::time_point::max();
}

// The text of an ERR chunk's body: an Error message, or, as some servers answer an opening they
// refuse, a ServiceFault after the opening's security and sequence headers.
std::string ErrorText(BinaryReader in) {
  BinaryReader fault = in;
  if (IsBad(fault.UInt32())) return DecodeErrorMessage(in);
  fault.String();  // security policy
  fault.String();  // sender certificate
  fault.String();  // receiver thumbprint
  fault.Skip(8);   // sequence header
  ReadNodeId(fault);
  return StatusCodeText(ReadResponseHeader(fault).serviceResult) + " in a fault";
}

}  // namespace

Channel::Channel(int socket, const ChannelSettings& settings,
                 std::unique_ptr<SecureChunks> security)
    : socket_(socket),
      settings_(settings),
      security_(std::move(security)),
      callTimeoutMs_(settings.callTimeout.count()),
      deadline_(settings.deadline.time_since_epoch().count()) {}

Channel::~Channel() {
  Close();
}

std::unique_ptr<Channel> Channel::Open(const Address& address, const ChannelSettings& settings,
                                       std::unique_ptr<SecureChunks> security, std::string* error) {
  // The connection, the Hello and the opening together keep within the call's limit, and end
  // by the settings' deadline.
  const std::chrono::milliseconds limit =
      link::WithinDeadline(std::min(settings.deadline, StopOf(settings)), settings.callTimeout);
  if (limit.count() == 0) {
    if (error != nullptr) *error = "no time left before the deadline";
    return nullptr;
  }
  const auto deadline = Clock::now() + limit;
  const int fd = ConnectSocket(address, limit);
  if (fd < 0) {
    if (error != nullptr) *error = "no connection to " + address.host;
    return nullptr;
  }
  std::unique_ptr<Channel> channel(new Channel(fd, settings, std::move(security)));
  if (!channel->Hello(address, deadline)) {
    channel->Fail("no acknowledge from the server");
  } else {
    channel->reader_ = std::thread(&Channel::ReaderLoop, channel.get());
    if (channel->OpenChannel(deadline)) return channel;
    channel->Fail("the server refused the channel");
  }
  if (error != nullptr) *error = channel->LastError();
  return nullptr;
}

void Channel::WriteOpenRequest(BinaryWriter& out, bool renew) {
  if (!security_) {
    WriteOpenSecureChannel(out, renew, settings_.tokenLifetimeMs);
    return;
  }
  const Bytes nonce = security_->NextClientNonce();
  WriteOpenSecureChannel(out, renew, settings_.tokenLifetimeMs,
                         static_cast<std::int32_t>(security_->Mode()),
                         {reinterpret_cast<const char*>(nonce.data()), nonce.size()});
}

bool Channel::Hello(const Address& address, Clock::time_point deadline) {
  const BufferSizes ours{settings_.receiveBufferSize, settings_.receiveBufferSize,
                         settings_.maxMessageSize, 0};
  if (!SendBytes(EncodeHello(ours, address.url))) return false;
  try {
    std::uint8_t header[kChunkHeaderSize];
    if (!ReadFully(header, sizeof header, deadline)) return false;
    const ChunkHeader chunk = DecodeChunkHeader(header, settings_.receiveBufferSize);
    Bytes body(chunk.size - kChunkHeaderSize);
    if (!ReadFully(body.data(), body.size(), deadline)) return false;
    BinaryReader in(body, settings_.limits);
    if (chunk.type == "ACK") {
      peer_ = DecodeAcknowledge(in);
      return true;
    }
    Fail(chunk.type == "ERR" ? "server error " + DecodeErrorMessage(in) : "no acknowledge");
  } catch (const DecodeError& error) {
    Fail(std::string("malformed acknowledge: ") + error.what());
  }
  return false;
}

bool Channel::OpenChannel(Clock::time_point deadline) {
  auto pending = std::make_shared<Pending>();
  pending->expected = MessageId::OpenSecureChannelResponse;
  pending->waited = true;
  const std::uint32_t id = NextRequestId();
  {
    std::lock_guard lock(pendingMutex_);
    pending_[id] = pending;
  }
  if (!SendFrame(
          "OPN", MessageId::OpenSecureChannelRequest, id,
          [&](BinaryWriter& out) { WriteOpenRequest(out, false); },
          static_cast<std::uint32_t>(settings_.callTimeout.count()))) {
    return false;
  }
  std::unique_lock lock(pendingMutex_);
  if (!AwaitAnswer(lock, *pending, deadline)) {
    lock.unlock();
    Fail("no answer to the channel's opening");
    return false;
  }
  lock.unlock();
  if (!pending->reply) return false;
  auto token = DecodeReply(*pending->reply, ReadOpenSecureChannel);
  return token && ApplyToken(*token);
}

bool Channel::ApplyToken(const SecurityToken& token) {
  if (token.lifetimeMs < kLeastTokenLifetimeMs) {
    Fail("the server granted a token life of " + std::to_string(token.lifetimeMs) +
         " ms, below the least of " + std::to_string(kLeastTokenLifetimeMs) + " ms");
    return false;
  }
  if (opened_ && token.channelId != ChannelId()) {
    Fail("the channel's renewal answered for another channel");
    return false;
  }
  if (security_) {
    try {
      security_->UseToken(token.tokenId,
                          {reinterpret_cast<const std::uint8_t*>(token.serverNonce.data()),
                           token.serverNonce.size()});
    } catch (const DecodeError& error) {
      Fail(std::string("malformed answer: ") + error.what());
      return false;
    }
  }
  {
    std::lock_guard lock(sendMutex_);
    channelId_ = token.channelId;
    tokenId_ = token.tokenId;
  }
  opened_ = true;
  std::lock_guard lock(pendingMutex_);
  // A server may grant more than asked: the client renews as it asked, before either runs out.
  const std::chrono::milliseconds life(
      std::max(std::min(token.lifetimeMs, settings_.tokenLifetimeMs), kLeastTokenLifetimeMs));
  renewAt_ = Clock::now() + life * 3 / 4;
  renewing_ = false;
  return true;
}

void Channel::Renew() {
  {
    std::lock_guard lock(pendingMutex_);
    if (renewing_ || !alive_ || Clock::now() < renewAt_) return;
    renewing_ = true;
  }
  auto pending = std::make_shared<Pending>();
  pending->expected = MessageId::OpenSecureChannelResponse;
  pending->callback = [this](std::optional<Reply> reply) {
    auto token = reply ? DecodeReply(*reply, ReadOpenSecureChannel) : std::nullopt;
    if (!token) {
      Fail("the channel's renewal failed");
      return;
    }
    if (ApplyToken(*token)) ++renewals_;
  };
  const std::uint32_t id = NextRequestId();
  {
    std::lock_guard lock(pendingMutex_);
    pending_[id] = pending;
  }
  SendFrame(
      "OPN", MessageId::OpenSecureChannelRequest, id,
      [&](BinaryWriter& out) { WriteOpenRequest(out, true); },
      static_cast<std::uint32_t>(callTimeoutMs_.load()));
}

std::uint32_t Channel::ChannelId() const {
  std::lock_guard lock(sendMutex_);
  return channelId_;
}

void Channel::SetAuthenticationToken(const NodeId& token) {
  std::lock_guard lock(sendMutex_);
  authenticationToken_ = token;
}

std::string Channel::LastError() const {
  std::lock_guard lock(pendingMutex_);
  return lastError_;
}

bool Channel::SendFrame(std::string_view type, MessageId request, std::uint32_t requestId,
                        const BodyWriter& fields, std::uint32_t timeoutHintMs) {
  BinaryWriter body;
  WriteNodeId(body, NodeId::Number(static_cast<std::uint32_t>(request)));
  std::unique_lock lock(sendMutex_);
  WriteNodeId(body, authenticationToken_);
  body.Int64(NowTicks());
  body.UInt32(requestId);  // request handle
  body.UInt32(0);          // no diagnostics
  body.NullString();       // audit entry
  body.UInt32(timeoutHintMs);
  WriteNullExtensionObject(body);
  if (fields) fields(body);

  const std::size_t maxChunk =
      std::min<std::size_t>(settings_.receiveBufferSize, peer_.receiveBufferSize);
  if (type != "OPN" && peer_.maxMessageSize != 0 && body.Size() > peer_.maxMessageSize) {
    return false;
  }
  std::vector<Bytes> chunks;
  std::optional<std::string> refused;
  try {
    chunks = Encode(type, requestId, body.Data(), maxChunk);
  } catch (const std::exception& error) {
    refused = error.what();
  }
  // The plain request may hold a password (a user token without a policy of its own travels
  // inside SignAndEncrypt as it is): it is wiped once encoded.
  Bytes plain = body.Take();
  Wipe(plain);
  if (refused) {
    // A key or a size of no use (a key too short for its padding, a chunk without room): the
    // channel cannot carry messages.
    Fail((security_ ? "message security failed: " : "message not sent: ") + *refused);
    return false;
  }
  if (peer_.maxChunkCount != 0 && chunks.size() > peer_.maxChunkCount) return false;
  for (const Bytes& chunk : chunks) {
    if (!SendBytes(chunk)) return false;
  }
  return true;
}

std::vector<Bytes> Channel::Encode(std::string_view type, std::uint32_t requestId,
                                   std::span<const std::uint8_t> body, std::size_t maxChunk) {
  if (type == "OPN") {
    return {security_ ? security_->EncodeOpen(channelId_, sequenceNumber_++, requestId, body)
                      : EncodeOpenChunk(channelId_, sequenceNumber_++, requestId, body)};
  }
  if (security_) {
    return security_->EncodeSymmetric(type, channelId_, sequenceNumber_, requestId, body, maxChunk);
  }
  return EncodeSymmetricChunks(type, channelId_, tokenId_, sequenceNumber_, requestId, body,
                               maxChunk);
}

bool Channel::SendBytes(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) {
      Fail("the connection broke while sending");
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(sent));
  }
  return true;
}

bool Channel::Send(MessageId request, MessageId response, const BodyWriter& fields, Callback done,
                   std::uint32_t timeoutHintMs) {
  auto pending = std::make_shared<Pending>();
  pending->expected = response;
  pending->callback = std::move(done);
  const std::uint32_t id = NextRequestId();
  {
    std::lock_guard lock(pendingMutex_);
    if (!alive_) return false;
    pending_[id] = pending;
  }
  if (SendFrame("MSG", request, id, fields, timeoutHintMs)) return true;
  std::lock_guard lock(pendingMutex_);
  pending_.erase(id);
  return false;
}

void Channel::RunAfter(std::chrono::milliseconds delay, std::function<void()> work) {
  std::lock_guard lock(pendingMutex_);
  if (alive_) delayed_.emplace(Clock::now() + delay, std::move(work));
}

void Channel::RunDue() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(pendingMutex_);
    const auto end = delayed_.upper_bound(Clock::now());
    for (auto at = delayed_.begin(); at != end; ++at) due.push_back(std::move(at->second));
    delayed_.erase(delayed_.begin(), end);
  }
  for (const auto& work : due) {
    if (alive_) work();
  }
}

std::optional<Reply> Channel::Call(MessageId request, MessageId response, const BodyWriter& fields,
                                   std::optional<std::chrono::milliseconds> callLimit) {
  const std::chrono::milliseconds limit =
      WithinDeadline(callLimit.value_or(std::chrono::milliseconds(callTimeoutMs_)));
  if (limit.count() == 0) {
    // An answer could not come in time: the exchange this call belongs to is over.
    FailAtDeadline("no time left before the deadline");
    return std::nullopt;
  }
  auto pending = std::make_shared<Pending>();
  pending->expected = response;
  pending->waited = true;
  const std::uint32_t id = NextRequestId();
  {
    std::lock_guard lock(pendingMutex_);
    if (!alive_) return std::nullopt;
    pending_[id] = pending;
  }
  if (!SendFrame("MSG", request, id, fields, static_cast<std::uint32_t>(limit.count()))) {
    std::lock_guard lock(pendingMutex_);
    pending_.erase(id);
    return std::nullopt;
  }
  std::unique_lock lock(pendingMutex_);
  const Clock::time_point until = Clock::now() + limit;
  bool answered = AwaitAnswer(lock, *pending, until);
  // The session a server makes can be closed only by the token its answer brings: a deadline that
  // ends the wait for it waits on within the call's own limit, so that the next call, which the
  // deadline refuses, closes the session rather than leaving it on the server until its timeout.
  if (!answered && request == MessageId::CreateSessionRequest) {
    answered = answered_.wait_until(lock, until, [&] { return pending->done; });
  }
  if (!answered) {
    // A server that does not answer in time is taken for lost: a half-open connection or a
    // silent server would otherwise cost the whole limit at every later call.
    lock.unlock();
    if (Clock::now() >= EndBy()) {
      FailAtDeadline("no answer before the deadline");
    } else {
      Fail("no answer within the call's time limit");
    }
    return std::nullopt;
  }
  return std::move(pending->reply);
}

std::chrono::milliseconds Channel::WithinDeadline(std::chrono::milliseconds limit) const {
  return link::WithinDeadline(EndBy(), limit);
}

Clock::time_point Channel::EndBy() const {
  return std::min(Clock::time_point(Clock::duration(deadline_.load())), StopOf(settings_));
}

bool Channel::AwaitAnswer(std::unique_lock<std::mutex>& lock, const Pending& pending,
                          Clock::time_point until) {
  // A deadline brought forward by another thread is seen within a check's time.
  while (!pending.done) {
    const Clock::time_point end = std::min(until, EndBy());
    const Clock::time_point now = Clock::now();
    if (now >= end) return false;
    answered_.wait_until(lock, std::min(end, now + kDeadlineCheck));
  }
  return true;
}

bool Channel::ReadFully(std::uint8_t* target, std::size_t count,
                        std::optional<Clock::time_point> deadline) {
  while (count > 0) {
    const ssize_t got = ::recv(socket_, target, count, 0);
    if (got > 0) {
      target += got;
      count -= static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) return false;
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (stopping_ || !alive_) return false;
    if (deadline) {
      if (Clock::now() >= std::min(*deadline, EndBy())) return false;
    } else {
      Renew();
      RunDue();
    }
  }
  return true;
}

void Channel::ReaderLoop() {
  MessageAssembler assembler(settings_.maxMessageSize, settings_.limits,
                             security_ ? security_->Policy().uri : kSecurityPolicyNone);
  try {
    while (!stopping_ && alive_) {
      std::uint8_t header[kChunkHeaderSize];
      if (!ReadFully(header, sizeof header, std::nullopt)) break;
      const ChunkHeader chunkHeader = DecodeChunkHeader(header, settings_.receiveBufferSize);
      Bytes chunk(chunkHeader.size);
      std::memcpy(chunk.data(), header, sizeof header);
      if (!ReadFully(chunk.data() + sizeof header, chunk.size() - sizeof header, std::nullopt)) {
        break;
      }
      if (chunkHeader.type == "ERR") {
        BinaryReader in(std::span<const std::uint8_t>(chunk).subspan(kChunkHeaderSize),
                        settings_.limits);
        Fail("server error " + ErrorText(in));
        break;
      }
      if (security_) chunk = security_->Decode(chunkHeader.type, chunk);
      if (auto message = assembler.Add(chunkHeader, chunk)) Dispatch(std::move(*message));
      Renew();
      RunDue();
    }
  } catch (const DecodeError& error) {
    Fail(std::string("malformed message: ") + error.what());
  } catch (const std::exception& error) {
    // Whatever else a message brings about ends the channel, never the program.
    Fail(std::string("failed on a message: ") + error.what());
  }
  if (!stopping_) Fail("the server closed the connection");
}

void Channel::Dispatch(Message message) {
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard lock(pendingMutex_);
    auto found = pending_.find(message.requestId);
    if (found != pending_.end()) pending = found->second;
  }
  if (!pending) {
    Fail("an answer to no request");
    return;
  }
  {
    std::lock_guard lock(sendMutex_);
    if (message.type != "OPN" && message.channelId != channelId_) {
      throw DecodeError("an answer on another channel");
    }
  }
  std::optional<Reply> reply;
  if (!message.aborted) reply = ParseAnswer(*pending, std::move(message.body));
  Complete(message.requestId, std::move(reply));
}

std::optional<Reply> Channel::ParseAnswer(const Pending& pending, Bytes body) {
  BinaryReader in(body, settings_.limits);
  const NodeId type = ReadNodeId(in);
  const bool fault = type == NodeId::Number(static_cast<std::uint32_t>(MessageId::ServiceFault));
  if (!fault && type != NodeId::Number(static_cast<std::uint32_t>(pending.expected))) {
    throw DecodeError("an answer of another kind than asked");
  }
  const ResponseHeader header = ReadResponseHeader(in);
  if (fault || IsBad(header.serviceResult)) {
    lastServiceResult_ = header.serviceResult;
    // The channel carries one session: once the server ended it, no call on the channel can
    // succeed again, so the connection counts as lost and a new one is made.
    if (EndsSession(header.serviceResult)) {
      Fail("the server ended the session (" + StatusCodeText(header.serviceResult) + ")");
    }
    return std::nullopt;
  }
  const std::size_t fieldsStart = in.Position();
  return Reply{std::move(body), fieldsStart, settings_.limits};
}

void Channel::Complete(std::uint32_t requestId, std::optional<Reply> reply) {
  std::shared_ptr<Pending> pending;
  {
    std::lock_guard lock(pendingMutex_);
    auto found = pending_.find(requestId);
    if (found == pending_.end()) return;
    pending = found->second;
    pending_.erase(found);
    if (pending->waited) {
      pending->reply = std::move(reply);
      pending->done = true;
      answered_.notify_all();
      return;
    }
  }
  if (pending->callback) pending->callback(std::move(reply));
}

void Channel::Fail(const std::string& reason) {
  std::map<std::uint32_t, std::shared_ptr<Pending>> failed;
  {
    std::lock_guard lock(pendingMutex_);
    if (lastError_.empty()) lastError_ = reason;
    alive_ = false;
    failed.swap(pending_);
  }
  ::shutdown(socket_, SHUT_RDWR);
  // Callbacks first: when a waiting call learns of the failure, the others have been told.
  for (auto& [id, pending] : failed) {
    if (!pending->waited && pending->callback) pending->callback(std::nullopt);
  }
  std::lock_guard lock(pendingMutex_);
  for (auto& [id, pending] : failed) pending->done = true;
  answered_.notify_all();
}

void Channel::FailAtDeadline(const std::string& reason) {
  bool session = false;
  {
    std::lock_guard lock(sendMutex_);
    session = authenticationToken_ != NodeId{};
  }
  // The close is sent as a request of the channel's like any other, so that a server quick to
  // answer it, before the channel has failed, answers a request the reader knows of rather than
  // ending the channel first as an answer to no request, its reason lost.
  if (opened_ && session) {
    Send(MessageId::CloseSessionRequest, MessageId::CloseSessionResponse, WriteCloseSession, {}, 0);
  }
  Fail(reason);
}

void Channel::Close() {
  if (socket_ < 0) return;
  // A channel the server never opened has no token to close it with.
  if (alive_ && opened_) {
    SendFrame("CLO", MessageId::CloseSecureChannelRequest, NextRequestId(), nullptr, 0);
  }
  stopping_ = true;
  Fail("closed");
  if (reader_.joinable()) reader_.join();
  ::close(socket_);
  socket_ = -1;
}

}  // namespace torve::link::ua
