/*
 * Builds the in-memory state and the on-disk files that controller tests start from. The
 * constructor makes the controller's folder, fills the queue, builds the context and loads a
 * default tag table, which a test can replace through SetTags. Result files appear only when a
 * test asks for them, and writing and reading back go through the same folder under temp.
 */
#include "ControllerFixture.h"

#include <sys/stat.h>

#include "TestFiles.h"
#include "torve/common/Text.h"
#include "torve/textio/Lines.h"

namespace torve::online::testing {

common::Tag MakeTag(const std::string& name, common::TagRole role, const std::string& units) {
  common::Tag tag;
  tag.TagName = common::PadName(name);
  tag.TagDesc = common::FixedWidth(name + " description", common::TagDescWidth);
  tag.TagUnits = units;
  // Only the flags of the given role are set; the others keep the defaults of a new Tag.
  switch (role) {
    case common::TagRole::MV:
      tag.TagSpFlag = tag.TagSafetyFlag = 'X';
      break;
    case common::TagRole::CV:
      tag.TagQualityFlag = 'X';
      break;
    case common::TagRole::DV:
      tag.TagDvFlag = 'X';
      break;
  }
  return tag;
}

ControllerFixture::ControllerFixture() {
  std::filesystem::create_directories(state.StartUp().OnlineDir / "PU01");
  // The queue gets its entry before entry 1 is selected.
  state.Queue.HoldEntries("PU01", {{.QueueName = "PU01    "}});
  state.Queue.SelectEntry(1);
  context = MakeContext(state.StartUp().OnlineDir, "PU01", 1);
  SetTags(2, 2, 1);
}

void ControllerFixture::SetTags(int mvs, int cvs, int dvs) {
  common::TagTable& tags = context.Tags;
  tags = common::TagTable();
  // One row counter runs through all three loops, so rows start at 1 and have no gaps. With 2, 2
  // and 1, DV1 lands in row 5.
  int row = 0;
  for (int m = 1; m <= mvs; ++m) {
    tags.Tags[++row] = MakeTag("MV" + std::to_string(m), common::TagRole::MV, "kg/h");
    if (m <= common::MaxInputs) tags.InputNames[m] = tags.Tags[row].TagName;
  }
  for (int c = 1; c <= cvs; ++c) {
    tags.Tags[++row] = MakeTag("CV" + std::to_string(c), common::TagRole::CV, "degC");
    if (c <= common::MaxCV) tags.OutputNames[c] = tags.Tags[row].TagName;
  }
  for (int d = 1; d <= dvs; ++d) {
    tags.Tags[++row] = MakeTag("DV" + std::to_string(d), common::TagRole::DV, "bar");
    // DVs follow the MVs in InputNames, so with two MVs DV1 is input 3.
    if (mvs + d <= common::MaxInputs) tags.InputNames[mvs + d] = tags.Tags[row].TagName;
  }
  tags.NumTags = row;
  tags.NumMV = mvs;
  tags.NumCV = cvs;
  tags.NumDV = dvs;
}

void ControllerFixture::PutFile(const std::string& extension,
                                const std::vector<std::string>& lines) {
  temp.Put(std::filesystem::path("online/PU01") / ("PU01" + extension), textio::JoinLines(lines));
}

void ControllerFixture::WhileUnreadable(const std::string& extension,
                                        const std::function<void()>& read) {
  const std::string path = context.PathOf(extension).string();
  fs::testing::PermissionChecks checks;
  // The file must already exist: if chmod fails, the helper returns here and `read` never runs.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  read();
  ::chmod(path.c_str(), 0644);
}

void ControllerFixture::PutRunResults() {
  // Puts the same name, date and time lines ahead of each body.
  const auto stamped = [](std::vector<std::string> body) {
    body.insert(body.begin(), {"\"PU01    \"", "\"2026/ 3/ 5\"", "\" 8: 0: 0\""});
    return body;
  };
  PutFile(".tv8", stamped({"  NORMAL COMPLETION"}));
  PutFile(".tv9", stamped({"10 2", "1 2", "3 4", "5 6", "7 8", "mv1 block", "mv2 block",
                           "10 -10 11 -11", "20 -20 21 -21 0.5", "SIMULATION RESULTS:", "4",
                           "31 32 33 34", "35 36 37 38", "41 42 43 44", "45 46 47 48"}));
  PutFile(".tvo", stamped({"50.5 0.5 51", "60.5 -0.5 61", "0.1 100 99.9", "0.2 200 199.8"}));
}

std::vector<std::string> ControllerFixture::FileLines(const std::string& extension) const {
  return textio::SplitLines(temp.Get(std::filesystem::path("online/PU01") / ("PU01" + extension)));
}

std::string ControllerFixture::N16(const std::string& name) {
  return common::PadName(name);
}

}  // namespace torve::online::testing
