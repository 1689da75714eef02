// Connecting to the OPC server and giving the tags their items, at a start on the host's thread
// and at a reconnect away from it.

#include <algorithm>

#include "Printf.h"
#include "torve/linklib/LinkCore.h"

namespace torve::linklib {

void LinkCore::ConnectOpc(link::OpcClient& opc, const std::string& machine,
                          const std::string& server, const std::string& topic, OpcSetUp& made,
                          const std::function<bool(link::Handle)>& ended) {
  made.lines.push_back("Entering Initialize_OPC");
  made.server = opc.Connect(machine, server);
  made.lines.push_back(made.server != link::kFailed ? "Connected!" : "Not Connected!");
  if (made.server == link::kFailed && !opc.LastConnectError().empty()) {
    made.lines.push_back(opc.LastConnectError());
  }
  if (ended(made.server)) return;
  made.updateRate = kOpcUpdateRateMs;
  made.group = opc.AddGroup(made.server, topic, made.updateRate);
  made.lines.push_back("Group Added");
  made.lines.push_back(Printf("Update rate = %d", made.updateRate));
  made.lines.push_back("Leaving Initialize_OPC");
}

void LinkCore::AddOpcItems(link::OpcClient& opc, const std::vector<std::string>& names,
                           OpcSetUp& made) {
  std::vector<std::size_t> waiting;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    made.items[i] = 0;
    waiting.push_back(i);
  }
  while (!waiting.empty()) {
    std::vector<std::size_t> asked, later;
    std::vector<std::string> round;
    for (std::size_t i : waiting) {
      for (std::size_t j = 0; j < i; ++j) {
        if (names[j] == names[i] && made.items[j] != link::kFailed && made.items[j] != 0) {
          made.items[i] = made.items[j];
        }
      }
      if (made.items[i] != 0) continue;
      const bool nameAsked = std::find(round.begin(), round.end(), names[i]) != round.end();
      (nameAsked ? later : asked).push_back(i);
      if (!nameAsked) round.push_back(names[i]);
    }
    const std::vector<link::Handle> handles =
        round.empty() ? std::vector<link::Handle>{} : opc.AddItems(made.server, made.group, round);
    for (std::size_t k = 0; k < asked.size(); ++k) {
      made.items[asked[k]] = k < handles.size() ? handles[k] : link::kFailed;
    }
    waiting = std::move(later);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || made.items[i] != link::kFailed) continue;
    made.lines.push_back("Invalid Tag Handle: " + names[i]);
    const std::string why = opc.ItemRefusal(made.server, names[i]);
    if (!why.empty()) made.lines.push_back(why);
  }
}

std::vector<std::string> LinkCore::NamesToStart() const {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) {
    names.push_back(table_[i].Updated == 0 ? table_[i].Name : std::string());
  }
  return names;
}

void LinkCore::LogLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Log(line);
}

void LinkCore::ReconnectOpc() {
  if (opcReconnecting_) return;
  opcReconnecting_ = true;
  Log("Trying to reconnect to Server");
  ResetUpdated();
  OpcSetUp plan;
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) plan.items.push_back(table_[i].OpcItem);
  const link::Handle lost = state_.OpcServer;
  state_.OpcServer = state_.OpcGroup = link::kFailed;
  RunOpcCalls(
      "Reconnect",
      [this, lost, plan = std::move(plan), names = NamesToStart(), machine = state_.Machine,
       server = state_.Server1, topic = state_.Topic, folder = state_.HostFolder,
       generation = opcGeneration_.load()]() mutable {
        // A start, a stop or the unload ends the reconnect between two calls: what it made is
        // closed at once, and nothing of it reaches the host.
        const auto ended = [this, generation] {
          return opcEnding_ || generation != opcGeneration_;
        };
        const auto close = [&] {
          if (plan.server != link::kFailed) opc_->Disconnect(plan.server);
        };
        if (lost != link::kFailed) opc_->Disconnect(lost);
        if (ended()) return;
        SetSettingsFolder(std::move(folder));
        ConnectOpc(*opc_, machine, server, topic, plan, [&](link::Handle) { return ended(); });
        if (ended()) return close();
        if (plan.server != link::kFailed) AddOpcItems(*opc_, names, plan);
        if (ended()) return close();
        const link::Handle made = plan.server, group = plan.group;
        // Taken on the host's thread before any value of the new items arrives there.
        host_.Post([this, plan = std::move(plan), generation]() mutable {
          Guarded("Reconnect", [&] { TakeOpcReconnection(std::move(plan), generation); });
        });
        if (made == link::kFailed || ended()) return;
        const bool enabled = opc_->EnableNotification(made, OpcSink());
        host_.Post([this, enabled, generation] {
          if (generation == opcGeneration_)
            Log(enabled ? "Callback enabled" : "Callback not enabled");
        });
        if (!ended()) opc_->Refresh(made, group);
      },
      [this] { opcReconnecting_ = false; });
}

