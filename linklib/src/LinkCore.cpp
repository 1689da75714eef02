// The tag and data exports, the host attachment and the library's load and unload.

#include "torve/linklib/LinkCore.h"

#include <cstring>
#include <filesystem>
#include <thread>

#include "Printf.h"

namespace torve::linklib {
namespace {

// True when the text is present and fits its field with its terminator.
bool FitsField(const char* text, std::size_t field) {
  return text != nullptr && ::strnlen(text, field) < field;
}

// The index of the first registered tag of that name, or -1.
std::int64_t FindTag(const std::vector<LinkTag>& table, std::uint32_t tagCount, const char* name) {
  if (name == nullptr) return -1;
  for (std::uint32_t i = 0; i < tagCount; ++i) {
    if (table[i].Name == name) return i;
  }
  return -1;
}

}  // namespace

LinkCore::LinkCore(std::unique_ptr<link::DdeTransport> dde, std::unique_ptr<link::OpcClient> opc)
    : dde_(std::move(dde)), opc_(std::move(opc)), table_(kTableSize) {}

LinkCore::~LinkCore() {
  // The host's timer and posted work go before the library; the unload's own exports below are
  // let in from the thread that unloads.
  host_.Attach(nullptr);
  gate_.SetHostThread({});
  unloadBy_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUnloadLimitMs);
  EndOpcThread();
  // What the OPC thread posted is taken now: a reconnect's connection is closed with the link.
  StopCommunications();
  Guarded("unload",
          [&] { LogWritesNotSent(opcWrites_.Take().writes, "the library was unloaded"); });
  if (diagnostics_.Enabled()) DebugMode(0);
  // Whatever a failed start left open goes too, and the OPC client's threads end before the
  // queue they post to.
  Guarded("unload", [&] {
    ReleaseConnections();
    opc_.reset();
  });
}

void LinkCore::RunPostedWithoutHost() {
  if (!host_.Attached()) host_.RunPosted();
}

void LinkCore::NoteFailure(const char* name, const char* why) noexcept {
  // Writes gathered before the failure are not sent with a later export's.
  pendingWrites_.writes.clear();
  try {
    Log(std::string(name) + " failed: " + why);
  } catch (...) {
    // Not even the log can be written: the export's result says enough.
  }
}

std::int32_t LinkCore::AttachHost(const TorveLinkHost* host) {
  return Exported("ATTACH_HOST", 0, [&] {
    if (host != nullptr && host_.Attached()) {
      LogRefusal("ATTACH_HOST", "a host is attached already");
      return 0;
    }
    host_.Attach(host);
    gate_.SetHostThread(host != nullptr ? std::this_thread::get_id() : std::thread::id());
    state_.TimerRunning = false;
    return 1;
  });
}

void LinkCore::LogRefusal(const char* name, const char* why) noexcept {
  try {
    // Possibly on another thread than the host's: the host is not asked the time.
    diagnostics_.Log(std::string(name) + " refused: " + why,
                     ToLocalTime(HostBridge::SystemWallTimeMs()));
  } catch (...) {
    // Not even the log can be written: the refusal's result says enough.
  }
}

std::int32_t LinkCore::Initialize(const char* name, std::int32_t readCount, std::int32_t writeCount,
                                  std::int32_t opcSwitch, const char* server1, const char* server2,
                                  const char* topic, const char* machine) {
  return Exported("INITIALIZE", 0, [&] {
    RunPostedWithoutHost();
    const bool countsFit = readCount >= 0 && writeCount >= 0 &&
                           std::int64_t{readCount} + writeCount <= std::int64_t{kTableSize};
    const bool textsFit = FitsField(name, kTextField) && FitsField(server1, kTextField) &&
                          FitsField(server2, kTextField) && FitsField(topic, kTextField) &&
                          FitsField(machine, kMachineField);
    if (!countsFit || !textsFit) {
      Stop();
      state_.Initialised = false;
      return 0;
    }
    const std::string whole(name);
    state_.ControllerName = whole.substr(0, whole.find(' '));
    diagnostics_.SetName(state_.ControllerName);
    state_.ReadCount = static_cast<std::uint32_t>(readCount);
    state_.WriteCount = static_cast<std::uint32_t>(writeCount);
    state_.OpcSwitch = opcSwitch;
    state_.Server1 = server1;
    state_.Server2 = server2;
    state_.Topic = topic;
    state_.Machine = machine;
    std::error_code ec;
    state_.HostFolder = std::filesystem::current_path(ec);
    // The log stays beside the settings however the host changes its folder afterwards.
    diagnostics_.SetFolder(state_.HostFolder);
    state_.LinkFolder = state_.HostFolder.string() + "/" + state_.ControllerName + "/";
    state_.TagCount = 0;
    state_.Initialised = true;
    return 1;
  });
}

