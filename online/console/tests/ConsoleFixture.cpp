/*
 * Builds controller files in the online folder and starts the program on them with a main window.
 * PutController leaves its tags and model in the fixture's context and RewriteTagLines works on
 * that same context, so a controller must be put first. Start comes last, once the files it is to
 * run on exist.
 */
#include "ConsoleFixture.h"

#include "torve/online/TagModelFiles.h"

namespace torve::console::testing {

ConsoleFixture::ConsoleFixture() {
  hooks.Link = &link;
  program.state.Hooks.LinkControl = &programDecisions;
}

void ConsoleFixture::PutController(const std::string& name, int mvs, int cvs, int dataInterval,
                                   int horizon, int dvs) {
  std::filesystem::create_directories(state.StartUp().OnlineDir / name);
  context = online::MakeContext(state.StartUp().OnlineDir, name, 1);
  SetTags(mvs, cvs, dvs);
  context.Model.DataInterval = dataInterval;
  context.Model.ModelHorizon = horizon;
  int result = 0;
  online::WriteTagFile(state, context, result);
  ASSERT_EQ(result, 0);
  online::WriteModelFile(state, context);
}

void ConsoleFixture::RewriteTagLines(const std::vector<std::string>& lines,
                                     const std::function<void(common::Tag&)>& edit) {
  common::TagTable& tags = context.Tags;
  // The lookups need this copy because the loop overwrites the live table: with lines {B, A}, row
  // 1 already holds B when A is looked up.
  const common::TagTable inRoleOrder = tags;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    tags.Tags[k + 1] = common::TagNamed(inRoleOrder, N16(lines[k]));
    edit(tags.Tags[k + 1]);
  }
  // Each CV's disturbance line under its own name.
  for (int j = 1; j <= tags.NumCV; ++j) tags.MvAsDv[j][0] = tags.OutputNames[j];
  int result = 0;
  online::WriteTagFile(state, context, result);
  ASSERT_EQ(result, 0);
}

void ConsoleFixture::Start(const std::string& current, const std::vector<std::string>& entries,
                           const std::string& warmBoot) {
  std::vector<std::string> lines = {"0", "\"" + current + "\""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  PutQueue(lines);
  InstallMainWindow(program, window, hooks);
  online::Main(program, {"a!b!c!d!" + state.StartUp().OfflineDir.string() + "!f!g!h!i!" + warmBoot},
               state.StartUp().OnlineDir);
  ASSERT_TRUE(window);
}

std::string ConsoleFixture::QueueFlags(int entry) const {
  // Two header lines come before the entries, so entry 1 is element 2. Cutting after the first
  // comma turns "PU01",1,0,0,20 into 1,0,0,20.
  const std::string line = QueueLines().at(static_cast<std::size_t>(entry) + 1);
  return line.substr(line.find(',') + 1);
}

}  // namespace torve::console::testing
