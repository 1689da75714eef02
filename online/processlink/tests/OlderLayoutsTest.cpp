#include <functional>
#include <numeric>
#include <optional>
#include <set>

#include "InterfaceFileMutants.h"
#include "LinkFixture.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink::testing {
namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// A tag line: the padded name and tags <stem>_1..<stem>_count.
std::string TagLine(const std::string& name, const std::string& stem, int count) {
  std::string line = Quoted(common::PadName(name));
  for (int c = 1; c <= count; ++c) line += "," + Quoted(stem + "_" + std::to_string(c));
  return line;
}

// What the properties over damaged copies need of a layout's test: how to put a file and read it
// into a fresh configuration, and the boxes every read of the layout shows (none of them refuses
// anything).
struct MutantReads {
  std::function<void(const std::vector<std::string>&)> put;
  std::function<const DcsTagConfig&()> read;
  ui::ScriptedDialogs& dialogs;
  std::vector<std::string> notices;
  std::set<std::string> mayLack;        // fields whose record may end before their item
  const DcsTagConfig* taken = nullptr;  // what the last read took, when it ran to its end

  // Puts and reads the file; the first box shown that is no notice, nothing when none is.
  std::optional<std::string> Refusal(const std::vector<std::string>& lines) {
    dialogs = ui::ScriptedDialogs();
    for (const std::string& notice : notices) dialogs.ExpectMessageText(notice);
    put(lines);
    taken = nullptr;
    try {
      taken = &read();
    } catch (const ui::UnexpectedDialog&) {
    }
    const auto shown = dialogs.Shown();
    dialogs = ui::ScriptedDialogs();
    for (const ui::Message& box : shown) {
      if (std::find(notices.begin(), notices.end(), box.text) == notices.end()) return box.text;
    }
    return std::nullopt;
  }
};

// Over every edit of every line `edited` (0-based) of the sound file `sound`, markers and options
// aside: the reader either refuses, its first refusal naming the edited line or the last line it
// became, or takes the file as it stands: every field whose value stands at one place of the sound
// file holds the item at that place of the mutant, and the mutant holds no item more than the
// sound file there (mutants::Departures).
void ExpectEveryEditRefusedByItsLineOrTakenAsItStands(MutantReads& reads,
                                                      const std::vector<std::string>& sound,
                                                      const std::vector<std::size_t>& edited) {
  ASSERT_EQ(reads.Refusal(sound), std::nullopt);
  ASSERT_NE(reads.taken, nullptr);
  const auto places = mutants::FieldPlaces(*reads.taken, sound);
  // The oracle finds the places of the rows' tags and of the tail's texts and numbers.
  for (const char* field : {"InputDcsTags[1][4]", "CvDcsTags[2][5]", "PredictionTimeTag",
                            "ResetPredictionsTag", "HistoryLength"})
    ASSERT_EQ(places.count(field), 1u) << field;
  int refused = 0, taken = 0;
  for (const std::size_t at : edited) {
    if (mutants::IsMarkerOrOption(sound[at])) continue;
    for (const mutants::Edit edit : mutants::AllEdits) {
      const auto becomes = mutants::Edited(sound[at], edit);
      if (!becomes) continue;
      const auto lines = mutants::Replaced(sound, at, *becomes);
      const std::string label = mutants::Label(at, edit, lines);
      if (const auto refusal = reads.Refusal(lines)) {
        ++refused;
        const auto names = [&](std::size_t line) {
          return refusal->rfind(InterfaceLinePrefix + std::to_string(line) + ":", 0) == 0;
        };
        EXPECT_TRUE(names(at + 1) || names(at + becomes->size()))
            << label << "\n  said: " << *refusal;
        continue;
      }
      ++taken;
      ASSERT_NE(reads.taken, nullptr) << label;
      const auto departures = mutants::Departures(*reads.taken, places, reads.mayLack, sound, lines,
                                                  at, becomes->size());
      for (const std::string& departure : departures) ADD_FAILURE() << label << "\n  " << departure;
    }
  }
  // Both outcomes occur: the edits are not all of one kind.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

class OlderLayoutsTest : public LinkFixture {
 protected:
  OlderLayoutsTest() {
    SetVariables(2, 3, 1);
    FillConfig();
    link.WriteInterfaceOnly = true;
    EXPECT_TRUE(WriteInterfaceFile(state, link));
    current = TvfLines();
  }
  // A file of the 5.3 family: the current header and tail around the given attribute section
  // and tag lines of mvTags and cvTags tags.
  std::vector<std::string> Older(const std::string& version,
                                 const std::vector<std::string>& attributeLines, int mvTags,
                                 int cvTags) {
    std::vector<std::string> lines(current.begin(), current.begin() + 17);
    lines[0] = Quoted(version);
    lines.insert(lines.end(), attributeLines.begin(), attributeLines.end());
    lines.push_back(TagLine("MV1", "FIC1", mvTags));
    lines.push_back(TagLine("MV2", "FIC2", mvTags));
    for (int j = 1; j <= 3; ++j)
      lines.push_back(TagLine("CV" + std::to_string(j), "TI" + std::to_string(j), cvTags));
    lines.push_back(TagLine("DV1", "DI1", 6));
    const auto tail = std::find(current.begin(), current.end(), "\"END TORVE-DCS TAGS\"");
    lines.insert(lines.end(), tail, current.end());
    return lines;
  }
  std::vector<std::string> current;
};

std::vector<std::string> LineForm(int count) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k)
    lines.push_back("\".S" + std::to_string(k) + "\",\"" + (k == 10 ? "77" : "X") + "\"");
  lines.push_back("\"END TORVE-DCS ATTR\"");
  return lines;
}

