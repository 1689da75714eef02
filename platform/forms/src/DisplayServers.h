#pragma once
// Whether a display server answers at a display's name, asked before the window system is
// started, which would abort the program on a display that is not there.

#include <chrono>
#include <string>

namespace torve::forms {

// Whether an X server accepts a connection at `name` (":0", "host:10.0"), authorisation included,
// within `limit`.
bool XDisplayAnswers(const std::string& name, std::chrono::milliseconds limit);

enum class WaylandDisplay { Answers, Silent, NoRuntimeFolder };

// Whether a Wayland compositor answers at `name`, a socket path or a socket name in
// `runtimeFolder` (XDG_RUNTIME_DIR; empty when not set): one round trip of the protocol (a sync
// request and its done event) within `limit`, the connection included. Silent when nothing
// listens there, or what listens does not take the connection (its queue full) or does not answer
// in time or answers with an error; NoRuntimeFolder for a socket name without a runtime folder to
// find it in.
WaylandDisplay WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder,
                                     std::chrono::milliseconds limit);

}  // namespace torve::forms
