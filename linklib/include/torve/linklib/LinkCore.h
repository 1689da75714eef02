#pragma once
// One link library instance: the tag table and state, the exports' operations, the DDE and OPC
// transports, the supervision tick and the diagnostics. The exported functions of libtorvelnk.so
// forward to one instance; tests make their own.
//
// Everything runs on the host's thread but the calls that wait on an OPC server after the start:
// the tick's refresh and reconnect and the writes run on the library's OPC thread, and what they
// bring is Post-ed back to the host's thread, as the OPC notifications are from the client's.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "torve/link/DdeTransport.h"
#include "torve/link/OpcClient.h"
#include "torve/linklib/ExportGate.h"
#include "torve/linklib/HostBridge.h"
#include "torve/linklib/LatestChanges.h"
#include "torve/linklib/LinkDiagnostics.h"
#include "torve/linklib/LinkState.h"
#include "torve/linklib/OpcWorker.h"
#include "torve/linklib/OpcWriteQueue.h"

namespace torve::linklib {

class ExchangeDeadline;

class LinkCore {
 public:
  LinkCore(std::unique_ptr<link::DdeTransport> dde, std::unique_ptr<link::OpcClient> opc);
  // The unload: stops the host's timer and forgets the host, ends the OPC thread, stops
  // communications, closes what a reconnect under way made, logs the writes that were not sent
  // and leaves diagnostic mode; what waits on the OPC server meanwhile ends within kUnloadLimitMs.
  ~LinkCore();
  LinkCore(const LinkCore&) = delete;
  LinkCore& operator=(const LinkCore&) = delete;

  // --- Exports ---
  // Each is refused (it does nothing and gives what it gives when it cannot act, with a line in
  // the diagnostic log) when called from another thread than the attached host's, or while
  // another export runs; READ_PERCENT may be called while another export of the host's thread
  // runs its events, and STOP_COMMUNICATIONS too, which stops the link and ends a start under
  // way at its next step.
  // 1; 0 when a host is attached already.
  std::int32_t AttachHost(const TorveLinkHost* host);
  // 1; 0 with communications stopped and the library not initialised when a count or text does
  // not fit the table or its field, or a text is missing.
  std::int32_t Initialize(const char* name, std::int32_t readCount, std::int32_t writeCount,
                          std::int32_t opcSwitch, const char* server1, const char* server2,
                          const char* topic, const char* machine);
  std::int32_t AddTag(std::uint32_t index, const char* name, std::int32_t flag);
  std::int32_t SetFrequency(std::int32_t seconds);
  std::int32_t StartCommunications();
  std::int32_t StopCommunications();
  float ReadValue(const char* name);
  // Copies the read tags' values: 1 with a live started link, 0 otherwise (and before
  // INITIALIZE nothing is copied).
  std::int32_t ReadValueList(float* values);
  std::int32_t ReadUpdatedList(std::int32_t* flags);
  float ReadPercent();
  std::int32_t WriteValue(const char* name, float value);
  std::int32_t WriteValueList(const float* values);
  std::int32_t Debug(const char* text);
  std::int32_t DebugMode(std::int32_t flag);

  // The supervision tick (the host's timer calls it).
  void TimerTick();

  // The longest START_COMMUNICATIONS and STOP_COMMUNICATIONS may talk to an OPC server.
  void SetStartStopLimit(std::chrono::milliseconds limit) { startStopLimit_ = limit; }

  // The folder the OPC security settings are read from at a connect: the host's at INITIALIZE,
  // as it was when the connect was begun or queued. Any thread.
  std::filesystem::path SettingsFolder() const;

  // Every export and the tick let no exception out: one that the work lets out (an OPC client
  // that throws, a file, memory) is logged as "<export> failed: <reason>" in diagnostic mode and
  // the export gives what it gives when it cannot act.

  // --- For tests ---
  const LinkState& State() const { return state_; }
  const LinkTag& Tag(std::uint32_t index) const { return table_[index]; }
  bool DiagnosticMode() const { return diagnostics_.Enabled(); }
  // Runs work posted from other threads (what an export does first without a host).
  void RunPosted() { host_.RunPosted(); }
  // Waits until the calls given to the OPC server's thread so far have ended.
  void WaitForOpcCalls() { worker_->Drain(); }

