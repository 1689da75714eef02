#include "LinkFixture.h"

#include <chrono>

#include "torve/common/TagTable.h"
#include "torve/online/Messages.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/textio/Lines.h"

namespace torve::processlink::testing {
namespace {

ui::WallTime TestStart() {
  return ui::WallTime(std::chrono::sys_days(std::chrono::year{2026} / 3 / 5) +
                      std::chrono::hours(8));
}

}  // namespace

int RecordingLibrary::Initialize(const std::string& name, long readCount, long writeCount,
                                 int opcSwitch, const std::string& server1,
                                 const std::string& server2, const std::string& topic,
                                 const std::string& computer) {
  inits.push_back({name, readCount, writeCount, opcSwitch, server1, server2, topic, computer});
  // WriteValueList gets a bare pointer, so the length of its list has to be kept from here.
  this->writeCount = writeCount;
  indexes.clear();
  tags.clear();
  return 1;
}

int RecordingLibrary::AddTag(long index, const std::string& name, long length) {
  // A refused tag leaves no record: "FIC1" passes with length 4 and returns 0 with length 5.
  if (index > 2620 || static_cast<long>(name.size()) != length) return 0;
  indexes.push_back(index);
  tags.push_back(name);
  return 1;
}

int RecordingLibrary::ReadValueList(float* out) {
  // On a zero result the caller's buffer stays untouched; otherwise it must have room for all of
  // values.
  if (readResult == 0) return 0;
  std::copy(values.begin(), values.end(), out);
  return readResult;
}

int RecordingLibrary::WriteValue(const std::string& name, float value) {
  singleWrites.push_back({name, value});
  return 1;
}

int RecordingLibrary::WriteValueList(const float* list) {
  // The list is recorded even when listWriteResult reports a failure.
  listWrites.emplace_back(list, list + writeCount);
  return listWriteResult;
}

LinkFixture::LinkFixture() : env(TestStart()) {
  state.Hooks.LinkControl = &linkDecisions;
  {
    // OnlineDir must be set first, as the directory and the context below are found through it.
    auto values = state.StartUp();
    values.OnlineDir = temp / "online";
    state.TakeStartUp(values);
  }
  std::filesystem::create_directories(state.StartUp().OnlineDir / "LINK1");
  state.Display.Load(online::MakeContext(state.StartUp().OnlineDir, "LINK1", 1));
  state.Queue.SelectEntry(1);
  online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
    shown.ModelHorizon = 40;
    // These times run 2, 4 to 30, while FillConfig writes 2, 3 to 16. From point 2 on, a test can
    // thus tell a time read from the file from one left at the tuning's value: point 8 is 9 or 16.
    for (int p = 1; p <= 15; ++p) shown.Tuning.TrajectoryTime[p] = 2 * p;
  });
  link.Library = &library;
}

// Tags holds MVs, CVs, then DVs, while InputNames holds MVs and DVs only. With counts 2, 3, 1, DV1
// is Tags[6] but InputNames[3]. Entries beyond smaller new counts are not cleared.
void LinkFixture::SetVariables(int n, int c, int d) {
  online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
    common::TagTable& t = shown.Tags;
    t.NumMV = n;
    t.NumCV = c;
    t.NumDV = d;
    t.NumTags = n + c + d;
    for (int i = 1; i <= n; ++i)
      t.InputNames[i] = t.Tags[i].TagName = common::PadName("MV" + std::to_string(i));
    for (int j = 1; j <= c; ++j)
      t.OutputNames[j] = t.Tags[n + j].TagName = common::PadName("CV" + std::to_string(j));
    for (int k = 1; k <= d; ++k)
      t.InputNames[n + k] = t.Tags[n + c + k].TagName = common::PadName("DV" + std::to_string(k));
  });
}

