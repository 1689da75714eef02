#pragma once
// A link program in-process: it serves a PlantSimulator to the online program through the
// exchange files of one controller's folder. Every link period it reads the tag list <NAME>.TAG
// (the read tags, then the write tags, in link order) and the output file <NAME>.out, writes the
// values of a "RUN" output file into the plant by write slot (slots of "X" are skipped), and
// writes the input file <NAME>.in with the plant's values of the read tags, after keeping the
// previous one as <NAME>.in0. The input file is dated by the clock, its modification time too.

#include <filesystem>
#include <string>
#include <vector>

#include "torve/link/plant/PlantSimulator.h"
#include "torve/ui/Clock.h"

namespace torve::link::plant {

class ExchangeFilePeer {
 public:
  // Serves `plant` in `folder` for the controller `name` (trailing blanks dropped).
  ExchangeFilePeer(std::filesystem::path folder, std::string name, PlantSimulator& plant,
                   ui::Clock& clock);
  ~ExchangeFilePeer();
  ExchangeFilePeer(const ExchangeFilePeer&) = delete;
  ExchangeFilePeer& operator=(const ExchangeFilePeer&) = delete;

  // Runs Exchange every `period` on the clock until Stop or destruction.
  void Start(ui::Milliseconds period);
  void Stop();

  // One link period: the plant brought up to the clock, the output file taken in, the input file
  // written. Without a tag list nothing is written. Throws std::runtime_error when a file cannot
  // be read, renamed or written, or the tag list's counts line does not convert.
  void Exchange();

  // True when the last output file read said "RUN".
  bool Running() const { return running_; }

 private:
  struct TagList {
    std::vector<std::string> read;
    std::vector<std::string> write;
  };
  std::filesystem::path FilePath(const std::string& extension) const;
  TagList ReadTagList(const std::vector<std::string>& lines) const;
  void TakeOutputs(const std::vector<std::string>& writeTags);
  void WriteInputFile(const std::vector<std::string>& readTags);

  std::filesystem::path folder_;
  std::string name_;
  PlantSimulator& plant_;
  ui::Clock& clock_;
  ui::Clock::TimerId timer_ = 0;
  bool timerRunning_ = false;
  bool running_ = false;
};

}  // namespace torve::link::plant
