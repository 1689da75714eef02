/*
 * Plays the link program with one exchange peer and one clock timer that live and end together.
 * Start replaces the peer that ran before, List shows it while it exists, and both the switch's
 * and the watchdog's requests to end it come down to the End without arguments.
 */
#include "torve/console/linkcontrol/PeerLinkProcesses.h"

#include <stdexcept>
#include <system_error>

namespace torve::console::linkcontrol {

PeerLinkProcesses::PeerLinkProcesses(link::plant::PlantSimulator& plant, ui::Clock& clock,
                                     ui::Milliseconds period)
    : plant_(plant), clock_(clock), period_(period) {}

PeerLinkProcesses::~PeerLinkProcesses() {
  End();
}

std::optional<long> PeerLinkProcesses::Start(const std::vector<std::string>& argv,
                                             const std::filesystem::path& folder,
                                             forms::WindowStyle, const std::string&) {
  // Recorded before the checks, so a refused start counts too and leaves the present peer running.
  starts_.push_back(argv);
  std::error_code error;
  if (argv.size() < 2 || !std::filesystem::is_regular_file(argv[0], error)) return std::nullopt;
  End();
  peer_ = std::make_unique<link::plant::ExchangeFilePeer>(folder, argv[1], plant_, clock_);
  timer_ = clock_.StartTimer(period_, [this] {
    try {
      peer_->Exchange();
    } catch (const std::exception& failure) {
      failedExchanges_.push_back(failure.what());
    }
  });
  const auto id = static_cast<pid_t>(nextId_++);
  // The id doubles as start time and group: the first start gives 7001 for all three, the next
  // 7002.
  running_ = {id, argv[0], argv, folder, static_cast<std::uint64_t>(id), id};
  return running_.pid;
}

sys::ProcessListing PeerLinkProcesses::List() {
  if (!peer_) return {};
  return {{running_}};
}

bool PeerLinkProcesses::End(const sys::ProcessEntry& process, bool) {
  // running_ keeps its last values after an end, so peer_ decides whether anything runs.
  if (!peer_ || process.pid != running_.pid) return false;
  End();
  return true;
}

bool PeerLinkProcesses::EndGroup(const sys::ProcessEntry& leader, bool force) {
  if (leader.startTime != running_.startTime) return false;
  return End(leader, force);
}

void PeerLinkProcesses::End() {
  // The timer goes first because its callback uses peer_; a repeated call finds nothing to do.
  if (timer_) clock_.StopTimer(*timer_);
  timer_.reset();
  peer_.reset();
}

}  // namespace torve::console::linkcontrol
