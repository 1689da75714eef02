#include "torve/forms/ProgramStart.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

#include "DisplayServers.h"

namespace torve::forms {
namespace {

constexpr int NoDisplayExitCode = 1;
// How long a display server may take to answer a connection: a stale forwarding, or a compositor
// that hangs, may accept and never answer.
constexpr std::chrono::seconds AnswerLimit{5};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The display servers the window system may open: those of the platforms QT_QPA_PLATFORM lists
// (";" between platforms, each with its ":" options), which it tries in turn; an X or a Wayland
// one when it is not set. None is needed when a listed platform draws without one (offscreen,
// vnc).
struct Servers {
  bool needed = true;
  bool x = false;
  bool wayland = false;
};

Servers ServersToTry() {
  const std::string platforms = Variable("QT_QPA_PLATFORM");
  if (platforms.empty()) return {true, true, true};
  Servers servers;
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const std::string_view platform = entry.substr(0, entry.find(':'));
    if (platform == "xcb") {
      servers.x = true;
    } else if (platform.starts_with("wayland")) {
      servers.wayland = true;
    } else if (!platform.empty()) {
      return {false, false, false};
    }
  }
  return servers;
}

// One display the environment names: its name and the variable that names it.
struct NamedDisplay {
  std::string name;
  const char* variable;
};

std::string NotSet(const Servers& servers) {
  if (servers.x && servers.wayland) return "DISPLAY and WAYLAND_DISPLAY are not set";
  return servers.x ? "DISPLAY is not set" : "WAYLAND_DISPLAY is not set";
}

std::ostream& Advice(const sys::ProgramHelp& help, std::ostream& err) {
  return err << "; start it on a desktop, or under a virtual display: xvfb-run " << help.name
             << '\n';
}

}  // namespace

std::optional<int> RefuseWithoutDisplay(const sys::ProgramHelp& help, std::ostream& err) {
  const Servers servers = ServersToTry();
  if (!servers.needed) return std::nullopt;
  const std::string x = servers.x ? Variable("DISPLAY") : "";
  const std::string wayland = servers.wayland ? Variable("WAYLAND_DISPLAY") : "";
  if (x.empty() && wayland.empty()) {
    err << help.name << ": no display to open windows on (" << NotSet(servers) << ')';
    Advice(help, err);
    return NoDisplayExitCode;
  }
  if (!x.empty() && XDisplayAnswers(x, AnswerLimit)) return std::nullopt;
  const WaylandDisplay waylandAnswer =
      wayland.empty() ? WaylandDisplay::Silent
                      : WaylandDisplayAnswers(wayland, Variable("XDG_RUNTIME_DIR"), AnswerLimit);
  if (waylandAnswer == WaylandDisplay::Answers) return std::nullopt;
  err << help.name << ": cannot open the display ";
  if (!x.empty()) err << x << " (DISPLAY)" << (wayland.empty() ? "" : " nor ");
  if (!wayland.empty()) err << wayland << " (WAYLAND_DISPLAY)";
  if (waylandAnswer == WaylandDisplay::NoRuntimeFolder) {
    err << ": " << (x.empty() ? "" : "no display server answers at " + x + ", and ")
        << "XDG_RUNTIME_DIR, the folder of the Wayland socket " << wayland << ", is not set";
  } else {
    err << ": no display server answers there";
  }
  Advice(help, err);
  return NoDisplayExitCode;
}

std::optional<int> AnswerBeforeWindows(const sys::ProgramHelp& help,
                                       const std::vector<std::string>& arguments,
                                       bool (*takes)(const std::vector<std::string>&),
                                       std::string_view refusal, std::ostream& out,
                                       std::ostream& err) {
  if (auto answered = sys::AnswerCommandLine(help, arguments, out, err)) return answered;
  if (!takes(arguments)) return sys::RefuseCommandLine(help, refusal, err);
  return RefuseWithoutDisplay(help, err);
}

}  // namespace torve::forms