TEST_F(OlderLayoutsTest, Version563IsReadSilentlyWithoutTheWatchdogLineOrMiscCompletion) {
  auto lines = current;
  lines[0] = "\"VERSION 5.6.3 \"";
  std::replace(lines.begin(), lines.end(), std::string("\"TEMP1,TT200,R\""),
               std::string("\"TEMP1,TT200\""));
  PutTvf(lines);
  ReadInterfaceFile(state, link);
  EXPECT_EQ(link.Config.WatchdogOption, "ONE ");
  EXPECT_EQ(link.Config.MiscTagList[2], "TEMP1,TT200");
  EXPECT_EQ(link.Config.CvDcsTags[1][21], "TI1_21");
  EXPECT_EQ(link.Config.AttributeSuffixes[32], ".S32");
  EXPECT_TRUE(link.Config.LabModelOption);
}

struct LayoutCase {
  const char* label;
  const char* version;
  int attributeLines;  // 0: list form
  int mvTags, cvTags;
  bool boxA;
  bool mvCopy18;   // MV column 18 copied from 14
  bool cvMovedUp;  // 18 CV tags moved to columns 18..20
};

class LayoutTest : public OlderLayoutsTest, public ::testing::WithParamInterface<LayoutCase> {};

// The attribute section of the layout: its lines, or 28 bare suffixes in list form.
std::vector<std::string> AttributeSection(const LayoutCase& c) {
  if (c.attributeLines != 0) return LineForm(c.attributeLines);
  std::vector<std::string> attributes;
  for (int k = 1; k <= 28; ++k) attributes.push_back("\".L" + std::to_string(k) + "\"");
  return attributes;
}

