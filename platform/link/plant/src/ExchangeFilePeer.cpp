/*
 * Plays the plant's side of a file exchange with a controller. One round advances the simulated
 * plant to the clock, takes the tag names from the .TAG file, applies the values of the .out file
 * to the plant and then writes the plant's values to the .in file, either on a direct call of
 * Exchange or on the timer that Start sets. Because the plant advances first, a setpoint taken in
 * one round shows in its MV at once but moves the CVs from the next round on.
 */
#include "torve/link/plant/ExchangeFilePeer.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "torve/common/Text.h"
#include "torve/fs/Files.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/Lines.h"
#include "torve/textio/ListLine.h"

namespace torve::link::plant {

namespace {

// Tag list lines: the counts on line 4, the tags from line 7.
constexpr std::size_t CountsLine = 3;
constexpr std::size_t FirstTagLine = 6;
// Output file lines: the run switch on line 4, write slot k on line 5 + k.
constexpr std::size_t RunLine = 3;
constexpr std::size_t FirstSlotLine = 5;

// The first item of `line`, quotes removed.
std::string FirstItem(const std::string& line) {
  textio::ListReader reader({line});
  return reader.NextItem().value_or("");
}

// The lines of `path`, or nothing when there is no such file.
std::optional<std::vector<std::string>> LinesOf(const std::filesystem::path& path) {
  auto bytes = fs::ReadFile(path);
  if (!bytes) {
    // A missing file is an ordinary state left to the caller; any other read error throws, so it
    // is not taken for an absent file.
    if (bytes.error().kind == fs::ErrorKind::NotFound) return std::nullopt;
    throw std::runtime_error(bytes.error().Describe());
  }
  return textio::SplitLines(bytes.value());
}

}  // namespace

ExchangeFilePeer::ExchangeFilePeer(std::filesystem::path folder, std::string name,
                                   PlantSimulator& plant, ui::Clock& clock)
    : folder_(std::move(folder)), name_(common::TrimRight(name)), plant_(plant), clock_(clock) {}

// The timer's callback holds `this`, so the timer has to stop before the object goes.
ExchangeFilePeer::~ExchangeFilePeer() {
  Stop();
}

void ExchangeFilePeer::Start(ui::Milliseconds period) {
  Stop();
  timer_ = clock_.StartTimer(period, [this] { Exchange(); });
  timerRunning_ = true;
}

void ExchangeFilePeer::Stop() {
  if (timerRunning_) clock_.StopTimer(timer_);
  timerRunning_ = false;
}

std::filesystem::path ExchangeFilePeer::FilePath(const std::string& extension) const {
  return folder_ / (name_ + extension);
}

ExchangeFilePeer::TagList ExchangeFilePeer::ReadTagList(
    const std::vector<std::string>& lines) const {
  if (lines.size() <= CountsLine) throw std::runtime_error("no counts line in " + name_ + ".TAG");
  textio::ListReader counts({lines[CountsLine]});
  const auto readCount = counts.NextInt16();
  if (!readCount || *readCount < 0) {
    throw std::runtime_error("bad counts line in " + name_ + ".TAG: " + lines[CountsLine]);
  }
  TagList tags;
  for (std::size_t line = FirstTagLine; line < lines.size(); ++line) {
    // With the counts `5,3` the lines at indexes 6 to 10 are read tags and those from 11 on are
    // write tags; the second count plays no part.
    auto& part =
        line - FirstTagLine < static_cast<std::size_t>(*readCount) ? tags.read : tags.write;
    // An empty line stays in as an empty tag, because write tag k and slot k are matched by
    // position.
    part.push_back(common::Trim(FirstItem(lines[line])));
  }
  return tags;
}

void ExchangeFilePeer::TakeOutputs(const std::vector<std::string>& writeTags) {
  const auto lines = LinesOf(FilePath(".out"));
  // Without an output file running_ keeps its last value; a file without RUN on its run line
  // clears it and has its slots ignored.
  if (!lines) return;
  running_ = lines->size() > RunLine && common::Trim(FirstItem((*lines)[RunLine])) == "RUN";
  if (!running_) return;
  for (std::size_t k = 0; k < writeTags.size() && FirstSlotLine + k < lines->size(); ++k) {
    const std::string slot = common::Trim((*lines)[FirstSlotLine + k]);
    // X or an unnamed tag leaves the plant's value as it stands, as does a slot that holds no
    // number.
    if (slot == "X" || writeTags[k].empty()) continue;
    textio::ListReader reader({slot});
    if (const auto value = reader.NextDouble()) plant_.Write(writeTags[k], *value);
  }
}

void ExchangeFilePeer::WriteInputFile(const std::vector<std::string>& readTags) {
  const auto now = clock_.Now();
  const auto fields = textio::LocalFields(now);
  std::vector<std::string> lines{name_, '"' + textio::FormatDate(fields) + '"',
                                 '"' + textio::FormatTime(fields) + '"'};
  for (const std::string& tag : readTags) {
    char value[64];
    std::snprintf(value, sizeof value, "%8.4f", plant_.Read(tag));
    lines.emplace_back(value);
  }
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";

  const auto input = FilePath(".in");
  const auto previous = FilePath(".in0");
  std::error_code error;
  std::filesystem::remove(previous, error);
  if (std::filesystem::exists(input)) {
    std::filesystem::rename(input, previous, error);
    if (error) throw std::runtime_error("cannot rename " + input.string() + ": " + error.message());
  }
  if (const auto written = fs::ReplaceFile(input, bytes); !written) {
    throw std::runtime_error(written.error().Describe());
  }
  // The file date comes from the same `now` as the date and time lines, so they agree under a
  // virtual clock too.
  std::filesystem::last_write_time(input, std::chrono::file_clock::from_sys(now), error);
  if (error) throw std::runtime_error("cannot date " + input.string() + ": " + error.message());
}

void ExchangeFilePeer::Exchange() {
  plant_.Advance();
  const auto tagLines = LinesOf(FilePath(".TAG"));
  if (!tagLines) return;
  const TagList tags = ReadTagList(*tagLines);
  TakeOutputs(tags.write);
  WriteInputFile(tags.read);
}

}  // namespace torve::link::plant
