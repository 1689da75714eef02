// Every program answers on its command line from the installed folder, with or without a display:
// --help and --version, a refused option or argument, and the one line of a missing display.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "InstalledFolder.h"
#include "TestFiles.h"
#include "torve/ProductVersion.h"

namespace torve::packaging::testing {
namespace {

// Tells the test which stream must carry the answer; the other one is then expected to stay empty.
enum class Stream { Out, Err };

// One run and what it must give. The table below fills it by position, so a field added or moved
// here changes the meaning of every entry.
struct CommandLineCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as GoogleTest asks.
  const char* what;
  const char* program;
  std::vector<std::string> arguments;
  // In the table, 0 goes with --help and --version, 2 with a refused command line, and 1 with a
  // run that accepts its arguments or finds no name, yet cannot go on.
  int exitCode;
  Stream stream;           // where the answer is written
  std::string startsWith;  // the answer's beginning
  // Left empty, it asks for nothing: an empty text is found at position 0 of any answer.
  std::string holds;       // a text the answer holds further on, or nothing
};

// A valid command line of the online program: ten fields, the warm-boot flag 0.
const std::string OnlineFields = "!!Version 6.1.1!!/nowhere!!!!!0";

// A std::string, not a character array, so that the table can join it to a program's name with +.
const std::string NoDisplay = ": no display to open windows on";

// The first line of both --help and --version. The line break is part of it, so a version with
// something after it on the same line does not match.
std::string Version(const char* program) {
  return std::string(program) + " " + ProductVersion + "\n";
}

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// CommandLineCase; without it a failing case would be shown as raw bytes.
void PrintTo(const CommandLineCase& c, std::ostream* out) {
  *out << c.what;
}

class ProgramCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// Runs the program once per table entry in a new temporary folder, then checks the exit code, the
// beginning and a further text of the answer, and the silence of the other stream. They are all
// EXPECT checks, so one failure does not hide the others.
TEST_P(ProgramCommandLine, Answers) {
  const CommandLineCase& c = GetParam();
  fs::testing::TempFolder folder;
  // No environment is handed over here, unlike in UnansweredDisplay; the cases that expect
  // NoDisplay rely on the program then seeing no display.
  const ProgramRun run = RunInstalled(c.program, c.arguments, folder.path());
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  // Both names refer into `run`, which outlives them. For Stream::Err, `answer` is run.err and
  // `other` is run.out.
  const std::string& answer = c.stream == Stream::Out ? run.out : run.err;
  const std::string& other = c.stream == Stream::Out ? run.err : run.out;
  EXPECT_TRUE(answer.starts_with(c.startsWith)) << answer;
  // Searches the whole answer, its beginning included, so `holds` should be a text that
  // `startsWith` does not already contain.
  EXPECT_NE(answer.find(c.holds), std::string::npos) << answer;
  // Catches an answer that is written to both streams, or a stray warning beside a correct one.
  EXPECT_EQ(other, "");
}

// Fields are split at '!': "!!!!/x!!!!!x" has nine of them and so ten fields, with "/x" as the
// fifth and "x" as the tenth. The flag cases try a letter, a digit with more behind it, and
// 2147483648, one more than the largest 32-bit int. "-1" is a hand-over code and no option:
// torvewiz given "-1" and "--bogus" must complain of "--bogus". The function at the end names each
// test after `what`.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramCommandLine,
    ::testing::Values(
        CommandLineCase{"torve_help",
                        "torve",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torve"),
                        "Usage: torve [HAND-OVER]\n"},
        CommandLineCase{"torve1_help",
                        "torve1",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torve1"),
                        "Usage: torve1 'F1!F2!VERSION!F4!OFFLINE-FOLDER!F6!F7!F8!F9!WARM-BOOT'\n"},
        CommandLineCase{"torvewiz_help",
                        "torvewiz",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torvewiz"),
                        "Usage: torvewiz ['F1!F2!VERSION!F4!WORKBENCH-FOLDER']\n"},
        CommandLineCase{"torveid_help",
                        "torveid",
                        {"--help"},
                        0,
                        Stream::Out,
                        Version("torveid"),
                        "Usage: torveid NAME [--answer=Y|--answer=N]\n"},
        CommandLineCase{
            "torve_version", "torve", {"--version"}, 0, Stream::Out, Version("torve"), ""},
        CommandLineCase{
            "torve1_version", "torve1", {"--version"}, 0, Stream::Out, Version("torve1"), ""},
        CommandLineCase{
            "torvewiz_version", "torvewiz", {"--version"}, 0, Stream::Out, Version("torvewiz"), ""},
        CommandLineCase{
            "torveid_version", "torveid", {"--version"}, 0, Stream::Out, Version("torveid"), ""},
        CommandLineCase{"torve_unknown_option",
                        "torve",
                        {"--bogus"},
                        2,
                        Stream::Err,
                        "torve: unknown option --bogus\nUsage: torve [HAND-OVER]\n",
                        ""},
        CommandLineCase{"torvewiz_unknown_option",
                        "torvewiz",
                        {"-1", "--bogus"},
                        2,
                        Stream::Err,
                        "torvewiz: unknown option --bogus\nUsage: torvewiz",
                        ""},
        CommandLineCase{"torveid_unknown_option",
                        "torveid",
                        {"PLANT", "--bogus"},
                        2,
                        Stream::Err,
                        "torveid: unknown option --bogus\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torve1_malformed",
                        "torve1",
                        {"NOSUCH"},
                        2,
                        Stream::Err,
                        "torve1: the command line does not hold the ten fields\nUsage: torve1 ",
                        "The workbench starts it"},
        CommandLineCase{"torve1_flag_not_a_digit",
                        "torve1",
                        {"!!!!/x!!!!!x"},
                        2,
                        Stream::Err,
                        "torve1: the WARM-BOOT field (field 10) is \"x\": it takes a whole number",
                        "Usage: torve1 "},
        CommandLineCase{"torve1_flag_digit_and_more",
                        "torve1",
                        {"!!Version 6.1.1!!/nowhere!!!!!1x"},
                        2,
                        Stream::Err,
                        "torve1: the WARM-BOOT field (field 10) is \"1x\": it takes a whole "
                        "number, digits only, up to 2147483647\n",
                        ""},
        CommandLineCase{"torve1_flag_beyond_int",
                        "torve1",
                        {"!!Version 6.1.1!!/nowhere!!!!!2147483648"},
                        2,
                        Stream::Err,
                        "torve1: the WARM-BOOT field (field 10) is \"2147483648\"",
                        ""},
        CommandLineCase{"torve_not_a_hand_over_code",
                        "torve",
                        {"foo"},
                        2,
                        Stream::Err,
                        "torve: the command line is not a hand-over code\nUsage: torve ",
                        ""},
        CommandLineCase{"torve_two_codes",
                        "torve",
                        {"-1", "2"},
                        2,
                        Stream::Err,
                        "torve: the command line is not a hand-over code\n",
                        ""},
        CommandLineCase{"torve_fraction",
                        "torve",
                        {"1.5"},
                        2,
                        Stream::Err,
                        "torve: the command line is not a hand-over code\n",
                        ""},
        CommandLineCase{
            "torve_warm_boot_hand_over", "torve", {"-1"}, 1, Stream::Err, "torve" + NoDisplay, ""},
        CommandLineCase{"torvewiz_stray_name",
                        "torvewiz",
                        {"foo"},
                        2,
                        Stream::Err,
                        "torvewiz: the command line does not hold the five fields\nUsage: ",
                        ""},
        CommandLineCase{"torvewiz_hand_over",
                        "torvewiz",
                        {"!!Version 6.1.1!!/nowhere"},
                        1,
                        Stream::Err,
                        "torvewiz" + NoDisplay,
                        ""},
        CommandLineCase{"torveid_no_name",
                        "torveid",
                        {},
                        1,
                        Stream::Out,
                        " START TIME = ",
                        "UNABLE TO RETRIEVE CONTROLLER NAME - ABORTING\n"
                        "torveid: no controller name\nUsage: torveid NAME"},
        CommandLineCase{"torveid_two_names",
                        "torveid",
                        {"A", "B"},
                        2,
                        Stream::Err,
                        "torveid: more than one controller name: A B\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torveid_answer_not_y_or_n",
                        "torveid",
                        {"SHELL", "--answer=X"},
                        2,
                        Stream::Err,
                        "torveid: the answer is Y or N: --answer=X\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torveid_answer_twice",
                        "torveid",
                        {"--answer=Y", "SHELL", "--answer=N"},
                        2,
                        Stream::Err,
                        "torveid: the answer is given twice\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torveid_single_dash_option",
                        "torveid",
                        {"SHELL", "-x"},
                        2,
                        Stream::Err,
                        "torveid: unknown option -x\nUsage: torveid NAME",
                        ""},
        CommandLineCase{"torveid_name_and_answer",
                        "torveid",
                        {"--answer=N", "NOJOB"},
                        1,
                        Stream::Out,
                        " START TIME = ",
                        "NOJOB"},
        CommandLineCase{"torve_no_display",
                        "torve",
                        {},
                        1,
                        Stream::Err,
                        "torve" + NoDisplay,
                        "xvfb-run torve\n"},
        CommandLineCase{"torve1_no_display",
                        "torve1",
                        {OnlineFields},
                        1,
                        Stream::Err,
                        "torve1" + NoDisplay,
                        ""},
        CommandLineCase{
            "torvewiz_no_display", "torvewiz", {}, 1, Stream::Err, "torvewiz" + NoDisplay, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The message of a missing display is one line, and nothing else is written.
TEST(MissingDisplay, IsSaidInOneLine) {
  fs::testing::TempFolder folder;
  // torve1 is not run here, since it needs its ten fields; its missing display is a case of the
  // table above.
  for (const char* program : {"torve", "torvewiz"}) {
    const ProgramRun run = RunInstalled(program, {}, folder.path());
    // Needs the check after it: "a\nb" also holds one line break, but only a text that ends with
    // its single break is exactly one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n")) << run.err;
  }
}

// A display that is named but does not answer (a stale forwarding, a container) is said in one
// line, before the window system would abort the program: which display, exit code 1.
// SilentX: an X display whose server accepts the connection and never answers; SilentWayland: a
// Wayland socket that accepts and never answers (a hung compositor); FullWayland: a Wayland
// socket whose queue of connections is full (a compositor that has stopped accepting);
// WaylandWithoutRuntime: a Wayland socket name with no XDG_RUNTIME_DIR to find it in.
enum class Named {
  // Only DISPLAY is set, to a number with no server.
  X,
  Wayland,
  // Neither display can be reached, and the message must name the two of them, X first.
  Both,
  // Both variables are set, but QT_QPA_PLATFORM=xcb makes Qt use X, so the message is expected to
  // begin with the X display alone.
  XChosen,
  SilentX,
  SilentWayland,
  FullWayland,
  WaylandWithoutRuntime
};

// Holds no exit code or text: the code is 1 in every case, and the test builds the expected
// message from `named`.
struct UnansweredCase {
  const char* what;
  const char* program;
  std::vector<std::string> arguments;
  // Selects both the environment of the run and the message expected from it.
  Named named;
};

void PrintTo(const UnansweredCase& c, std::ostream* out) {
  *out << c.what;
}

// An X display without a server: no socket and no lock file of one.
std::string FreeXDisplay() {
  // Starts far above the low numbers that X servers usually take, and goes on until a number is
  // free; there is no upper end.
  for (int number = 300;; ++number) {
    const std::string n = std::to_string(number);
    // Either trace is enough to pass a number over. If 300 has a socket and 301 only a lock file,
    // the result is ":302".
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) &&
        !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
      // With no host before the colon, the name means a display on this machine.
      return ":" + n;
    }
  }
}

// A server on the loopback that accepts connections (the kernel completes them) and never answers,
// at the X display whose TCP port it listens on.
class SilentXServer {
 public:
  // Tries the displays 300 to 999 in turn and keeps the first whose port can be had. When none
  // can, display() stays empty, which the test checks before it uses it. SOCK_CLOEXEC keeps the
  // descriptor out of the programs that the test starts.
  SilentXServer() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only this machine can reach the socket; address and port must both be in network byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int number = 300; number < 1000; ++number) {
      // An X server listens for TCP at 6000 plus its display number, so display 300 is port 6300.
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
      // A failed bind leaves the socket unbound, so the same descriptor can try the next port.
      if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(fd_, 8) == 0) {
        // The host makes the client connect by TCP, where a bare ":300" would lead it to the Unix
        // socket. The number is the display's, not the port's.
        display_ = "127.0.0.1:" + std::to_string(number);
        return;
      }
    }
  }
  ~SilentXServer() { ::close(fd_); }
  // A copy would close the same descriptor a second time, perhaps after the number has been given
  // to something else.
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  int fd_;
  // Empty when no port could be had.
  std::string display_;
};