TEST_P(LayoutTest, FillsTheCurrentTables) {
  const LayoutCase& c = GetParam();
  PutTvf(Older(c.version, AttributeSection(c), c.mvTags, c.cvTags));
  if (c.boxA) ExpectBox(OlderThan536Text, ui::Icon::Information);
  link.Config = DcsTagConfig();
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& cfg = link.Config;
  EXPECT_EQ(cfg.WatchdogOption, "ONE ");
  EXPECT_EQ(cfg.AttributeSuffixes[32], "");
  EXPECT_EQ(cfg.InputDcsTags[1][17], "FIC1_17");
  EXPECT_EQ(cfg.InputDcsTags[1][18], c.mvCopy18 ? "FIC1_14" : (c.mvTags == 18 ? "FIC1_18" : ""));
  if (c.cvMovedUp) {
    EXPECT_EQ(cfg.CvDcsTags[2][18], "TI2_16");
    EXPECT_EQ(cfg.CvDcsTags[2][19], "TI2_17");
    EXPECT_EQ(cfg.CvDcsTags[2][20], "TI2_18");
    EXPECT_EQ(cfg.CvDcsTags[2][16], "");
    EXPECT_EQ(cfg.CvDcsTags[2][17], "");
  } else {
    EXPECT_EQ(cfg.CvDcsTags[2][20], "TI2_20");
  }
  EXPECT_EQ(cfg.CvDcsTags[2][21], "");
  EXPECT_EQ(cfg.InputDcsTags[3][6], "DI1_6");
  EXPECT_EQ(cfg.ResetPredictionsTag, "RESETP");
  EXPECT_EQ(cfg.MiscTagList[1], "FLOW1, FT100 ,W");
  ASSERT_EQ(cfg.LinkTagNames.size(), 1u + 36 + 63 + 6);
  EXPECT_EQ(cfg.LinkTagNames[36 + 21], "");  // CV 1's Reset Pred
  if (c.attributeLines == 0) {
    EXPECT_EQ(cfg.AttributeSuffixes[17], ".L17");
    EXPECT_EQ(cfg.AttributeSuffixes[18], "");
    EXPECT_EQ(cfg.AttributeSuffixes[19], "");
    EXPECT_EQ(cfg.AttributeSuffixes[20], ".L18");
    EXPECT_EQ(cfg.AttributeSuffixes[30], ".L28");
    EXPECT_EQ(cfg.AttributeSuffixes[31], ".L23");
    EXPECT_EQ(cfg.GoodQualityCode, 0);
  } else {
    EXPECT_EQ(cfg.AttributeSuffixes[c.attributeLines >= 31 ? 31 : 30],
              c.attributeLines >= 31 ? ".S31" : ".S30");
    EXPECT_EQ(cfg.GoodQualityCode, 77);
  }
}

// The layouts of the 5.3 family: each version, the attribute section of 30, 31 or 32 lines and in
// list form, 17- and 18-tag MV rows, 18- and 20-tag CV rows.
const auto Layouts =
    ::testing::Values(LayoutCase{"V536_31", "VERSION 5.3.6 ", 31, 18, 20, false, false, false},
                      LayoutCase{"V530_31", "VERSION 5.3.0 ", 31, 18, 20, true, false, false},
                      LayoutCase{"V50_31", "VERSION 5.0   ", 31, 18, 20, true, false, false},
                      LayoutCase{"ListForm", "VERSION 5.3.0", 0, 17, 18, true, true, true},
                      LayoutCase{"Lines30", "VERSION 5.3.6", 30, 17, 18, false, true, true},
                      LayoutCase{"Lines32", "VERSION 5.3.6", 32, 17, 18, false, false, true});

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, Layouts,
                         [](const auto& info) { return std::string(info.param.label); });

class LayoutMutantTest : public OlderLayoutsTest,
                         public ::testing::WithParamInterface<LayoutCase> {};

// A damaged copy of a file of the 5.3 family is refused where it is damaged or read as it stands:
// an attribute line, a tag row or a line of the tail that lost or gained an item never shifts the
// items after it, and the form of the attribute section does not hang on its first line.
TEST_P(LayoutMutantTest, EveryEditIsEitherRefusedByItsLineOrTakenAsItStands) {
  const LayoutCase& c = GetParam();
  MutantReads reads{[this](const auto& lines) { PutTvf(lines); },
                    [this]() -> const DcsTagConfig& {
                      link.Config = DcsTagConfig();
                      ReadInterfaceFile(state, link);
                      return link.Config;
                    },
                    env.dialogs,
                    {},
                    {"LinkServer2"}};  // the line of the servers may hold the first alone
  if (c.boxA) reads.notices.push_back(OlderThan536Text);
  const auto sound = Older(c.version, AttributeSection(c), c.mvTags, c.cvTags);
  // Every line after the version line: each is read as a record of its own.
  std::vector<std::size_t> edited(sound.size() - 1);
  std::iota(edited.begin(), edited.end(), 1);
  ExpectEveryEditRefusedByItsLineOrTakenAsItStands(reads, sound, edited);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutMutantTest, Layouts,
                         [](const auto& info) { return std::string(info.param.label); });