 private:
  // Diagnostics.
  void Log(const std::string& text);
  bool WriteSnapshot();
  // Transports.
  // True when no value has arrived for longer than the refresh limit.
  bool Silent() const;
  void ResetUpdated();
  void ReleaseConnections();
  bool StartDde();
  // What connecting to the OPC server made: the connection, its group, each tag's item, and the
  // log's lines of it in order. Made on any thread, taken on the host's.
  struct OpcSetUp {
    link::Handle server = link::kFailed;
    link::Handle group = link::kFailed;
    std::int32_t updateRate = 0;
    std::vector<link::Handle> items;  // per tag, as LinkTag::OpcItem
    std::vector<std::string> lines;
  };
  // Connects to `server` at `machine` and adds the group of `topic`; no group when `ended`,
  // asked with the connection made, says so.
  static void ConnectOpc(link::OpcClient& opc, const std::string& machine,
                         const std::string& server, const std::string& topic, OpcSetUp& made,
                         const std::function<bool(link::Handle)>& ended);
  // Gives each tag whose name is given in `names` (empty: not started) its item in `made.items`:
  // a tag shares the item of an earlier tag of the same name, else its name is asked of the
  // server, all names of a round in one batch. A name the server refused is asked again for
  // the next tag of that name, in a later round.
  static void AddOpcItems(link::OpcClient& opc, const std::vector<std::string>& names,
                          OpcSetUp& made);
  // The names of the tags a start gives an item, empty for the others.
  std::vector<std::string> NamesToStart() const;
  void LogLines(const std::vector<std::string>& lines);
  // Connects and adds the group for the start begun at `generation`; false when that failed or
  // a stop ended the start in between.
  bool InitializeOpc(std::uint64_t generation);
  // Sets the OPC start's progress and runs the host's events once; true, with the log line, when
  // a stop came from them (the start begun at `generation` then ends).
  bool StoppedDuringStart(float percent, std::uint64_t generation);
  // The folder a connect begun now reads the security settings from. Any thread.
  void SetSettingsFolder(std::filesystem::path folder);
  void AddOpcItems();
  // The sink of the OPC notifications: the newest of each item, handled on the host's thread.
  link::NotificationSink OpcSink();
  // Enables the notifications, waits for the server's first values (not past the deadline)
  // and asks for them.
  void EnableOpcNotification(const ExchangeDeadline& deadline);
  // Whether every item the server took has a value, stored or waiting for the host.
  bool EveryOpcItemHasAValue() const;
  // True, with the log line naming the export and the step, once the deadline has passed.
  bool TimedOut(const ExchangeDeadline& deadline, const char* exportName, const char* step);
  std::uint32_t DdeCallback(const link::DdeTransaction& transaction);
  void OpcDataCallback(const link::ItemNotification& notification);
  // Stores the changes waiting since the host last took them.
  void TakeOpcChanges();
  // Logs the line for a bad value of the tag, once per tag between two ticks.
  void LogBadValue(LinkTag& tag, const char* badLine);
  void StoreValue(LinkTag& tag, double value, const char* badLine);
  void WriteTagValue(std::uint32_t index, const std::string& text);
  // Queues the writes gathered by the export `exportName` for the OPC thread, merged with those
  // still waiting there, and asks for a send unless one is asked for already.
  void FlushOpcWrites(const char* exportName);
  // On the OPC thread: sends every write waiting, and logs on the host's thread each the server
  // did not take.
  void SendQueuedWrites();
  void LogWritesNotSent(const std::vector<OpcWrite>& writes, const char* why);
  // Ends the OPC thread: the work under way ends by `unloadBy_`, and nothing queued begins.
  void EndOpcThread();
  // Runs `work` on the OPC thread (once that has ended, at the unload, at once); an exception it
  // lets out is noted on the host's thread as a failure of `name`, and `failed` runs there then.
  void RunOpcCalls(const char* name, std::function<void()> work, std::function<void()> failed = {});
  // Whether the link is up: a DDE conversation, or an OPC connection whose notifications come
  // and that has items to bring values.
  bool LinkAlive() const;
  // True when tags are named but none has an OPC item.
  bool OpcItemsMissing() const;
  // Logs why the OPC notifications ended, once for each reason.
  void LogOpcFailure();
  // Supervision.
  void SetTimer(std::int32_t periodMs);
  bool JudgeData();
  void Reconnect(bool& lost);
  // Asks the server for every item's value again, away from the host's thread; a connection
  // whose notifications ended gets its subscriptions again first.
  void RefreshOpc();
  // Starts making a lost OPC connection again (the server ended the session, or the channel
  // went), with its group, items and notifications, away from the host's thread; nothing while
  // one is under way. The host's thread takes the outcome once it is there.
  void ReconnectOpc();
  // Takes what a reconnect made, unless a start or stop came in between (then it is ended).
  void TakeOpcReconnection(OpcSetUp made, std::uint64_t generation);
  // Asks the server again for the items of a connection that has none (its namespace table could
  // not be read when they were added), the table read again with them, away from the host's
  // thread; nothing while that is under way. The host's thread takes the items once they are
  // there, unless the connection is no longer the link's.
  void AddMissingOpcItems();
  void TakeAddedOpcItems(const OpcSetUp& made, std::uint64_t generation);
  void RunPostedWithoutHost();
  // The stop without its guard, for the exports that stop on the way.
  std::int32_t Stop();
  void Tick();
  // Runs an export's work once the gate lets it in (`reentrant` as ExportGate::Enter), guarded;
  // `refused` with the refusal logged when the gate does not.
  template <class Result, class Work>
  Result Exported(const char* name, Result refused, Work work, bool reentrant = false) noexcept;
  void LogRefusal(const char* name, const char* why) noexcept;
  // Runs an export's work; an exception it lets out is noted and `refused` given instead.
  template <class Result, class Work>
  Result Guarded(const char* name, Result refused, Work work) noexcept;
  // The same for work without a result; false when it failed.
  template <class Work>
  bool Guarded(const char* name, Work work) noexcept;
  void NoteFailure(const char* name, const char* why) noexcept;