std::int32_t LinkCore::AddTag(std::uint32_t index, const char* name, std::int32_t flag) {
  return Exported("ADD_TAG", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised || state_.ReadCount == 0 || state_.WriteCount == 0 ||
        index >= kTableSize || state_.TagCount >= kTableSize || !FitsField(name, kNameField)) {
      return 0;
    }
    table_[index].Name = flag != 0 ? name : "";
    ++state_.TagCount;
    Log(Printf("Adding Tag_Name[%u] = %s", index, name));
    return 1;
  });
}

float LinkCore::ReadValue(const char* name) {
  return Exported("READ_VALUE", 0.0f, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised) return 0.0f;
    const std::int64_t index = FindTag(table_, state_.TagCount, name);
    return index < 0 ? 0.0f : table_[index].Value;
  });
}

std::int32_t LinkCore::ReadValueList(float* values) {
  return Exported("READ_VALUE_LIST", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised || values == nullptr) return 0;
    for (std::uint32_t i = 0; i < state_.ReadCount; ++i) values[i] = table_[i].Value;
    LogOpcFailure();
    // An OPC link silent past the refresh limit holds stale values: no good read.
    return state_.Started && LinkAlive() && !(state_.OpcMode() && Silent()) ? 1 : 0;
  });
}

std::int32_t LinkCore::ReadUpdatedList(std::int32_t* flags) {
  return Exported("READ_UPDATED_LIST", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised || flags == nullptr) return 0;
    for (std::uint32_t i = 0; i < state_.ReadCount; ++i) {
      flags[i] = table_[i].Updated;
      Log(Printf(flags[i] != 0 ? "Update received for %s" : "No update received for %s",
                 table_[i].Name.c_str()));
    }
    return 1;
  });
}

float LinkCore::ReadPercent() {
  return Exported(
      "READ_PERCENT", 0.0f,
      [&] {
        RunPostedWithoutHost();
        return state_.Percent;
      },
      true);
}

std::int32_t LinkCore::WriteValue(const char* name, float value) {
  return Exported("WRITE_VALUE", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised) return 0;
    const std::int64_t index = FindTag(table_, state_.TagCount, name);
    if (index < 0) return 0;
    WriteTagValue(static_cast<std::uint32_t>(index), Printf("%f", static_cast<double>(value)));
    FlushOpcWrites("WRITE_VALUE");
    return 1;
  });
}

std::int32_t LinkCore::WriteValueList(const float* values) {
  return Exported("WRITE_VALUE_LIST", 0, [&] {
    RunPostedWithoutHost();
    if (!state_.Initialised || values == nullptr) return 0;
    const std::uint32_t end = state_.ReadCount + state_.WriteCount;
    for (std::uint32_t k = state_.ReadCount; k < end; ++k) {
      const float v = values[k - state_.ReadCount];
      Log("WRITE");
      Log(Printf("X = %u, Tagname = %s, Value = %7.4f", k, table_[k].Name.c_str(),
                 static_cast<double>(v)));
      const bool noWrite = v >= kNoWriteLow && static_cast<double>(v) <= kNoWriteHigh;
      if (table_[k].Name.empty() || noWrite) continue;
      WriteTagValue(k, Printf("%7.4f", static_cast<double>(v)));
    }
    FlushOpcWrites("WRITE_VALUE_LIST");
    Log("RETURNING FROM WRITE_VALUE_LIST");
    return 1;
  });
}

std::int32_t LinkCore::Debug(const char* text) {
  return Exported("DEBUG", -1, [&] {
    RunPostedWithoutHost();
    return LinkDiagnostics::Debug(text);
  });
}

std::int32_t LinkCore::DebugMode(std::int32_t flag) {
  return Exported("DEBUG_MODE", 0, [&] {
    RunPostedWithoutHost();
    if (flag != 0) {
      diagnostics_.SetEnabled(true);
      Log("\nEntering Diagnostic Mode");
    } else {
      Log("Leaving Diagnostic Mode");
      diagnostics_.SetEnabled(false);
    }
    return diagnostics_.Enabled() ? 1 : 0;
  });
}

void LinkCore::Log(const std::string& text) {
  if (!diagnostics_.Enabled()) return;
  diagnostics_.Log(text, ToLocalTime(host_.WallTimeMs()));
}

bool LinkCore::WriteSnapshot() {
  const std::string& name = state_.ControllerName;
  // The name becomes a file name: only a plain one does.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return true;
  }
  std::vector<float> values;
  values.reserve(state_.ReadCount);
  for (std::uint32_t i = 0; i < state_.ReadCount; ++i) values.push_back(table_[i].Value);
  return LinkDiagnostics::WriteSnapshot(state_.LinkFolder + name, name,
                                        ToLocalTime(host_.WallTimeMs()), values);
}

}  // namespace torve::linklib
