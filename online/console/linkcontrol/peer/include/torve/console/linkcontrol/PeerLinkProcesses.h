#pragma once
// The link processes of tests and benchmarks: starting the link program attaches an in-process
// ExchangeFilePeer serving a simulated plant in the controller's folder, driven by the clock,
// instead of running a program. The started "process" is listed with the program file it was
// started from, and a start time and a group of its own, so the watchdog finds it until the test
// ends it. Like a program of its own, a peer
// whose exchange fails (a folder it cannot write) goes on and tries again the next period.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "torve/console/linkcontrol/LinkProcesses.h"
#include "torve/link/plant/ExchangeFilePeer.h"

namespace torve::console::linkcontrol {

class PeerLinkProcesses : public LinkProcesses {
 public:
  // Each started peer serves `plant` every `period` of `clock`; both must outlive this object.
  PeerLinkProcesses(link::plant::PlantSimulator& plant, ui::Clock& clock, ui::Milliseconds period);
  ~PeerLinkProcesses() override;
  PeerLinkProcesses(const PeerLinkProcesses&) = delete;
  PeerLinkProcesses& operator=(const PeerLinkProcesses&) = delete;

  // Attaches a peer in `folder` for the controller argv[1], as the link program argv[0] would run
  // there; the one attached before ends. Nothing when argv[0] is no file or argv has no name. The
  // peer runs in this process: the mark is not used.
  std::optional<long> Start(const std::vector<std::string>& argv,
                            const std::filesystem::path& folder, forms::WindowStyle style,
                            const std::string& mark) override;
  // The running peer, if any, under its process id and program file.
  sys::ProcessListing List() override;
  // Ends the running peer when `process` is it.
  bool End(const sys::ProcessEntry& process, bool force) override;
  // The same: a peer starts nothing beside itself.
  bool EndGroup(const sys::ProcessEntry& leader, bool force) override;

  // The link program ends: its peer stops and it is no longer listed.
  void End();
  // The running peer, or nullptr.
  link::plant::ExchangeFilePeer* Peer() { return peer_.get(); }
  // The argument lists of every start, in order.
  const std::vector<std::vector<std::string>>& Starts() const { return starts_; }
  // The exchanges that failed, with the reason of each.
  const std::vector<std::string>& FailedExchanges() const { return failedExchanges_; }

 private:
  link::plant::PlantSimulator& plant_;
  ui::Clock& clock_;
  ui::Milliseconds period_;
  std::unique_ptr<link::plant::ExchangeFilePeer> peer_;
  std::optional<ui::Clock::TimerId> timer_;
  sys::ProcessEntry running_;
  long nextId_ = 7001;
  std::vector<std::vector<std::string>> starts_;
  std::vector<std::string> failedExchanges_;
};

}  // namespace torve::console::linkcontrol
