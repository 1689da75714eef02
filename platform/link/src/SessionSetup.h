#pragma once
// The set-up of a connection's channel and session: the server's endpoints, the one the security
// settings choose, the check of the server's certificate against the trust list (for a secured
// channel, and before a password is encrypted with it over None), the channel with that
// endpoint's security, the session's endpoints compared with those listed and the same choice
// made among them, and a session signed in as the settings' user with the password read for this
// connect.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "torve/link/UaSecurity.h"
#include "ua/Channel.h"

namespace torve::link {

// The overall time limit of a connect, and the limit of each of its steps within it.
class ConnectClock {
 public:
  ConnectClock(std::chrono::milliseconds stepLimit, std::chrono::milliseconds overall)
      : stepLimit_(stepLimit), end_(std::chrono::steady_clock::now() + overall) {}

  // The limit of a step begun now: the step's own, or what is left of the overall one when less.
  std::chrono::milliseconds StepLimit() const;
  // The settings of a channel opened now, its opening within StepLimit().
  ua::ChannelSettings ForChannel(const ua::ChannelSettings& settings) const;
  bool Expired() const { return std::chrono::steady_clock::now() >= end_; }
  // Why `step` failed: `why` there, or the overall limit when it has passed. Notes that a step
  // failed.
  std::string Failure(const std::string& why, std::string_view step);
  // Whether a step failed, the server or the network having ended it (no refusal).
  bool StepFailed() const { return stepFailed_; }

 private:
  std::chrono::milliseconds stepLimit_;
  std::chrono::steady_clock::time_point end_;
  bool stepFailed_ = false;
};

// Why a call failed: the channel's reason when it closed, else the status the server answered.
std::string CallFailure(const ua::Channel& channel);

// The step after the session's set-up, which the session's own start takes.
inline constexpr std::string_view kLimitsStep = "reading the server's limits";

// The channel with an activated session, each step within `clock`; null on failure, with `error`
// saying why: the security (no matching endpoint, a certificate refused by either side, the user
// refused), or what ended the step that failed (no connection, an Error message, a malformed or
// missing answer, the overall limit) and that step.
std::unique_ptr<ua::Channel> OpenSessionChannel(const ua::Address& address,
                                                const ua::ChannelSettings& settings,
                                                ConnectClock& clock,
                                                const UaSecuritySettings& security,
                                                const std::string& serverName, std::string& error);

}  // namespace torve::link
