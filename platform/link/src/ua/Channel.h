#pragma once
// One secure channel over one TCP connection: the Hello exchange, the channel's opening and its
// renewal at 75 % of the token's life (the shorter of the life asked and the life granted; a
// life under 1 s is refused), chunked requests within the agreed sizes, and a reader
// thread that matches every answer to its request. Without SecureChunks the channel uses the
// security policy None; with them every chunk is signed, and encrypted in SignAndEncrypt.
//
// Every call is bounded by the configured time. A call without an answer in that time, a
// malformed message, an Error message, an answer to no request, an answer saying the server ended
// the session, or a lost connection closes the channel: pending calls fail and Alive() turns
// false. TCP keepalive is on.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ua/Address.h"
#include "ua/Framing.h"
#include "ua/SecureChunks.h"
#include "ua/Services.h"

namespace torve::link::ua {

struct ChannelSettings {
  std::chrono::milliseconds callTimeout{5000};
  // The time by which every exchange ends, whatever the call's own limit: a call still waiting
  // then fails as one without an answer.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  // A deadline the channel's owner may bring forward at any time (a stop), shared with every
  // channel opened with these settings, those still being opened included: an exchange begun
  // after it has passed is not begun, and one waiting for its answer then stops waiting. None:
  // `deadline` alone.
  std::shared_ptr<const std::atomic<std::chrono::steady_clock::rep>> stop;
  std::uint32_t tokenLifetimeMs = 3600000;
  std::uint32_t receiveBufferSize = 65535;
  std::uint32_t maxMessageSize = 16 << 20;
  DecodeLimits limits;
};

// An answer's bytes; Reader() starts after its response header.
struct Reply {
  Bytes body;
  std::size_t fieldsStart = 0;
  DecodeLimits limits;

  BinaryReader Reader() const {
    return BinaryReader(std::span<const std::uint8_t>(body).subspan(fieldsStart), limits);
  }
};

class Channel {
 public:
  using BodyWriter = std::function<void(BinaryWriter&)>;
  // Receives the answer, or nothing when the request failed. Runs on the reader thread, or on
  // the thread that closes the channel; it must neither wait for another answer nor close the
  // channel (Close joins the reader thread).
  using Callback = std::function<void(std::optional<Reply>)>;

  // Connects, exchanges Hello and opens the channel, secured by `security` when given, all within
  // the settings' call limit. Null on any failure; `error` (when given) receives why.
  static std::unique_ptr<Channel> Open(const Address& address, const ChannelSettings& settings,
                                       std::unique_ptr<SecureChunks> security = nullptr,
                                       std::string* error = nullptr);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Sends the request and waits for its answer, at most the call limit or `limit` when given;
  // the server is told how long the client waits. Empty on failure, on a ServiceFault or a bad
  // service result, and on timeout, which also closes the channel. The deadline ends the wait too,
  // but that of a CreateSession sent before it: its answer brings the token the session is closed
  // by.
  std::optional<Reply> Call(MessageId request, MessageId response, const BodyWriter& fields,
                            std::optional<std::chrono::milliseconds> limit = std::nullopt);
  // Sends the request without waiting; `done` (may be empty) gets the answer. False when the
  // channel is closed or the send failed. `timeoutHintMs` 0 lets the server hold the request.
  bool Send(MessageId request, MessageId response, const BodyWriter& fields, Callback done,
            std::uint32_t timeoutHintMs);
  // Runs `work` on the reader thread once `delay` has passed, at its first wake after that; work
  // still waiting when the channel closes is dropped. It has the limits of a Callback.
  void RunAfter(std::chrono::milliseconds delay, std::function<void()> work);

  // Decodes an answer's fields; a DecodeError closes the channel and gives nothing.
  template <typename Decode>
  auto DecodeReply(const Reply& reply, Decode decode)
      -> std::optional<decltype(decode(std::declval<BinaryReader&>()))> {
    try {
      BinaryReader in = reply.Reader();
      return decode(in);
    } catch (const DecodeError& error) {
      Fail(std::string("malformed answer: ") + error.what());
      return std::nullopt;
    }
  }