class OldestLayoutTest : public LinkFixture {
 protected:
  OldestLayoutTest() { SetVariables(2, 3, 1); }
  // An oldest-layout file with the given counts and rows.
  static std::vector<std::string> Oldest(int m, int d, int c) {
    std::vector<std::string> lines{
        "\"LINK1   \",\"2026/01/02\",\"10:11:12\",\"PLANTNET\",\"SRV\",\"GROUP1\",\"MYLINK\"",
        std::to_string(m) + "," + std::to_string(d) + "," + std::to_string(c),
        "\"MASTER \",\"WD\",\"PC\",\"AB\",\"SF\",\"SB\""};
    std::string suffixes;
    for (int s = 1; s <= 18; ++s)
      suffixes += (s > 1 ? "," : "") + Quoted(s == 3   ? ".PV"
                                              : s == 4 ? ".SP"
                                                       : ".O" + std::to_string(s));
    lines.push_back(suffixes);
    for (int i = 1; i <= m; ++i) {
      std::string row;
      for (int col = 1; col <= 13; ++col)
        row += (col > 1 ? "," : "") +
               Quoted(i == 1 && col == 3 ? "FC100"
                                         : "M" + std::to_string(i) + "_" + std::to_string(col));
      lines.push_back(row);
    }
    for (int j = 1; j <= c; ++j) {
      std::string row;
      for (int col = 1; col <= 11; ++col)
        row += (col > 1 ? "," : "") + Quoted("C" + std::to_string(j) + "_" + std::to_string(col));
      lines.push_back(row);
    }
    for (int k = 1; k <= d; ++k)
      lines.push_back("\"D" + std::to_string(k) + "_1\",\"D1_2\",\"D1_3\",\"D1_4\"");
    lines.push_back("\"PTIME\"");
    for (int p = 1; p <= 15; ++p) lines.push_back(Quoted(".P" + std::to_string(p)));
    for (const char* line : {"\"YES \"", "\"RESETP\"", "\"MISC MDB TAGS\"", "1,30000",
                             "\"FLOW1,FT100\"", "\"END MDB TAGS\"", "\"TRAJ PRED TIMES\""})
      lines.push_back(line);
    for (int p = 1; p <= 15; ++p) lines.push_back(p == 1 ? "0" : std::to_string(p + 20));
    lines.push_back("\"END PRED TIMES\"");
    return lines;
  }
  void ExpectUpgradeBoxes() {
    ExpectBox(OlderThan536Text, ui::Icon::Information);
    ExpectBox(UpgradedText, ui::Icon::Exclamation);
  }
};

