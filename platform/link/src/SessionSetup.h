#pragma once
// The set-up of a connection's channel and session: the server's endpoints, the one the security
// settings choose, the check of the server's certificate against the trust list (for a secured
// channel, and before a password is encrypted with it over None), the channel with that
// endpoint's security, the session's endpoints compared with those listed, and a session signed
// in as the settings' user with the password read for this connect.

#include <memory>
#include <string>

#include "torve/link/UaSecurity.h"
#include "ua/Channel.h"

namespace torve::link {

// The channel with an activated session; null on failure, with `error` saying why: the security
// (no matching endpoint, a certificate refused by either side, the user refused), or what ended
// the step that failed (no connection, an Error message, a malformed or missing answer) and
// that step.
std::unique_ptr<ua::Channel> OpenSessionChannel(const ua::Address& address,
                                                const ua::ChannelSettings& settings,
                                                const UaSecuritySettings& security,
                                                const std::string& serverName, std::string& error);

}  // namespace torve::link