  void SetAuthenticationToken(const NodeId& token);
  // The limit of each later call; the opening keeps the limit of the settings.
  void SetCallTimeout(std::chrono::milliseconds limit) { callTimeoutMs_ = limit.count(); }
  // The time by which every later exchange ends (see ChannelSettings::deadline).
  void SetDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline.time_since_epoch().count();
  }
  bool Alive() const { return alive_; }
  // Why the channel closed; empty while it is open.
  std::string LastError() const;
  int Renewals() const { return renewals_; }
  // The status of the last answer that was a ServiceFault or a bad service result.
  std::uint32_t LastServiceResult() const { return lastServiceResult_; }
  // Closes the channel politely (CloseSecureChannel) and stops the reader, which ends once the
  // message it is at is done: a message's decoding costs at most a fixed amount per byte.
  // Idempotent.
  void Close();
  // Closes the channel at once, failing every pending call.
  void Fail(const std::string& reason);

 private:
  struct Pending {
    MessageId expected{};
    Callback callback;
    bool waited = false;
    bool done = false;
    std::optional<Reply> reply;
  };

  Channel(int socket, const ChannelSettings& settings, std::unique_ptr<SecureChunks> security);

  // The steps of the opening, each false when it did not end by `deadline`.
  bool Hello(const Address& address, std::chrono::steady_clock::time_point deadline);
  bool OpenChannel(std::chrono::steady_clock::time_point deadline);
  void Renew();
  // Runs the work of RunAfter whose time has come.
  void RunDue();
  // Takes the token of the opening or of a renewal; false (the channel failed) when its life is
  // too short or a renewal's is for another channel.
  bool ApplyToken(const SecurityToken& token);
  std::uint32_t ChannelId() const;
  void WriteOpenRequest(BinaryWriter& out, bool renew);
  bool SendFrame(std::string_view type, MessageId request, std::uint32_t requestId,
                 const BodyWriter& fields, std::uint32_t timeoutHintMs);
  // The chunks of a message, secured when the channel is; the send lock is held. Throws what
  // the security or the chunk size refuses.
  std::vector<Bytes> Encode(std::string_view type, std::uint32_t requestId,
                            std::span<const std::uint8_t> body, std::size_t maxChunk);
  bool SendBytes(std::span<const std::uint8_t> bytes);
  bool ReadFully(std::uint8_t* target, std::size_t count,
                 std::optional<std::chrono::steady_clock::time_point> deadline);
  void ReaderLoop();
  void Dispatch(Message message);
  std::optional<Reply> ParseAnswer(const Pending& pending, Bytes body);
  void Complete(std::uint32_t requestId, std::optional<Reply> reply);
  std::uint32_t NextRequestId() { return nextRequestId_++; }
  // Closes the channel at once for the deadline's end of the exchange (see Fail): a session the
  // channel carries is first told it ends (CloseSession, its answer not waited for), so that it
  // does not stay on the server until its timeout.
  void FailAtDeadline(const std::string& reason);
  // How long a wait of `limit` may last before the deadline; zero once it has passed.
  std::chrono::milliseconds WithinDeadline(std::chrono::milliseconds limit) const;
  // The deadline and the stop's, whichever comes first, as they are now.
  std::chrono::steady_clock::time_point EndBy() const;
  // Waits, the pending lock held by `lock`, until `pending` is answered, `until` or EndBy() has
  // passed, EndBy() as it is moved meanwhile; true when it was answered.
  bool AwaitAnswer(std::unique_lock<std::mutex>& lock, const Pending& pending,
                   std::chrono::steady_clock::time_point until);

  int socket_;
  ChannelSettings settings_;
  std::unique_ptr<SecureChunks> security_;  // null: security policy None
  BufferSizes peer_;                        // the server's sizes from its Acknowledge
  std::atomic<bool> alive_{true};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> opened_{false};  // the server granted a token
  std::atomic<std::uint32_t> nextRequestId_{1};
  std::atomic<int> renewals_{0};
  std::atomic<std::uint32_t> lastServiceResult_{0};
  std::atomic<std::chrono::milliseconds::rep> callTimeoutMs_;
  std::atomic<std::chrono::steady_clock::rep> deadline_;

  mutable std::mutex sendMutex_;  // guards the fields below up to pendingMutex_
  std::uint32_t channelId_ = 0;
  std::uint32_t tokenId_ = 0;
  std::uint32_t sequenceNumber_ = 1;
  NodeId authenticationToken_;

  mutable std::mutex pendingMutex_;  // guards the fields below
  std::condition_variable answered_;
  std::map<std::uint32_t, std::shared_ptr<Pending>> pending_;
  std::string lastError_;
  std::chrono::steady_clock::time_point renewAt_ = std::chrono::steady_clock::time_point::max();
  bool renewing_ = false;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> delayed_;

  std::thread reader_;
};

}  // namespace torve::link::ua