// How long a program may take to say that a display does not answer: far beyond its own limit of
// a few seconds, far below the minute after which a run counts as hung.
constexpr auto SaidWithin = std::chrono::seconds(30);

// A listening Unix socket at `path` that never accepts. With `filled`, its queue of connections
// is filled, so that a further connect finds no place.
class MuteSocket {
 public:
  // Each failure returns early and leaves listens() false, since a constructor has no result to
  // give; the caller must ask before it relies on the socket.
  MuteSocket(const std::string& path, bool filled)
      : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Using >= keeps one byte for the closing zero: with the 108 bytes that Linux has here, a path
    // of 107 characters fits and one of 108 does not.
    if (path.size() >= sizeof address.sun_path) return;
    // copy() writes no closing zero; it comes from the zeroed `address`.
    path.copy(address.sun_path, path.size());
    const auto* at = reinterpret_cast<const sockaddr*>(&address);
    // Linux may still queue a connection with a backlog of 0, which is why the loop below connects
    // until it is refused and does not count on a number.
    if (::bind(fd_, at, sizeof address) != 0 || ::listen(fd_, filled ? 0 : 4) != 0) return;
    listens_ = true;
    // `filled` never changes, so the loop is skipped altogether or left only by its break.
    while (filled) {
      // Without SOCK_NONBLOCK the connect that meets the full queue would wait for an accept that
      // never comes, and hang the test.
      const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (::connect(client, at, sizeof address) != 0) {
        ::close(client);
        break;
      }
      // Stays open until the destructor, so the clients in the queue live as long as the socket.
      queued_.push_back(client);
    }
  }
  // Closes the descriptors only; the socket's file stays in its folder.
  ~MuteSocket() {
    for (const int client : queued_) ::close(client);
    ::close(fd_);
  }
  MuteSocket(const MuteSocket&) = delete;
  MuteSocket& operator=(const MuteSocket&) = delete;
  // True once bind and listen have both succeeded; it says nothing about whether the queue was
  // filled.
  bool listens() const { return listens_; }

 private:
  int fd_;
  bool listens_ = false;
  // Client ends of the connections waiting in the queue, owned here; empty unless `filled` was
  // asked for.
  std::vector<int> queued_;
};