void LinkCore::AddMissingOpcItems() {
  if (opcAddingItems_) return;
  opcAddingItems_ = true;
  OpcSetUp plan{state_.OpcServer, state_.OpcGroup, state_.UpdateRate, {}, {}};
  for (std::uint32_t i = 0; i < state_.TagCount; ++i) plan.items.push_back(table_[i].OpcItem);
  RunOpcCalls(
      "supervision tick",
      [this, plan = std::move(plan), names = NamesToStart(),
       generation = opcGeneration_.load()]() mutable {
        AddOpcItems(*opc_, names, plan);
        const link::Handle server = plan.server, group = plan.group;
        // Taken on the host's thread before any value of the new items arrives there.
        host_.Post([this, plan = std::move(plan), generation] {
          Guarded("supervision tick", [&] { TakeAddedOpcItems(plan, generation); });
        });
        if (!opcEnding_) opc_->Refresh(server, group);
      },
      [this] { opcAddingItems_ = false; });
}

void LinkCore::TakeAddedOpcItems(const OpcSetUp& made, std::uint64_t generation) {
  opcAddingItems_ = false;
  // The items of a connection that has gone since (a start, a stop, a reconnect) go with it.
  if (generation != opcGeneration_ || made.server != state_.OpcServer) return;
  LogLines(made.lines);
  for (std::uint32_t i = 0; i < state_.TagCount && i < made.items.size(); ++i) {
    table_[i].OpcItem = made.items[i];
  }
}

void LinkCore::SetSettingsFolder(std::filesystem::path folder) {
  std::lock_guard lock(settingsMutex_);
  settingsFolder_ = std::move(folder);
}

std::filesystem::path LinkCore::SettingsFolder() const {
  std::lock_guard lock(settingsMutex_);
  return settingsFolder_;
}

void LinkCore::EndOpcThread() {
  opcEnding_ = true;
  // Every call of the work under way ends by the unload's deadline, before the thread is joined.
  opc_->SetDeadline(unloadBy_);
  worker_.reset();
}

void LinkCore::RunOpcCalls(const char* name, std::function<void()> work,
                           std::function<void()> failed) {
  auto piece = [this, name, work = std::move(work), failed = std::move(failed)] {
    std::string why;
    try {
      work();
      return;
    } catch (const std::exception& failure) {
      why = failure.what();
    } catch (...) {
      why = "a failure without a reason";
    }
    host_.Post([this, name, why, failed] {
      NoteFailure(name, why.c_str());
      if (failed) failed();
    });
  };
  if (worker_) {
    worker_->Run(std::move(piece));
    return;
  }
  // The OPC thread has ended (the unload): the piece runs here, by the unload's deadline, which
  // holds from now on for the connections made since it was set too.
  opc_->SetDeadline(unloadBy_);
  piece();
}

void LinkCore::TakeOpcReconnection(OpcSetUp made, std::uint64_t generation) {
  opcReconnecting_ = false;
  if (generation != opcGeneration_ || opcEnding_) {
    // A start, a stop or the unload came in between: what the reconnect made goes.
    if (made.server != link::kFailed) {
      RunOpcCalls("Reconnect", [this, server = made.server] { opc_->Disconnect(server); });
    }
    return;
  }
  LogLines(made.lines);
  state_.OpcServer = made.server;
  state_.OpcGroup = made.group;
  state_.UpdateRate = made.updateRate;
  if (made.server == link::kFailed) {
    Log("Can't find Server");
    return;
  }
  bool added = false;
  for (std::uint32_t i = 0; i < state_.TagCount && i < made.items.size(); ++i) {
    table_[i].OpcItem = made.items[i];
    added = added || (table_[i].Updated == 0 && made.items[i] != link::kFailed);
  }
  // A connection that got no item brings no values: it is not said to be back.
  if (added) Log("Reconnected to Server");
}

}  // namespace torve::linklib
