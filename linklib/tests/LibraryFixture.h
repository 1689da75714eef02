#pragma once
// A test of libtorvelnk.so as the online program loads it: a folder of the test is the current
// folder while it runs (the library works in the host's), with a VirtualClock host and scripted
// dialogs to attach.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "torve/ui/ScriptedDialogs.h"
#include "torve/ui/VirtualClock.h"

namespace torve::linklib {

class LibraryFixture : public ::testing::Test {
 protected:
  LibraryFixture() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.path());
  }
  ~LibraryFixture() override { std::filesystem::current_path(previous_); }

  // The texts of the diagnostic log's lines, each up to its first comma.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    std::ifstream in(folder / "lnktrace.log");
    for (std::string line; std::getline(in, line);) texts.push_back(line.substr(0, line.find(',')));
    return texts;
  }

  fs::testing::TempFolder folder;
  ui::VirtualClock clock;
  ui::ScriptedDialogs dialogs;

 private:
  std::filesystem::path previous_;
};

}  // namespace torve::linklib