class UnansweredDisplay : public ::testing::TestWithParam<UnansweredCase> {};

// Sets up every kind of display for each case, then names only the case's own in the environment.
// The sockets are declared after the folder they lie in, so they are closed before it goes, and
// they stay open throughout the run.
TEST_P(UnansweredDisplay, IsSaidInOneLine) {
  const UnansweredCase& c = GetParam();
  fs::testing::TempFolder folder;
  const std::string x = FreeXDisplay();
  // No socket of this name is made in `runtime`, so a connect finds nothing there.
  const std::string wayland = "no-such-wayland-display";
  // A Wayland socket that accepts connections and never answers: beside the X display the
  // platform is made to use, and alone; and one that takes no more connections.
  fs::testing::TempFolder runtime;
  const std::string mute = "mute-wayland-display";
  const std::string full = "full-wayland-display";
  const MuteSocket muteSocket((runtime / mute).string(), false);
  const MuteSocket fullSocket((runtime / full).string(), true);
  // Without these checks a socket that failed to listen would refuse the connection, and the
  // silent and full cases would try something other than what they are named for.
  ASSERT_TRUE(muteSocket.listens());
  ASSERT_TRUE(fullSocket.listens());

  // Its failure to find a port is checked only in the SilentX case, so the others do not depend on
  // it.
  const SilentXServer silent;
  std::vector<std::string> environment;
  if (c.named != Named::WaylandWithoutRuntime) {
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.path().string());
  }
  // The beginning of every expected message; the switch adds the display and its variable. For
  // torve with Named::X and display 300 it becomes "torve: cannot open the display :300
  // (DISPLAY)".
  std::string said = std::string(c.program) + ": cannot open the display ";
  // There is no default, so compilers can warn of an enumerator left out; such a case would set no
  // display and expect the bare beginning.
  switch (c.named) {
    case Named::X:
      environment.push_back("DISPLAY=" + x);
      said += x + " (DISPLAY)";
      break;
    case Named::Wayland:
      environment.push_back("WAYLAND_DISPLAY=" + wayland);
      said += wayland + " (WAYLAND_DISPLAY)";
      break;
    case Named::Both:
      environment.push_back("DISPLAY=" + x);
      environment.push_back("WAYLAND_DISPLAY=" + wayland);
      said += x + " (DISPLAY) nor " + wayland + " (WAYLAND_DISPLAY)";
      break;
    case Named::XChosen:
      environment.push_back("DISPLAY=" + x);
      // This socket accepts connections, so a program that ignored the chosen platform would turn
      // to it and not report the X display.
      environment.push_back("WAYLAND_DISPLAY=" + mute);
      environment.push_back("QT_QPA_PLATFORM=xcb");
      said += x + " (DISPLAY)";
      break;
    case Named::SilentX:
      // An empty DISPLAY would amount to a missing display, which is another message.
      ASSERT_NE(silent.display(), "");
      environment.push_back("DISPLAY=" + silent.display());
      said += silent.display() + " (DISPLAY)";
      break;
    case Named::SilentWayland:
      environment.push_back("WAYLAND_DISPLAY=" + mute);
      said += mute + " (WAYLAND_DISPLAY): no display server answers there";
      break;
    case Named::FullWayland:
      environment.push_back("WAYLAND_DISPLAY=" + full);
      said += full + " (WAYLAND_DISPLAY): no display server answers there";
      break;
    // The socket does exist in `runtime`, but a bare name can only be found through
    // XDG_RUNTIME_DIR, so the message must name that variable as the cause.
    case Named::WaylandWithoutRuntime:
      environment.push_back("WAYLAND_DISPLAY=" + mute);
      said += mute + " (WAYLAND_DISPLAY): XDG_RUNTIME_DIR, the folder of the Wayland socket " +
              mute + ", is not set";
      break;
  }
  // A steady clock, so that a change of the system time during the run cannot spoil the measure.
  const auto started = std::chrono::steady_clock::now();
  const ProgramRun run = RunInstalled(c.program, c.arguments, folder.path(), environment);
  EXPECT_LT(std::chrono::steady_clock::now() - started, SaidWithin);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // With the two checks after it, this fixes both ends of a single line and leaves the wording
  // between them free.
  EXPECT_TRUE(run.err.starts_with(said)) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // The advice names the program without its arguments, also for torve1, which was started with
  // its fields.
  EXPECT_TRUE(run.err.ends_with("xvfb-run " + std::string(c.program) + "\n")) << run.err;
  EXPECT_EQ(run.out, "");
}

