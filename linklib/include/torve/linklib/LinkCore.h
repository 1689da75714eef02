#pragma once
// One link library instance: the tag table and state, the exports' operations, the DDE and OPC
// transports, the supervision tick and the diagnostics. The exported functions of libtorvelnk.so
// forward to one instance; tests make their own.
//
// Everything runs on the host's thread except Post-ed OPC notifications, which arrive from the
// OPC client's thread and run on the host's thread.

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "torve/link/DdeTransport.h"
#include "torve/link/OpcClient.h"
#include "torve/linklib/HostBridge.h"
#include "torve/linklib/LatestChanges.h"
#include "torve/linklib/LinkDiagnostics.h"
#include "torve/linklib/LinkState.h"

namespace torve::linklib {

class ExchangeDeadline;

class LinkCore {
 public:
  LinkCore(std::unique_ptr<link::DdeTransport> dde, std::unique_ptr<link::OpcClient> opc);
  // The unload: forgets the host without calling it, stops communications and leaves diagnostic
  // mode.
  ~LinkCore();
  LinkCore(const LinkCore&) = delete;
  LinkCore& operator=(const LinkCore&) = delete;

  // --- Exports ---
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

  // The folder the OPC security settings are read from: the host's at INITIALIZE.
  const std::filesystem::path& SettingsFolder() const { return state_.HostFolder; }

  // Every export and the tick let no exception out: one that the work lets out (an OPC client
  // that throws, a file, memory) is logged as "<export> failed: <reason>" in diagnostic mode and
  // the export gives what it gives when it cannot act.

  // --- For tests ---
  const LinkState& State() const { return state_; }
  const LinkTag& Tag(std::uint32_t index) const { return table_[index]; }
  bool DiagnosticMode() const { return diagnostics_.Enabled(); }
  // Runs work posted from other threads (what an export does first without a host).
  void RunPosted() { host_.RunPosted(); }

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
  bool InitializeOpc();
  void AddOpcItems();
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
  void FlushOpcWrites();
  // Whether the link is up: a DDE conversation, or an OPC connection whose notifications come.
  bool LinkAlive() const;
  // Logs why the OPC notifications ended, once for each reason.
  void LogOpcFailure();
  // Supervision.
  void SetTimer(std::int32_t periodMs);
  bool JudgeData();
  void Reconnect(bool& lost);
  // Makes a lost OPC connection again (the server ended the session, or the channel went), with
  // its group, items and notifications, within the start's time limit; `lost` stays true when
  // it could not.
  void ReconnectOpc(bool& lost);
  void RunPostedWithoutHost();
  // The stop without its guard, for the exports that stop on the way.
  std::int32_t Stop();
  void Tick();
  // Runs an export's work; an exception it lets out is noted and `refused` given instead.
  template <class Result, class Work>
  Result Guarded(const char* name, Result refused, Work work) noexcept;
  // The same for work without a result; false when it failed.
  template <class Work>
  bool Guarded(const char* name, Work work) noexcept;
  void NoteFailure(const char* name, const char* why) noexcept;

  std::unique_ptr<link::DdeTransport> dde_;
  std::unique_ptr<link::OpcClient> opc_;
  HostBridge host_;
  LatestChanges opcChanges_;
  LinkDiagnostics diagnostics_;
  LinkState state_;
  std::vector<LinkTag> table_;
  // OPC writes gathered during one export and sent in one batch.
  std::vector<link::Handle> pendingItems_;
  std::vector<link::OpcVariant> pendingValues_;
  std::chrono::milliseconds startStopLimit_{kStartStopLimitMs};
  // The reason the OPC notifications ended that was logged last.
  std::string loggedOpcFailure_;
};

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
