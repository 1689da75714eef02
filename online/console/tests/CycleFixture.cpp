/*
 * Carries out the recording doubles that the cycle passes run against, and the steps that set a
 * controller up for them. The doubles note what is asked of them and then run the test's hooks, so
 * a test can move the clock, change the state or throw in the middle of a pass. PutRunnable comes
 * first, then Queue, then Display, because Display takes the index of the current queue entry and
 * reads the files already written.
 */
#include "CycleFixture.h"

#include "torve/common/Text.h"
#include "torve/forms/Services.h"
#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/OnlineQueue.h"
#include "torve/online/TagModelFiles.h"

namespace torve::console::testing {

RecordingHost::RecordingHost() {
  // NONE in entry 1 marks the record free. The time text lets a test recognise this entry after
  // later ones have pushed it down.
  log[1] = {"NONE", "load time"};
}

void RecordingHost::Arm(CycleTimer timer, int ms) {
  interval[Index(timer)] = ms;
  enabled[Index(timer)] = true;
  (timer == CycleTimer::Display ? armedDisplay : armedControl).push_back(ms);
}

void RecordingHost::Check_Link() {
  ++checkLinks;
  if (onCheckLink) onCheckLink();
}

void RecordingHost::PreScriptStep() {
  ++preScriptSteps;
  if (onPreScript) onPreScript();
}

common::CallOutcome RecordingSolver::Call(const std::filesystem::path& folder,
                                          const common::ComputationCall& call, float* mvBlock,
                                          float* cvBlock, std::int32_t& given) {
  // Noted before the wait, so `at` is the moment the call began, and a hook that throws still
  // leaves its call on record.
  calls.push_back({folder, call, elapsed ? elapsed() : 0.0});
  forms::Env().Clock().Wait(duration);
  if (onCall) onCall();
  // With another outcome the blocks and the status stay untouched.
  if (outcome != common::CallOutcome::Ran) return outcome;
  // The first value of each block's second row, which a repack moves to element (1, 2).
  mvBlock[common::MaxMV] = 5.0f;
  cvBlock[common::MaxCV] = 6.0f;
  given = status;
  return outcome;
}

CycleFixture::CycleFixture() {
  solver.elapsed = [this] { return Elapsed(); };
  // The passes run on the fixture's own state, not on program.state, so the process link is hooked
  // here.
  state.Hooks.Link = &plant;
}

void CycleFixture::PutRunnable(const std::string& name) {
  PutController(name);
  // Every MV free to move: the program runs nothing on tuning that leaves no MV a move.
  for (int i = 1; i <= context.Tags.NumMV; ++i) context.Tuning.Mv[i].MvMoveSize = 1.0f;
  online::WriteTuningFile(state, context);
  online::WriteProcessDataFile(state, context);
}

void CycleFixture::Queue(const std::string& current, const std::vector<std::string>& entries) {
  std::vector<std::string> lines = {"0", "\"" + current + "\""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  PutQueue(lines);
  state.Queue.ChooseCurrent(common::FixedWidth(current, 8));
  online::FindOnlineController(state);
}

void CycleFixture::Display(const std::string& name) {
  state.Display.Load(online::MakeContext(state.StartUp().OnlineDir, name, state.Queue.Index()));
  online::ReadDisplayedTags(state);
  online::ReadDisplayedTuning(state);
  online::ReadDisplayedProcessData(state);
}

std::filesystem::path CycleFixture::FileOf(const std::string& name,
                                           const std::string& extension) const {
  return state.StartUp().OnlineDir / name / (name + extension);
}

}  // namespace torve::console::testing
