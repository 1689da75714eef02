#pragma once
// The online program reading controller TEST from an online folder of its own, as it reads a
// queued controller: the tests put a file there and read it as a file the program has not read
// before, the messages of the read kept, its clock virtual.

#include <filesystem>
#include <string>
#include <vector>

#include "TagFileMutants.h"
#include "TestFiles.h"
#include "torve/forms/Services.h"
#include "torve/forms/testing/Harness.h"
#include "torve/online/ControllerContext.h"
#include "torve/online/OnlineState.h"

namespace torve::library::testing {

class OnlineReading {
 public:
  using Reader = void (*)(online::OnlineState&, online::ControllerContext&);
  // The online program's reading of a controller file "<ext>" (tv1..tv4).
  static Reader ReaderOf(const std::string& ext);

  // An online folder whose controller TEST holds copies of the fixture files; the context's tag
  // table is empty.
  OnlineReading();

  // Writes `bytes` as TEST's file "test.<ext>".
  void Put(const std::string& ext, const std::string& bytes);
  // Runs `read` on a file not read before (the gates and refusal marks cleared) and returns the
  // messages it showed, each answered OK or Cancel.
  std::vector<ui::Message> Read(Reader read);

  online::OnlineState state;
  online::ControllerContext context;

 private:
  fs::testing::TempFolder temp_;
  forms::testing::TestEnvironment env_;
  common::testing::AnsweringDialogs dialogs_{false};
  forms::ScopedServices services_;
};

}  // namespace torve::library::testing