  std::unique_ptr<link::DdeTransport> dde_;
  std::unique_ptr<link::OpcClient> opc_;
  // Where the calls of the tick and the reconnect wait on the OPC server.
  std::unique_ptr<OpcWorker> worker_ = std::make_unique<OpcWorker>();
  // Set when the OPC thread is to end: the work under way stops between its calls.
  std::atomic<bool> opcEnding_{false};
  // When the unload's exchanges with the OPC server end at the latest (none before the unload).
  std::chrono::steady_clock::time_point unloadBy_ = std::chrono::steady_clock::time_point::max();
  // Counts starts and stops, so that the OPC thread's work begun before one ends, and what it
  // made is not taken. Changed on the host's thread.
  std::atomic<std::uint64_t> opcGeneration_{0};
  bool opcReconnecting_ = false;
  bool opcAddingItems_ = false;
  ExportGate gate_;
  HostBridge host_;
  LatestChanges opcChanges_;
  LinkDiagnostics diagnostics_;
  LinkState state_;
  std::vector<LinkTag> table_;
  // OPC writes gathered during one export, then queued for the OPC thread.
  OpcWrites pendingWrites_;
  OpcWriteQueue opcWrites_;
  std::chrono::milliseconds startStopLimit_{kStartStopLimitMs};
  mutable std::mutex settingsMutex_;
  std::filesystem::path settingsFolder_;  // guarded by settingsMutex_
  // The reason the OPC notifications ended that was logged last.
  std::string loggedOpcFailure_;
};

template <class Result, class Work>
Result LinkCore::Exported(const char* name, Result refused, Work work, bool reentrant) noexcept {
  if (const char* why = gate_.Enter(reentrant)) {
    LogRefusal(name, why);
    return refused;
  }
  const Result result = Guarded(name, refused, std::move(work));
  gate_.Leave();
  return result;
}

template <class Result, class Work>
Result LinkCore::Guarded(const char* name, Result refused, Work work) noexcept {
  try {
    return work();
  } catch (const std::exception& failure) {
    NoteFailure(name, failure.what());
  } catch (...) {
    NoteFailure(name, "a failure without a reason");
  }
  return refused;
}

template <class Work>
bool LinkCore::Guarded(const char* name, Work work) noexcept {
  return Guarded(name, false, [&] {
    work();
    return true;
  });
}

}  // namespace torve::linklib