TEST_F(OldestLayoutTest, IsConvertedToTheCurrentShape) {
  PutTvf(Oldest(2, 1, 3));
  link.Config.LinkServer2 = "OLD";
  state.LinkControl.SetPeriod(1, 30);
  ExpectUpgradeBoxes();
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  const auto& mv = c.InputDcsTags[1];
  EXPECT_EQ(mv[5], "FC100");
  EXPECT_EQ(mv[17], "FC100");
  EXPECT_EQ(mv[3], "M1_1");
  EXPECT_EQ(mv[4], "M1_2");
  EXPECT_EQ(mv[8], "M1_13");
  EXPECT_EQ(mv[18], "M1_12");  // Comp Acknowledge serves as the handshake status
  for (int col : {1, 2, 10}) EXPECT_EQ(mv[col], "") << col;
  const auto& cv = c.CvDcsTags[2];
  EXPECT_EQ(cv[18], "C2_6");
  EXPECT_EQ(cv[19], "C2_8");
  EXPECT_EQ(cv[20], "C2_7");
  EXPECT_EQ(cv[7], "C2_3");
  for (int col : {1, 2, 3, 4, 11, 12, 15, 16, 17, 21}) EXPECT_EQ(cv[col], "") << col;
  EXPECT_EQ(c.InputDcsTags[3][3], "D1_1");
  EXPECT_EQ(c.InputDcsTags[3][6], "D1_4");
  EXPECT_EQ(c.AttributeSuffixes[7], ".PV");
  EXPECT_EQ(c.AttributeSuffixes[8], ".PV");
  EXPECT_EQ(c.AttributeSuffixes[9], ".SP");
  EXPECT_EQ(c.AttributeSuffixes[30], ".SP");
  EXPECT_EQ(c.AttributeSuffixes[31], ".O14");
  EXPECT_EQ(c.AttributeSuffixes[33], ".P1");
  EXPECT_EQ(c.AttributeSuffixes[47], ".P15");
  EXPECT_EQ(c.MasterSwitchTag, "MASTER");
  EXPECT_EQ(c.LinkServer1, "SRV");
  EXPECT_EQ(c.LinkServer2, "");
  EXPECT_EQ(c.LoopHandshake, "YES ");
  EXPECT_EQ(c.MiscTagList[1], "FLOW1,FT100");
  EXPECT_EQ(c.HistoryLength, 30000);
  EXPECT_EQ(c.PredictionTimes[1], 2);  // 0 -> the trajectory's point
  EXPECT_EQ(c.PredictionTimes[2], 22);
  EXPECT_EQ(state.LinkControl.Period(1), 15);
  EXPECT_EQ(c.WatchdogOption, "ONE ");
  ASSERT_EQ(c.LinkTagNames.size(), 1u + 36 + 63 + 6);
  EXPECT_EQ(c.LinkTagNames[5], "FC100.SP");
  EXPECT_EQ(c.LinkTagNames[36 + 21 + 7], "C2_3.PV");
  EXPECT_EQ(c.LinkTagNames[36 + 21 + 18], "C2_6");
}

TEST_F(OldestLayoutTest, RowsBeyondTheControllersCountsAreReadAndDropped) {
  PutTvf(Oldest(3, 1, 4));
  ExpectUpgradeBoxes();
  ReadInterfaceFile(state, link);
  EXPECT_EQ(link.Config.CvDcsTags[1][5], "C1_1");
  EXPECT_EQ(link.Config.CvDcsTags[3][5], "C3_1");
  EXPECT_EQ(link.Config.CvDcsTags[4][5], "");
  EXPECT_EQ(link.Config.InputDcsTags[3][3], "D1_1");
  EXPECT_EQ(link.Config.ResetPredictionsTag, "RESETP");
}

struct BrokenCase {
  const char* label;
  int m, d, c;
  int keepLines;  // 0: the whole file
};

