// A link program whose input file is never fit to take, running SHELL under control: one that
// rewrites the file in place all the time (never quiet), and one that appends each new copy after
// the last. The file is said not taken within the short-file limit and the controller stops; but
// first, within that limit and one control pass, the plant's output file says the held-back
// status with a service factor of 0 and the history keeps a record that says the same.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ShellPlantFixture.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/MovesNotSent.h"
#include "torve/processlink/Messages.h"
#include "torve/textio/Lines.h"

namespace torve::console::testing {
namespace {

using namespace std::chrono_literals;

constexpr int NotTakenRunPeriod = 5;
constexpr double NotTakenShortLimit = 5.0;
// The output file's lines: the run switch, then the watchdog, the status and the service factor.
constexpr std::size_t RunLine = 3, StatusLine = 6, FactorLine = 7;

enum class NotTakenWriter { NeverQuiet, AppendsCopies };

class InputNotTakenTest : public ShellPlantFixture,
                          public ::testing::WithParamInterface<NotTakenWriter> {
 protected:
  InputNotTakenTest() : ShellPlantFixture(NotTakenRunPeriod) {
    Build(PeerLinkProgram);
    auto& pass = parts->hooks.LinkAndDisplayPass;
    pass = [this, inner = pass](OnlineMainWindow& w) {
      if (spoiling) Spoil();
      inner(w);
      if (spoiling && S().LinkInput.Status(1) != 1 && !firstNotTaken) firstNotTaken = Now();
    };
    auto& control = parts->hooks.ControlPass;
    control = [this, inner = control](OnlineMainWindow& w) {
      inner(w);
      if (firstNotTaken && !told && HeldBackSaid()) told = Now();
    };
  }
  ~InputNotTakenTest() override {
    if (timer) env.clock.StopTimer(*timer);
  }

  double Now() const {
    return std::chrono::duration<double>(env.clock.Monotonic() - begin).count();
  }
  std::filesystem::path Input() const { return fs::FindFile(File(".in")).value_or(File(".in")); }

  // Writes `bytes` at `offset` of the input file in place (at its end when `offset` is none).
  void WriteInPlace(const std::string& bytes, std::optional<off_t> offset) {
    const int file = ::open(Input().c_str(), O_WRONLY | (offset ? 0 : O_APPEND));
    ASSERT_GE(file, 0);
    const ssize_t wrote = offset ? ::pwrite(file, bytes.data(), bytes.size(), *offset)
                                 : ::write(file, bytes.data(), bytes.size());
    ASSERT_EQ(wrote, static_cast<ssize_t>(bytes.size()));
    ::close(file);
  }

  // The writer's work since the last look: the never-quiet writer changes the last digit of the
  // last value in place; the other appends a copy of what the plant's peer put in place last.
  void Spoil() {
    const std::string text = temp.Get(std::filesystem::relative(Input(), temp.path()));
    struct stat status {};
    if (::stat(Input().c_str(), &status) != 0) return;
    if (GetParam() == NotTakenWriter::AppendsCopies) {
      if (status.st_ino != appendedTo) WriteInPlace(text, std::nullopt);
      appendedTo = status.st_ino;
      return;
    }
    std::size_t last = text.find_last_of("0123456789");
    if (last == std::string::npos) return;
    WriteInPlace(std::string(1, static_cast<char>('0' + (text[last] - '0' + 1) % 10)),
                 static_cast<off_t>(last));
  }

  void StartSpoiling() {
    spoiling = true;
    if (GetParam() == NotTakenWriter::NeverQuiet)
      timer = env.clock.StartTimer(100ms, [this] { Spoil(); });
  }

  std::vector<std::string> OutputFile() const {
    return textio::SplitLines(temp.Get("online/SHELL/SHELL.out"));
  }
  bool HeldBackSaid() const {
    const std::vector<std::string> out = OutputFile();
    return out.size() > FactorLine && common::Trim(out[StatusLine]) == "50" &&
           std::stod(out[FactorLine]) == 0.0;
  }

  const std::chrono::steady_clock::time_point begin = env.clock.Monotonic();
  std::optional<ui::Clock::TimerId> timer;
  bool spoiling = false;
  ino_t appendedTo = 0;
  std::optional<double> firstNotTaken, told;
};

TEST_P(InputNotTakenTest, ThePlantAndTheHistoryAreToldBeforeTheStop) {
  plant->Set("MASTER", 1);
  plant->Set("PREDCTL", 0);
  StartWarmBoot();
  Run(60);
  ASSERT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "ON");
  const std::vector<std::string> before = OutputFile();
  ASSERT_GT(before.size(), FactorLine);
  ASSERT_EQ(common::Trim(before[StatusLine]), "0");
  const std::size_t recordsBefore = RecordsKept().size();

  StartSpoiling();
  Run(60);

  ASSERT_TRUE(firstNotTaken);
  ASSERT_TRUE(told) << textio::JoinLines(OutputFile()) << "\n"
                    << S().Diagnostics.AlarmMessage() << "\n"
                    << S().RunSettings.Mode(1) << " first not taken " << *firstNotTaken;
  EXPECT_LE(*told - *firstNotTaken, NotTakenShortLimit + NotTakenRunPeriod + 1);
  EXPECT_EQ(common::Trim(OutputFile()[RunLine]), "\"RUN\"");
  const auto records = RecordsKept();
  ASSERT_GT(records.size(), recordsBefore);
  EXPECT_THAT(std::vector(records.begin() + static_cast<long>(recordsBefore), records.end()),
              ::testing::Contains(std::pair<double, double>(online::PlantValuesNotTakenStatus, 0)));
  EXPECT_EQ(common::TrimRight(S().RunSettings.Mode(1)), "OFF");
  // The banner says the cause: the file and why it is not taken.
  EXPECT_THAT(S().Diagnostics.AlarmMessage(),
              ::testing::EndsWith(Input().string() + (GetParam() == NotTakenWriter::NeverQuiet
                                                          ? processlink::NeverQuietNote
                                                          : processlink::ExtraTextNote)));
  // What such a writer costs the plant: from the first look that did not take its file to the
  // output file that says so.
  RecordProperty("SecondsUntilThePlantIsTold", std::to_string(*told - *firstNotTaken));
}

INSTANTIATE_TEST_SUITE_P(Writers, InputNotTakenTest,
                         ::testing::Values(NotTakenWriter::NeverQuiet,
                                           NotTakenWriter::AppendsCopies),
                         [](const auto& info) {
                           return info.param == NotTakenWriter::NeverQuiet ? "NeverQuiet"
                                                                           : "AppendsCopies";
                         });

}  // namespace
}  // namespace torve::console::testing
