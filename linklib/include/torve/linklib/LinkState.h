#pragma once
// The link library's tag table entry and per-process state.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "torve/link/DdeTransport.h"
#include "torve/link/OpcClient.h"
#include "torve/linklib/LinkConstants.h"

namespace torve::linklib {

struct LinkTag {
  std::string Name;  // empty: no tag in this entry
  float Value = 0.0f;
  std::int32_t Updated = 0;
  link::DdeString DdeItem = 0;
  // 0 not yet added, -1 refused by the server, else the item handle (shared by equal names).
  link::Handle OpcItem = 0;
  // The last value the OPC server delivered; its type decides how the tag is written.
  std::optional<link::OpcVariant> LastOpcValue;
  // A bad value of this tag has been logged since the last supervision tick: the next is not.
  bool BadLogged = false;
};

struct LinkState {
  bool Initialised = false;
  // True from a start that returned 1 to the next stop or failed start.
  bool Started = false;
  std::string ControllerName = " ";
  // The host's current folder at INITIALIZE: the OPC security settings are read from it at each
  // connect, wherever the host is at that moment, and the diagnostic log is written there.
  std::filesystem::path HostFolder;
  std::string LinkFolder;
  std::uint32_t ReadCount = 0;
  std::uint32_t WriteCount = 0;
  std::int32_t OpcSwitch = 0;
  std::string Server1, Server2, Topic, Machine;
  std::uint32_t TagCount = 0;

  std::int32_t RequestedPeriod = kStartPeriodMs;
  std::int32_t RecordedPeriod = kStartPeriodMs;
  bool TimerRunning = false;

  bool DdeInstance = false;
  link::DdeString Server1Handle = 0, Server2Handle = 0, TopicHandle = 0;
  link::DdeConversation Conversation = 0;
  bool BackupInUse = false;
  std::int32_t ActiveServer = 1;

  link::Handle OpcServer = link::kFailed;
  link::Handle OpcGroup = link::kFailed;
  std::int32_t UpdateRate = 0;

  std::int64_t UpdatesSinceTick = 0;
  std::int64_t TicksWithoutUpdate = 0;
  bool BadData = false;
  std::int32_t ErrorCount = 0;
  bool TickBusy = false;

  float Percent = 0.0f;

  bool OpcMode() const { return OpcSwitch != 0; }
};

}  // namespace torve::linklib
