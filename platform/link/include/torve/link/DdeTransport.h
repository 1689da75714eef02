#pragma once
// A DDE client as the link library uses it: one client instance per transport, string handles for
// service, topic and item names, conversations, advise loops and pokes in the text clipboard
// format, and one callback that receives the server's transactions.
//
// Linux has no DDE: production code gets NoDdeTransport, which finds no server; tests script the
// conversations with ScriptedDdeTransport. Texts are single-byte (Windows-1252).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace torve::link {

using DdeString = std::uint32_t;        // 0 = no handle
using DdeConversation = std::uint32_t;  // 0 = no conversation

// The clipboard text format, the only format the link exchanges.
inline constexpr std::uint32_t kCfText = 1;
// The acknowledgement a client callback answers every transaction with.
inline constexpr std::uint32_t kDdeFack = 0x8000;

// The DDE management library's error codes, as the last error of an instance.
enum class DdeError : std::uint32_t {
  NoError = 0,
  AdvAckTimeout = 0x4000,
  Busy = 0x4001,
  DataAckTimeout = 0x4002,
  DllNotInitialized = 0x4003,
  DllUsage = 0x4004,
  ExecAckTimeout = 0x4005,
  InvalidParameter = 0x4006,
  LowMemory = 0x4007,
  MemoryError = 0x4008,
  NotProcessed = 0x4009,
  NoConvEstablished = 0x400a,
  PokeAckTimeout = 0x400b,
  PostMsgFailed = 0x400c,
  Reentrancy = 0x400d,
  ServerDied = 0x400e,
  SysError = 0x400f,
  UnadvAckTimeout = 0x4010,
  UnfoundQueueId = 0x4011,
};

// The transaction types a client callback can receive.
enum class DdeTransactionType {
  AdvData,
  XactComplete,
  Disconnect,
  Error,
  AdvStart,
  Connect,
  AdvReq,
  Request,
  WildConnect,
  Execute,
  Poke,
  AdvStop,
  ConnectConfirm,
  Monitor,
  Register,
  Unregister,
};

// One transaction as the callback receives it. `data` holds the bytes of the data handle, when the
// transaction carries one.
struct DdeTransaction {
  DdeTransactionType type = DdeTransactionType::AdvData;
  std::uint32_t format = kCfText;
  DdeConversation conversation = 0;
  DdeString string1 = 0;  // the topic
  DdeString string2 = 0;  // the item (or the service)
  std::optional<std::string> data;
};

// Returns the acknowledgement. A transport may call it from any thread: the receiver decides
// where the transaction is handled.
using DdeCallback = std::function<std::uint32_t(const DdeTransaction&)>;

class DdeTransport {
 public:
  virtual ~DdeTransport() = default;

  // Makes the instance a client that reports to `callback` (replacing an earlier one). Returns
  // NoError on success.
  virtual DdeError Initialize(DdeCallback callback) = 0;
  // A handle for the text; 0 when the text cannot be a DDE name (empty, or over 255 bytes).
  virtual DdeString CreateStringHandle(const std::string& text) = 0;
  virtual void FreeStringHandle(DdeString handle) = 0;
  // A conversation with the service on the topic; 0 when no server answers.
  virtual DdeConversation Connect(DdeString service, DdeString topic) = 0;
  virtual void Disconnect(DdeConversation conversation) = 0;
  // Starts the advise loop of the item, waiting at most `timeoutMs`; false when refused.
  virtual bool StartAdvise(DdeConversation conversation, DdeString item, std::uint32_t format,
                           std::uint32_t timeoutMs) = 0;
  // Stops the advise loop without waiting for the answer.
  virtual void StopAdvise(DdeConversation conversation, DdeString item, std::uint32_t format) = 0;
  // Sends the bytes to the item, waiting at most `timeoutMs`; false when it failed (LastError
  // says why).
  virtual bool Poke(DdeConversation conversation, DdeString item, std::uint32_t format,
                    std::string_view data, std::uint32_t timeoutMs) = 0;
  // The error of the last failed call, NoError after a successful one.
  virtual DdeError LastError() = 0;
};

// The transport of a system without DDE: initialisation and names succeed, no server is ever found.
std::unique_ptr<DdeTransport> MakeNoDdeTransport();

}  // namespace torve::link
