// Link programs that still serve the controller when a new one is to start: one that an online
// program killed part-way never stopped, or one the watchdog lost. Only a process that runs the
// link program file of this controller's folder (itself, or as a script through its interpreter),
// with this controller's name as its one argument, in this folder, is ended: never another
// program, nor a copy serving another controller or folder.

#include <vector>

#include "LinkProgramFile.h"
#include "torve/common/Helpers.h"
#include "torve/console/linkcontrol/ProcessLinkControl.h"
#include "torve/forms/Services.h"

namespace torve::console::linkcontrol {
namespace {

constexpr float PollSeconds = 0.25f;
constexpr int PollsBeforeForce = 20;  // 5 s for a program to end when asked
constexpr int PollsAfterForce = 4;

}  // namespace

bool ProcessLinkControl::ServesController(const sys::ProcessEntry& process,
                                          const std::filesystem::path& file) const {
  const auto arguments = sys::ProgramFileArguments(process, file);
  return arguments && *arguments == std::vector<std::string>{Name()} &&
         sys::SamePlace(process.folder, ControllerFolder());
}

void ProcessLinkControl::EndLeftLinkPrograms(const std::filesystem::path& file) {
  const auto left = [&] {
    std::vector<sys::ProcessEntry> serving;
    for (const sys::ProcessEntry& process : processes_.List().processes) {
      if (ServesController(process, file)) serving.push_back(process);
    }
    return serving;
  };
  std::vector<sys::ProcessEntry> serving = left();
  for (int poll = 0; !serving.empty() && poll <= PollsBeforeForce + PollsAfterForce; ++poll) {
    if (poll == 0 || poll == PollsBeforeForce) {
      for (const sys::ProcessEntry& process : serving) {
        (void)processes_.End(process, poll == PollsBeforeForce);
      }
    }
    common::WaitSeconds(forms::Env().Clock(), PollSeconds);
    serving = left();
  }
}

}  // namespace torve::console::linkcontrol
