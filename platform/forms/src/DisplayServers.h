#pragma once
// Whether a display server answers at a display's name, asked before the window system is
// started, which would abort the program on a display that is not there.

#include <chrono>
#include <string>

namespace torve::forms {

// Whether an X server accepts a connection at `name` (":0", "host:10.0"), authorisation included,
// within `limit`.
bool XDisplayAnswers(const std::string& name, std::chrono::milliseconds limit);

// Whether a Wayland compositor listens at `name`: a socket path, or a socket name in
// `runtimeFolder` (XDG_RUNTIME_DIR; empty when not set).
bool WaylandDisplayAnswers(const std::string& name, const std::string& runtimeFolder);

}  // namespace torve::forms
