#include "torve/processlink/OpcCallPath.h"

#include <vector>

#include "torve/forms/Services.h"

namespace torve::processlink {
namespace {

using namespace std::chrono_literals;

// How often a waiting caller lets window events run.
constexpr std::chrono::milliseconds EventStep = 10ms;

}  // namespace

OpcCallPath::~OpcCallPath() {
  for (const Last& last : lanes_)
    if (last.thread.valid()) last.thread.wait();
}

bool OpcCallPath::Busy() const {
  return Busy(Lane::Reads) || Busy(Lane::Writes);
}

bool OpcCallPath::Busy(Lane lane) const {
  const EndsWithin& endsWithin = lanes_[static_cast<std::size_t>(lane)].endsWithin;
  return endsWithin && !endsWithin(0ms);
}

void OpcCallPath::Settle() {
  for (const Lane lane : {Lane::Reads, Lane::Writes}) {
    // A copy: the window events run meanwhile may ask for calls, which replace the lane's last.
    const EndsWithin ended = lanes_[static_cast<std::size_t>(lane)].endsWithin;
    if (ended && !ended(0ms)) WaitUntil(ended, std::chrono::steady_clock::time_point::max());
  }
}

bool OpcCallPath::WaitUntil(const EndsWithin& ended,
                            std::chrono::steady_clock::time_point deadline) {
  while (!ended(0ms)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!ended(EventStep)) forms::Env().Clock().ProcessEvents();
  }
  return true;
}

void OpcCallPath::Start(std::optional<Lane> lane, std::function<void()> run,
                        EndsWithin endsWithin) {
  // A call in a lane waits for the lane's last call; one going alone waits for the last of each.
  std::vector<std::shared_future<void>> before;
  for (std::size_t k = 0; k < lanes_.size(); ++k)
    if ((!lane || static_cast<std::size_t>(*lane) == k) && lanes_[k].thread.valid())
      before.push_back(lanes_[k].thread);
  // Each call lets go of the calls before once they have ended, and of its own once made: the
  // thread's state lives until the next call, and would otherwise hold every call before it,
  // their answers with them.
  std::shared_future<void> thread =
      std::async(std::launch::async, [before = std::move(before), run = std::move(run)]() mutable {
        for (const std::shared_future<void>& call : before) call.wait();
        before.clear();
        run();
        run = nullptr;
      }).share();
  for (std::size_t k = 0; k < lanes_.size(); ++k)
    if (!lane || static_cast<std::size_t>(*lane) == k) lanes_[k] = {thread, endsWithin};
}

}  // namespace torve::processlink