void LinkFixture::FillConfig() {
  DcsTagConfig& c = link.Config;
  const common::TagTable& t = state.Displayed().Tags;
  c.DcsType = "PLANTNET";
  c.LinkServer1 = "SRV1";
  c.LinkServer2 = "SRV2";
  c.LinkTopic = "GROUP1.PC7";
  c.LinkProgram = "TORVELNK";
  c.InterfaceKind = "OPC";
  // The period lives in the state, so replacing link.Config does not reset it.
  state.LinkControl.SetPeriod(1, 25);
  c.MasterSwitchTag = "MASTER";
  c.WatchdogTag = "WD";
  c.PredControlTag = "PREDCTL";
  c.AbortCodeTag = "ABORT";
  c.ServiceFactorTag = "SF";
  c.StandbyTag = "STBY";
  c.ResetPredictionsTag = "RESETP";
  c.PredictionTimeTag = "PTIME";
  c.LabUpdateSwitchTag = "LABSW";
  for (int a = 1; a <= SuffixCount; ++a) c.AttributeSuffixes[a] = ".S" + std::to_string(a);
  c.GoodQualityCode = 192;
  c.AtwOption = 1;
  for (int k = 1; k <= CodeCount; ++k) {
    c.InitRequestCodes[k] = k == 1 ? 1 : -99;
    c.InitAckCodes[k] = k <= 2 ? 10 + k : -99;
  }
  c.HandshakeCode = 3;
  // Each tag names its row and column, as "TI2_20", so a shifted item shows up in a comparison.
  const auto tag = [](const std::string& var, int column) {
    return var + "_" + std::to_string(column);
  };
  for (int i = 1; i <= t.NumMV; ++i)
    for (int col = 1; col <= MvColumns; ++col)
      c.InputDcsTags[i][col] = tag("FIC" + std::to_string(i), col);
  for (int j = 1; j <= t.NumCV; ++j)
    for (int col = 1; col <= CvColumns; ++col)
      c.CvDcsTags[j][col] = tag("TI" + std::to_string(j), col);
  for (int k = 1; k <= t.NumDV; ++k)
    for (int col = 1; col <= DvColumns; ++col)
      c.InputDcsTags[t.NumMV + k][col] = tag("DI" + std::to_string(k), col);
  c.LoopHandshake = "YES ";
  c.MiscTagCount = 2;
  c.HistoryLength = 20160;
  // The blanks around FT100 let a byte-for-byte rewrite show whether they are kept.
  c.MiscTagList[1] = "FLOW1, FT100 ,W";
  c.MiscTagList[2] = "TEMP1,TT200,R";
  for (int p = 1; p <= PredictionPoints; ++p) c.PredictionTimes[p] = p + 1;
  c.VersionTags[1] = "VERPROG";
  c.VersionTags[2] = "VERIF";
  c.LinkAutoRestart = true;
  c.LabModelOption = true;
  c.WatchdogOption = "ALT ";
  for (int j = 1; j <= t.NumCV; ++j) {
    c.CvLabYearTag[j] = "LY" + std::to_string(j);
    c.CvLabDateTag[j] = "LD" + std::to_string(j);
    c.CvLabTimeTag[j] = "LT" + std::to_string(j);
  }
}

void LinkFixture::PutTvf(const std::vector<std::string>& lines) {
  temp.Put("online/LINK1/LINK1.tvf", textio::JoinLines(lines));
}

std::vector<std::string> LinkFixture::TvfLines() const {
  return textio::SplitLines(TvfBytes());
}

std::string LinkFixture::TvfBytes() const {
  return temp.Get("online/LINK1/LINK1.tvf");
}

std::vector<std::string> LinkFixture::TagFileLines() const {
  return textio::SplitLines(temp.Get("online/LINK1/LINK1.TAG"));
}

// Call this before the read that shows the box.
void LinkFixture::ExpectBox(const std::string& text, ui::Icon icon) {
  env.dialogs.ExpectMessage({online::OnlineTitle, text, icon, ui::Buttons::OK});
}

// Returns the reader's own result once every box is expected. A file with two boxes takes three
// reads: the first stops at box one, the second at box two, the third completes.
bool LinkFixture::ReadAnswering() {
  // The read is repeated with one more box expected each time it shows one it was not told of:
  // its boxes are the same at every read of the same file.
  std::vector<std::string> said;
  for (;;) {
    // The previous pass used up its expectations, so all are queued again.
    for (const std::string& text : said) env.dialogs.ExpectMessageText(text);
    // A read cut short by the exception may have filled part of the configuration.
    link.Config = DcsTagConfig();
    try {
      return ReadInterfaceFile(state, link);
    } catch (const ui::UnexpectedDialog&) {
      said.push_back(env.dialogs.Shown().back().text);
    }
  }
}

}  // namespace torve::processlink::testing