class OldestBrokenTest : public OldestLayoutTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(OldestBrokenTest, ShowsTheErrorBoxAndStillCompletesTheUpgrade) {
  const BrokenCase& b = GetParam();
  auto lines = Oldest(b.m, b.d, b.c);
  if (b.keepLines > 0) lines.resize(b.keepLines);
  PutTvf(lines);
  state.LinkControl.SetPeriod(1, 30);
  ExpectBox(OlderThan536Text, ui::Icon::Information);
  ExpectBox(OldestReadErrorText, ui::Icon::Stop);
  ExpectBox(UpgradedText, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(state.LinkControl.Period(1), 15);
  EXPECT_EQ(link.Config.LinkTagNames.size(), 1u + 36 + 63 + 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, OldestBrokenTest,
                         ::testing::Values(BrokenCase{"EndsAfterMvRows", 2, 1, 3, 6},
                                           BrokenCase{"TooManyMvs", 31, 1, 3, 0},
                                           BrokenCase{"TooManyCvs", 2, 1, 41, 0},
                                           BrokenCase{"NegativeDvs", 2, -1, 3, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

struct OldestRowCase {
  const char* label;
  std::string tag;  // MV1's second tag as it stands in the file
};

class OldestBrokenRowTest : public OldestLayoutTest,
                            public ::testing::WithParamInterface<OldestRowCase> {};

// A tag no quoted item can hold would be refused by the writers of the interface file and the tag
// list: its row is refused on read, named by its variable, and the other rows are read.
TEST_P(OldestBrokenRowTest, IsRefusedWithItsRowNamedAndTheOtherRowsRead) {
  auto lines = Oldest(2, 1, 3);
  std::string& mv1 = lines[4];
  const std::size_t second = mv1.find(",\"M1_2\"");
  ASSERT_NE(second, std::string::npos) << mv1;
  mv1.replace(second + 1, 6, GetParam().tag);
  PutTvf(lines);
  ExpectBox(OlderThan536Text, ui::Icon::Information);
  ExpectBox(InterfaceLinePrefix + std::string("5") + TagRowRefusedText + "MV1",
            ui::Icon::Exclamation);
  ExpectBox(UpgradedText, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  for (int column = 1; column <= MvColumns; ++column) EXPECT_EQ(c.InputDcsTags[1][column], "");
  EXPECT_EQ(c.InputDcsTags[2][3], "M2_1");
  EXPECT_EQ(c.CvDcsTags[3][18], "C3_6");
  EXPECT_EQ(c.InputDcsTags[3][6], "D1_4");
  EXPECT_EQ(c.LoopHandshake, "YES ");
  ASSERT_TRUE(WriteInterfaceFile(state, link));
}

INSTANTIATE_TEST_SUITE_P(Rows, OldestBrokenRowTest,
                         ::testing::Values(OldestRowCase{"QuoteInAnUnquotedTag", "M1\"_2"},
                                           OldestRowCase{"QuoteInAQuotedTag", "\"M1\"_2\""},
                                           OldestRowCase{"CarriageReturn", "\"M1\r_2\""}),
                         [](const auto& info) { return std::string(info.param.label); });

struct OldestRowLengthCase {
  const char* label;
  std::function<void(std::string&)> edit;  // of MV2's row, line 6
  int found;                               // its items then
};

class OldestRowLengthTest : public OldestLayoutTest,
                            public ::testing::WithParamInterface<OldestRowLengthCase> {};

// A row is read on its own line with its count of tags: a row one tag long or short is refused,
// named by its variable and line, and never takes a tag of the next row, so every other row, the
// prediction time tag and the sections after them are read as they stand.
TEST_P(OldestRowLengthTest, IsRefusedWithItsLineAndTheOtherRowsRead) {
  auto lines = Oldest(2, 1, 3);
  GetParam().edit(lines[5]);
  PutTvf(lines);
  ExpectBox(OlderThan536Text, ui::Icon::Information);
  ExpectBox(InterfaceLinePrefix + std::string("6: The Tags Of MV2: ") + ItemCountText +
                std::to_string(GetParam().found) + CountWrittenText + "13" + NotReadText,
            ui::Icon::Exclamation);
  ExpectBox(UpgradedText, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  for (int column = 1; column <= MvColumns; ++column) EXPECT_EQ(c.InputDcsTags[2][column], "");
  EXPECT_EQ(c.InputDcsTags[1][3], "M1_1");
  EXPECT_EQ(c.CvDcsTags[1][5], "C1_1");
  EXPECT_EQ(c.CvDcsTags[2][5], "C2_1");
  EXPECT_EQ(c.CvDcsTags[3][18], "C3_6");
  EXPECT_EQ(c.InputDcsTags[3][6], "D1_4");
  EXPECT_EQ(c.PredictionTimeTag, "PTIME");
  EXPECT_EQ(c.ResetPredictionsTag, "RESETP");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OldestRowLengthTest,
    ::testing::Values(OldestRowLengthCase{"OneTagLong", [](std::string& row) { row += ",\"8\""; },
                                          14},
                      OldestRowLengthCase{
                          "OneTagShort", [](std::string& row) { row.resize(row.rfind(',')); }, 12}),
    [](const auto& info) { return std::string(info.param.label); });

// A file that ends inside a row with a refused tag: the read error is said, and the row is
// refused as a whole row is, so none of its texts reaches the tables or the link tag names.
TEST_F(OldestLayoutTest, AFileEndingInsideARowKeepsNoRefusedTextOfIt) {
  auto lines = Oldest(2, 1, 3);
  std::string& cv1 = lines[6];
  const std::size_t fifth = cv1.find("\"C1_5\"");
  ASSERT_NE(fifth, std::string::npos) << cv1;
  cv1 = cv1.substr(0, fifth) + "1d300\"C1_5\",\"C1_6\"";
  lines.resize(7);
  PutTvf(lines);
  ExpectBox(OlderThan536Text, ui::Icon::Information);
  ExpectBox(InterfaceLinePrefix + std::string("7") + TagRowRefusedText + "CV1",
            ui::Icon::Exclamation);
  ExpectBox(OldestReadErrorText, ui::Icon::Stop);
  ExpectBox(UpgradedText, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  for (int column = 1; column <= CvColumns; ++column) EXPECT_EQ(c.CvDcsTags[1][column], "");
  EXPECT_EQ(c.InputDcsTags[2][3], "M2_1");
  for (const std::string& name : c.LinkTagNames) {
    EXPECT_EQ(name.find('"'), std::string::npos) << name;
  }
}

struct OldestTextCase {
  const char* label;
  std::size_t line;                             // 0-based
  std::string from, to;                         // a text as written and as the file now holds it
  std::string item;                             // as the refusal names it
  std::string (*refused)(const DcsTagConfig&);  // the text refused, empty after the read
};

void PrintTo(const OldestTextCase& c, std::ostream* os) {
  *os << c.label;
}

class OldestUnwritableTextTest : public OldestLayoutTest,
                                 public ::testing::WithParamInterface<OldestTextCase> {};

// A text of the oldest layout that would not survive a rewrite (a double quote inside its quotes
// or after them, a carriage return) is refused on read, named with its line (a suffix by the
// attribute it becomes), read as empty, and the upgraded file can be written.
TEST_P(OldestUnwritableTextTest, IsRefusedOnReadNamedAndTheFileWritesAgain) {
  const OldestTextCase& t = GetParam();
  auto lines = Oldest(2, 1, 3);
  std::string& line = lines[t.line];
  const std::size_t at = line.find(t.from);
  ASSERT_NE(at, std::string::npos) << line;
  line.replace(at, t.from.size(), t.to);
  PutTvf(lines);
  ExpectBox(OlderThan536Text, ui::Icon::Information);
  ExpectBox(InterfaceLinePrefix + std::to_string(t.line + 1) + ": " + t.item + ItemRefusedSuffix,
            ui::Icon::Exclamation);
  ExpectBox(UpgradedText, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  EXPECT_EQ(t.refused(c), "");
  EXPECT_EQ(c.InputDcsTags[2][3], "M2_1");
  EXPECT_EQ(c.AttributeSuffixes[6], ".O2");
  for (const std::string& name : c.LinkTagNames) {
    EXPECT_EQ(name.find_first_of("\"\r\n"), std::string::npos) << name;
  }
  link.WriteInterfaceOnly = true;
  EXPECT_TRUE(WriteInterfaceFile(state, link));
}

std::string LimitHighSuffix(const DcsTagConfig& c) {
  return c.AttributeSuffixes[5];
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OldestUnwritableTextTest,
    ::testing::Values(OldestTextCase{"QuoteInAnUnquotedSuffix", 3, "\".O1\"", ".O\"1",
                                     "The Suffix Of Target/Limit High", LimitHighSuffix},
                      OldestTextCase{"QuoteInAQuotedSuffix", 3, "\".O1\"", "\".O\"1\"",
                                     "The Suffix Of Target/Limit High", LimitHighSuffix},
                      OldestTextCase{"CarriageReturn", 3, "\".O1\"", "\".O\r1\"",
                                     "The Suffix Of Target/Limit High", LimitHighSuffix},
                      OldestTextCase{"QuoteInTheMoveSizeSuffix", 3, "\".O10\"", "\".O\"10\"",
                                     "The Suffix Of Move Size",
                                     [](const DcsTagConfig& c) { return c.AttributeSuffixes[20]; }},
                      OldestTextCase{"QuoteInTheDcsType", 0, "\"PLANTNET\"", "\"PLANT\"NET\"",
                                     "DcsType", TextOf<&DcsTagConfig::DcsType>},
                      OldestTextCase{"QuoteInTheServer", 0, "\"SRV\"", "\"S\"RV\"", "LinkServer1",
                                     TextOf<&DcsTagConfig::LinkServer1>},
                      OldestTextCase{"QuoteInTheTopic", 0, "\"GROUP1\"", "\"GROUP\"1\"",
                                     "LinkTopic", TextOf<&DcsTagConfig::LinkTopic>},
                      OldestTextCase{"QuoteInTheLinkProgram", 0, "\"MYLINK\"", "\"MY\"LINK\"",
                                     "LinkProgram", TextOf<&DcsTagConfig::LinkProgram>},
                      OldestTextCase{"QuoteInASwitchTag", 2, "\"SB\"", "\"S\"B\"", "StandbyTag",
                                     TextOf<&DcsTagConfig::StandbyTag>},
                      OldestTextCase{"QuoteInThePredictionTimeTag", 10, "\"PTIME\"", "\"PT\"IME\"",
                                     "PredictionTimeTag", TextOf<&DcsTagConfig::PredictionTimeTag>},
                      OldestTextCase{"QuoteInAPredictionPointSuffix", 13, "\".P3\"", "\".P\"3\"",
                                     "The Suffix Of Prediction Point 3",
                                     [](const DcsTagConfig& c) { return c.AttributeSuffixes[35]; }},
                      OldestTextCase{"QuoteInTheResetPredictionsTag", 27, "\"RESETP\"",
                                     "\"RESET\"P\"", "ResetPredictionsTag",
                                     TextOf<&DcsTagConfig::ResetPredictionsTag>},
                      OldestTextCase{"QuoteInAMiscEntry", 30, "\"FLOW1,FT100\"",
                                     "\"FLOW1,FT\"100\"", "Misc Entry 1",
                                     [](const DcsTagConfig& c) { return c.MiscTagList[1]; }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OldestLayoutTest, AfterAWriteTheFileReadsSilentlyInTheCurrentLayout) {
  PutTvf(Oldest(2, 1, 3));
  ExpectUpgradeBoxes();
  ReadInterfaceFile(state, link);
  const DcsTagConfig upgraded = link.Config;
  link.WriteInterfaceOnly = true;
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfLines()[0], "\"VERSION 5.6.5 \"");
  link.Config = DcsTagConfig();
  ReadInterfaceFile(state, link);
  DcsTagConfig expected = upgraded;
  expected.MiscTagList[1] = "FLOW1,FT100,R";
  EXPECT_TRUE(link.Config == expected);
}

// A damaged copy of an oldest-layout file is refused where it is damaged or read as it stands: a
// tag row that lost or gained a tag takes none of the next row or of the prediction time tag.
TEST_F(OldestLayoutTest, EveryEditIsEitherRefusedByItsLineOrTakenAsItStands) {
  MutantReads reads{[this](const auto& lines) { PutTvf(lines); },
                    [this]() -> const DcsTagConfig& {
                      link.Config = DcsTagConfig();
                      ReadInterfaceFile(state, link);
                      return link.Config;
                    },
                    env.dialogs,
                    {OlderThan536Text, UpgradedText},
                    {}};
  const auto sound = Oldest(2, 1, 3);
  // The tag rows (lines 5 to 10) and the two sections at the end, which are read line by line.
  // The items before the rows and the 18 after them are read item by item whatever their lines,
  // as the layout has them.
  std::vector<std::size_t> edited(6);
  std::iota(edited.begin(), edited.end(), 4);
  const auto misc = std::find(sound.begin(), sound.end(), "\"MISC MDB TAGS\"");
  for (auto line = misc; line != sound.end(); ++line)
    edited.push_back(static_cast<std::size_t>(line - sound.begin()));
  ExpectEveryEditRefusedByItsLineOrTakenAsItStands(reads, sound, edited);
}

}  // namespace
}  // namespace torve::processlink::testing
