#include "torve/forms/ProgramStart.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// The display servers the window system may open, in the order it tries them: those of the
// platforms QT_QPA_PLATFORM lists (";" between platforms, each with its ":" options), in turn;
// when it is not set, the Wayland display first where one is named (as a Wayland session has it),
// then the X display. None is needed when a listed platform draws without one (offscreen, vnc).
enum class Server { X, Wayland };

struct Candidate {
  Server server;
  std::string platform;  // the QT_QPA_PLATFORM entry that opens it
};

struct Servers {
  bool needed = true;
  std::vector<Candidate> inOrder;
  bool Has(Server server) const {
    return std::any_of(inOrder.begin(), inOrder.end(),
                       [server](const Candidate& c) { return c.server == server; });
  }
};

Servers ServersToTry() {
  const std::string platforms = Variable("QT_QPA_PLATFORM");
  if (platforms.empty()) {
    return {true, {{Server::Wayland, "wayland"}, {Server::X, "xcb"}}};
  }
  Servers servers;
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(';'));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const std::string_view platform = entry.substr(0, entry.find(':'));
    if (platform == "xcb") {
      servers.inOrder.push_back({Server::X, std::string(entry)});
    } else if (platform.starts_with("wayland")) {
      servers.inOrder.push_back({Server::Wayland, std::string(entry)});
    } else if (!platform.empty()) {
      return {false, {}};
    }
  }
  return servers;
}

std::string NotSet(const Servers& servers) {
  if (servers.Has(Server::X) && servers.Has(Server::Wayland)) {
    return "DISPLAY and WAYLAND_DISPLAY are not set";
  }
  return servers.Has(Server::X) ? "DISPLAY is not set" : "WAYLAND_DISPLAY is not set";
}

std::ostream& Advice(const sys::ProgramHelp& help, std::ostream& err) {
  return err << "; start it on a desktop, or under a virtual display: xvfb-run " << help.name
             << '\n';
}

}  // namespace

std::optional<int> RefuseWithoutDisplay(const sys::ProgramHelp& help, std::ostream& err) {
  const Servers servers = ServersToTry();
  if (!servers.needed) return std::nullopt;
  const std::string x = servers.Has(Server::X) ? Variable("DISPLAY") : "";
  const std::string wayland = servers.Has(Server::Wayland) ? Variable("WAYLAND_DISPLAY") : "";
  if (x.empty() && wayland.empty()) {
    err << help.name << ": no display to open windows on (" << NotSet(servers) << ')';
    Advice(help, err);
    return NoDisplayExitCode;
  }
  // The servers are asked in the window system's order, and the window system is held to the
  // first that answers: left to its own order, it would wait without end on one before it that
  // does not answer (a Wayland socket beside a live X display).
  WaylandDisplay waylandAnswer = WaylandDisplay::Silent;
  for (const Candidate& candidate : servers.inOrder) {
    bool answers = false;
    if (candidate.server == Server::X && !x.empty()) {
      answers = XDisplayAnswers(x, AnswerLimit);
    } else if (candidate.server == Server::Wayland && !wayland.empty()) {
      waylandAnswer = WaylandDisplayAnswers(wayland, Variable("XDG_RUNTIME_DIR"), AnswerLimit);
      answers = waylandAnswer == WaylandDisplay::Answers;
    }
    if (answers) {
      ::setenv("QT_QPA_PLATFORM", candidate.platform.c_str(), 1);
      return std::nullopt;
    }
  }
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