// torve1 is given OnlineFields throughout, so that it is the display it fails on and not its
// command line.
INSTANTIATE_TEST_SUITE_P(
    Programs, UnansweredDisplay,
    ::testing::Values(
        UnansweredCase{"torve_x", "torve", {}, Named::X},
        UnansweredCase{"torvewiz_x", "torvewiz", {}, Named::X},
        UnansweredCase{"torve1_x", "torve1", {OnlineFields}, Named::X},
        UnansweredCase{"torve_wayland", "torve", {}, Named::Wayland},
        UnansweredCase{"torve1_wayland", "torve1", {OnlineFields}, Named::Wayland},
        UnansweredCase{"torvewiz_both", "torvewiz", {}, Named::Both},
        UnansweredCase{"torve_x_chosen", "torve", {}, Named::XChosen},
        UnansweredCase{"torve_x_silent", "torve", {}, Named::SilentX},
        UnansweredCase{"torvewiz_x_silent", "torvewiz", {}, Named::SilentX},
        UnansweredCase{"torve1_x_silent", "torve1", {OnlineFields}, Named::SilentX},
        UnansweredCase{"torve_wayland_silent", "torve", {}, Named::SilentWayland},
        UnansweredCase{"torvewiz_wayland_silent", "torvewiz", {}, Named::SilentWayland},
        UnansweredCase{"torve1_wayland_silent", "torve1", {OnlineFields}, Named::SilentWayland},
        UnansweredCase{"torve_wayland_full", "torve", {}, Named::FullWayland},
        UnansweredCase{"torve1_wayland_full", "torve1", {OnlineFields}, Named::FullWayland},
        UnansweredCase{
            "torve_wayland_without_runtime_folder", "torve", {}, Named::WaylandWithoutRuntime}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace torve::packaging::testing
