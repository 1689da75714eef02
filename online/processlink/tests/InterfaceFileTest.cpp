#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "LinkFixture.h"
#include "torve/processlink/FileTexts.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink::testing {
namespace {

class InterfaceFileTest : public LinkFixture {
 protected:
  InterfaceFileTest() {
    SetVariables(2, 3, 1);
    FillConfig();
    link.WriteInterfaceOnly = true;
  }
  // Reads into a fresh configuration.
  DcsTagConfig ReadBack() {
    link.Config = DcsTagConfig();
    ReadInterfaceFile(state, link);
    return link.Config;
  }
  // Line index of the first line equal to `line`.
  std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  }
};

TEST_F(InterfaceFileTest, ReadsBackWhatWasWrittenButForTheLayoutsThreeDifferences) {
  link.Config.MasterSwitchTag = "MASTER  ";  // trailing blanks of a header switch tag
  link.Config.MiscTagList[2] = "TEMP1,TT200";
  link.Config.PredictionTimes[3] = 0;
  link.Config.PredictionTimes[4] = 41;
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  DcsTagConfig expected = link.Config;
  expected.MasterSwitchTag = "MASTER";
  expected.MiscTagList[2] = "TEMP1,TT200,R";
  expected.PredictionTimes[3] = 6;
  expected.PredictionTimes[4] = 8;
  BuildLinkTagNames(state.Displayed().Tags, expected);
  EXPECT_TRUE(ReadBack() == expected);
  EXPECT_EQ(state.LinkControl.Period(1), 25);
  EXPECT_EQ(state.Displayed().FileDate, "2026/03/05");
  EXPECT_EQ(state.Displayed().FileTime, "08:00:00");
}

TEST_F(InterfaceFileTest, WritesTheCurrentLayout) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const auto lines = TvfLines();
  ASSERT_GE(lines.size(), 50u);
  EXPECT_EQ(lines[0], "\"VERSION 5.6.5 \"");
  EXPECT_EQ(lines[1], "\"LINK1   \"");
  EXPECT_EQ(lines[5], "\"SRV1\",\"SRV2\"");
  EXPECT_EQ(lines[9], "25");
  EXPECT_EQ(lines[10], "2,1,3");
  EXPECT_EQ(lines[17], "\".S1\",\"X\"");
  EXPECT_EQ(lines[26], "\".S10\",\"192\"");
  EXPECT_EQ(lines[40],
            "\".S24\",\"1\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\","
            "\"-99\",\"-99\"");
  EXPECT_EQ(lines[47], "\".S31\",\"3\"");
  EXPECT_EQ(lines[49], "\"END TORVE-DCS ATTR\"");
  EXPECT_EQ(lines[50].substr(0, 25), "\"MV1             \",\"FIC1_");
  EXPECT_EQ(lines.back(), "\"WD OPTION I/F: ALT \"");
  EXPECT_EQ(lines[IndexOf(lines, "\"MISC MDB TAGS\"") + 1], "2,20160");
  EXPECT_EQ(lines[IndexOf(lines, "\"END VER INFO\"") + 1], "\"RESTART I/F: YES\"");
}

TEST_F(InterfaceFileTest, ReadingLeavesTheFileAndWritingAgainGivesTheSameBytes) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const std::string written = TvfBytes();
  ReadBack();
  ReadBack();
  EXPECT_EQ(TvfBytes(), written);
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfBytes(), written);
}

TEST_F(InterfaceFileTest, NoFileCreatesAnEmptyOneWithTheDefaultsAndTheEmptyFileReadsTheSame) {
  const DcsTagConfig config = ReadBack();
  EXPECT_EQ(TvfBytes(), "");
  EXPECT_EQ(state.LinkControl.Period(1), 15);
  EXPECT_EQ(config.InitRequestCodes[1], 1);
  EXPECT_EQ(config.InitRequestCodes[2], -99);
  EXPECT_EQ(config.InitAckCodes[1], 1);
  EXPECT_EQ(config.HandshakeCode, 1);
  EXPECT_EQ(config.LoopHandshake, "NO  ");
  EXPECT_EQ(config.CvDcsTags[1][7], "");
  const auto& trajectory = state.Displayed().Tuning.TrajectoryTime;
  ASSERT_GT(trajectory[15], 0);
  EXPECT_EQ(config.PredictionTimes[1], trajectory[1]);
  EXPECT_EQ(config.PredictionTimes[15], trajectory[15]);
  // The empty file is a controller without interface data yet, not a damaged file.
  const DcsTagConfig again = ReadBack();
  EXPECT_EQ(again.PredictionTimes[15], trajectory[15]);
  EXPECT_EQ(again.HandshakeCode, 1);
}

TEST_F(InterfaceFileTest, AFileThatCannotBeExaminedIsNeitherThrownNorReplaced) {
  const std::filesystem::path tvf = temp / "online/LINK1/LINK1.tvf";
  std::filesystem::create_directories(tvf.parent_path());
  std::filesystem::create_symlink("LINK1.tvf", tvf);  // a link to itself: stat fails
  EXPECT_NO_THROW(ReadBack());
  EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(tvf)));
  EXPECT_EQ(state.Diagnostics.OpenFailed(), -1);
  EXPECT_EQ(state.LinkControl.Period(1), 15);
}

TEST_F(InterfaceFileTest, AHeaderCutShortShowsTheReadErrorAndBuildsNoNames) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  lines.resize(8);
  PutTvf(lines);
  link.Config.LinkTagNames = {"", "KEPT"};
  ExpectBox(InterfaceReadErrorText, ui::Icon::None);
  ReadInterfaceFile(state, link);
  EXPECT_EQ(link.Config.LinkProgram, "TORVELNK");
  EXPECT_EQ(link.Config.LinkTagNames, (std::vector<std::string>{"", "KEPT"}));
}

// The notice of a code that is not a number on the 1-based line `line`, which keeps its default.
std::string CodeKept(std::size_t line, const std::string& field, const std::string& item,
                     int kept) {
  return InterfaceLinePrefix + std::to_string(line) + ": " + field + ", " + item +
         CodeNotANumberText + std::to_string(kept) + CodeDefaultKeptText;
}

TEST_F(InterfaceFileTest, CodesThatAreNotNumbersKeepTheirDefaultsAndAreSaid) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  lines[26] = "\".S10\",\"GOOD\"";
  lines[40] = "\".S24\",\"5\",\"X\",\"7\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\",\"-99\"";
  PutTvf(lines);
  // "X", the layout's text of no code, is no damage: older layouts hold it in place of a code.
  ExpectBox(CodeKept(27, "GoodQualityCode", "GOOD", 0), ui::Icon::Exclamation);
  const DcsTagConfig config = ReadBack();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(config.GoodQualityCode, 0);
  EXPECT_EQ(config.InitRequestCodes[1], 5);
  EXPECT_EQ(config.InitRequestCodes[2], -99);
  EXPECT_EQ(config.InitRequestCodes[3], 7);
  EXPECT_EQ(config.AttributeSuffixes[25], ".S25");
  EXPECT_EQ(config.InitAckCodes[2], 12);
}

struct CodeCase {
  const char* label;
  std::string suffix;  // of the attribute line, which the file holds as `edited`
  std::string edited;
  std::string field, item;
  int kept;               // the default the field keeps
  std::string rewritten;  // the line as the rewrite writes it
};

class CodeNotANumberTest : public InterfaceFileTest,
                           public ::testing::WithParamInterface<CodeCase> {};

// A code the file holds as no number keeps its default, as the layout lets it: the file is taken,
// and the notice names the line, the field and the item once, before the link start's rewrite
// writes the default in its place; the rewritten file reads without a word.
TEST_P(CodeNotANumberTest, IsSaidOnceWithItsLineBeforeTheRewriteWritesTheDefault) {
  const CodeCase& c = GetParam();
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  const std::size_t at = static_cast<std::size_t>(
      std::find_if(lines.begin(), lines.end(),
                   [&](const std::string& l) { return l.rfind("\"" + c.suffix + "\",", 0) == 0; }) -
      lines.begin());
  ASSERT_LT(at, lines.size());
  lines[at] = c.edited;
  PutTvf(lines);
  ExpectBox(CodeKept(at + 1, c.field, c.item, c.kept), ui::Icon::Exclamation);
  link.Config = DcsTagConfig();
  EXPECT_TRUE(ReadInterfaceFileForRewrite(state, link, "Link Status"));
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfLines()[at], c.rewritten);
  ReadBack();
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

std::string CodesLine(const std::string& suffix, const std::string& first) {
  std::string line = "\"" + suffix + "\"," + first;
  for (int c = 2; c <= CodeCount; ++c) line += ",\"-99\"";
  return line;
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeNotANumberTest,
                         ::testing::Values(CodeCase{"GoodQualityCode", ".S10", "\".S10\",\"3x\"",
                                                    "GoodQualityCode", "3x", 0, "\".S10\",\"0\""},
                                           CodeCase{"HandshakeCodeOfAnAccentedLetter", ".S31",
                                                    "\".S31\",1\xe9"
                                                    "2",
                                                    "HandshakeCode",
                                                    "1\xe9"
                                                    "2",
                                                    1, "\".S31\",\"1\""},
                                           // The other nine codes of the line stand in their
                                           // places: none is taken for the next attribute.
                                           CodeCase{"FirstAcknowledgeCode", ".S25",
                                                    CodesLine(".S25", "\"3x\""), "InitAckCodes(1)",
                                                    "3x", 1, CodesLine(".S25", "\"1\"")}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(InterfaceFileTest, TagLinesAreMatchedByNameAndOneOfNoVariableIsRefusedAtItsLine) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  // The controller has since lost CV2 from its place: rename it, so the line matches nothing.
  online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
    common::TagTable& t = shown.Tags;
    t.OutputNames[2] = t.Tags[4].TagName = common::PadName("CV9");
  });
  const auto lines = TvfLines();
  // The row of no variable is refused where it stands: a rewrite would drop it.
  const std::size_t row = IndexOf(lines, "\"END TORVE-DCS ATTR\"") + 2 + 2;
  ASSERT_EQ(lines[row].rfind("\"CV2 ", 0), 0u) << lines[row];
  ExpectBox(
      InterfaceLinePrefix + std::to_string(row + 1) + ": The Tag Row CV2" + NamesNoVariableSuffix,
      ui::Icon::Exclamation);
  // The variable the file has no row for is said where the section ends.
  const std::size_t end = static_cast<std::size_t>(
      std::find_if(
          lines.begin(), lines.end(),
          [](const std::string& l) { return l.find("END TORVE-DCS TAGS") != std::string::npos; }) -
      lines.begin());
  ExpectBox(InterfaceLinePrefix + std::to_string(end + 1) + ": The Tags Of CV9" + RowMissingSuffix,
            ui::Icon::Exclamation);
  // So is the lab line of the CV the controller no longer has.
  std::size_t lab = end;
  while (lab < lines.size() && lines[lab].rfind("\"CV2", 0) != 0) ++lab;
  ExpectBox(InterfaceLinePrefix + std::to_string(lab + 1) + ": The Lab Line" + NamesNoCvSuffix,
            ui::Icon::Exclamation);
  link.Config = DcsTagConfig();
  EXPECT_FALSE(ReadInterfaceFile(state, link)) << "a file a rewrite would shorten is taken";
  const DcsTagConfig config = link.Config;
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(config.CvDcsTags[1][1], "TI1_1");
  EXPECT_EQ(config.CvDcsTags[2][1], "");
  EXPECT_EQ(config.CvDcsTags[3][21], "TI3_21");
  EXPECT_EQ(config.InputDcsTags[3][6], "DI1_6");
  ASSERT_EQ(config.LinkTagNames.size(), 1u + 2 * 18 + 3 * 21 + 6);
  const auto first = config.LinkTagNames.begin() + 1 + 36 + 21;
  EXPECT_TRUE(std::all_of(first, first + 21, [](const std::string& s) { return s.empty(); }));
}

struct LinkPeriodCase {
  const char* label;
  const char* item;
  int period;  // after the read
  bool message;
};

class LinkPeriodReadTest : public InterfaceFileTest,
                           public ::testing::WithParamInterface<LinkPeriodCase> {};

TEST_P(LinkPeriodReadTest, APeriodOutsideFiveToSixtySecondsGivesTheDefaultWithAMessage) {
  const LinkPeriodCase& c = GetParam();
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  ASSERT_EQ(lines[9], std::to_string(state.LinkControl.Period(1)));
  lines[9] = c.item;
  PutTvf(lines);
  if (c.message) {
    ExpectBox(std::string(LinkPeriodRefusedText) + c.item + LinkPeriodDefaultText + "15 s",
              ui::Icon::Exclamation);
  }
  ReadBack();
  EXPECT_EQ(state.LinkControl.Period(1), c.period);
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Periods, LinkPeriodReadTest,
                         ::testing::Values(LinkPeriodCase{"Shortest", "5", 5, false},
                                           LinkPeriodCase{"Longest", "60", 60, false},
                                           LinkPeriodCase{"TooShort", "4", 15, true},
                                           LinkPeriodCase{"Zero", "0", 15, true},
                                           LinkPeriodCase{"Negative", "-20", 15, true},
                                           LinkPeriodCase{"TooLong", "61", 15, true},
                                           LinkPeriodCase{"LargestCode", "32767", 15, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// One rule for a whole number in every item of the file: a code, a period, a prediction time or a
// history length that is not whole is refused with its line, never rounded; any decimal or
// exponent form of a whole number is taken; a history length of no minutes, or fewer, is refused
// as the history's reader refuses it.
struct WholeNumberCase {
  const char* label;
  std::function<std::size_t(const std::vector<std::string>&)> line;  // 0-based, in the written file
  std::function<std::string(const std::string&)> edit;               // of the line as written
  const char* refusal;  // the suffix of the refusal; none when the item is taken
  std::function<bool(const online::OnlineState&, const DcsTagConfig&)> taken;
};

class WholeNumberTest : public InterfaceFileTest,
                        public ::testing::WithParamInterface<WholeNumberCase> {};

TEST_P(WholeNumberTest, IsTakenOnlyWhole) {
  const WholeNumberCase& c = GetParam();
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  const std::size_t at = c.line(lines);
  ASSERT_LT(at, lines.size());
  lines[at] = c.edit(lines[at]);
  PutTvf(lines);
  const std::size_t shownBefore = env.dialogs.Shown().size();
  try {
    ReadBack();
  } catch (const ui::UnexpectedDialog&) {
  }
  const auto& shown = env.dialogs.Shown();
  if (c.refusal == nullptr) {
    EXPECT_EQ(shown.size(), shownBefore) << shown.back().text;
    EXPECT_TRUE(c.taken(state, link.Config));
    return;
  }
  ASSERT_GT(shown.size(), shownBefore) << "taken: " << lines[at];
  const std::string& text = shown[shownBefore].text;
  EXPECT_EQ(text.rfind(std::string(InterfaceLinePrefix) + std::to_string(at + 1) + ": ", 0), 0u)
      << text;
  EXPECT_TRUE(text.size() >= std::strlen(c.refusal) &&
              text.compare(text.size() - std::strlen(c.refusal), std::string::npos, c.refusal) == 0)
      << text;
}

std::size_t LineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (std::size_t n = 0; n < lines.size(); ++n)
    if (lines[n].rfind(start, 0) == 0) return n;
  return lines.size();
}

std::size_t AfterMarker(const std::vector<std::string>& lines, const std::string& marker) {
  for (std::size_t n = 0; n < lines.size(); ++n)
    if (lines[n].find(marker) != std::string::npos) return n + 1;
  return lines.size();
}

// The line with its last item replaced by `item`.
std::function<std::string(const std::string&)> LastItem(const std::string& item) {
  return [item](const std::string& line) { return line.substr(0, line.rfind(',') + 1) + item; };
}

std::function<std::string(const std::string&)> Whole(const std::string& text) {
  return [text](const std::string&) { return text; };
}

INSTANTIATE_TEST_SUITE_P(
    Items, WholeNumberTest,
    ::testing::Values(
        WholeNumberCase{"AttributeCodeNotWhole",
                        [](const auto& l) { return LineStarting(l, "\".S10\""); },
                        Whole("\".S10\",\"12.4\""), NotWholeNumberSuffix, nullptr},
        WholeNumberCase{"AttributeCodeBeyondSixteenBits",
                        [](const auto& l) { return LineStarting(l, "\".S10\""); },
                        Whole("\".S10\",\"70000\""), NotACodeSuffix, nullptr},
        WholeNumberCase{"HandshakeCodeNotWhole",
                        [](const auto& l) { return LineStarting(l, "\".S31\""); },
                        Whole("\".S31\",\"3.5\""), NotWholeNumberSuffix, nullptr},
        WholeNumberCase{"LinkPeriodNotWhole", [](const auto&) { return std::size_t{9}; },
                        Whole("25.5"), NotWholeNumberSuffix, nullptr},
        WholeNumberCase{"PredictionTimeNotWhole",
                        [](const auto& l) { return AfterMarker(l, "TRAJ PRED TIMES"); },
                        Whole("9.5"), NotWholeNumberSuffix, nullptr},
        WholeNumberCase{"HistoryLengthNegative",
                        [](const auto& l) { return AfterMarker(l, "MISC MDB TAGS"); },
                        LastItem("-20160"), NotAboveZeroSuffix, nullptr},
        WholeNumberCase{"HistoryLengthZero",
                        [](const auto& l) { return AfterMarker(l, "MISC MDB TAGS"); },
                        LastItem("0"), NotAboveZeroSuffix, nullptr},
        WholeNumberCase{"HistoryLengthWithAPoint",
                        [](const auto& l) { return AfterMarker(l, "MISC MDB TAGS"); },
                        LastItem("20160.0"), nullptr,
                        [](const online::OnlineState&, const DcsTagConfig& c) {
                          return c.HistoryLength == 20160;
                        }},
        WholeNumberCase{"LinkPeriodWithAnExponent", [](const auto&) { return std::size_t{9}; },
                        Whole("2.5E1"), nullptr,
                        [](const online::OnlineState& s, const DcsTagConfig&) {
                          return s.LinkControl.Period(1) == 25;
                        }}),
    [](const auto& info) { return std::string(info.param.label); });

// No line of the current layout is passed over without a word: a blank line where a text belongs,
// a line that stands before a section's marker, a lab line that names no CV and a tag row that
// names no variable (its name damaged, a stray line, the row of a variable the controller lacks)
// are each said with their line, and the file is not taken.
struct PassedOverCase {
  const char* label;
  // Edits the written lines; returns the message the read shows first.
  std::function<std::string(std::vector<std::string>&)> edit;
};

class PassedOverLineTest : public InterfaceFileTest,
                           public ::testing::WithParamInterface<PassedOverCase> {};

TEST_P(PassedOverLineTest, IsSaidWithItsLine) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  const std::string said = GetParam().edit(lines);
  PutTvf(lines);
  const std::size_t shownBefore = env.dialogs.Shown().size();
  try {
    ReadBack();
  } catch (const ui::UnexpectedDialog&) {
  }
  ASSERT_GT(env.dialogs.Shown().size(), shownBefore) << "read without a word";
  EXPECT_EQ(env.dialogs.Shown()[shownBefore].text, said);
  // What a rewrite would drop is not taken.
  EXPECT_FALSE(ReadAnswering());
}

std::size_t Containing(const std::vector<std::string>& lines, const std::string& text,
                       std::size_t from = 0) {
  for (std::size_t n = from; n < lines.size(); ++n)
    if (lines[n].find(text) != std::string::npos) return n;
  return lines.size();
}

std::string Said(std::size_t line, const std::string& text) {
  return InterfaceLinePrefix + std::to_string(line) + ": " + text;
}

std::string NoText(const std::string& item) {
  return item + ": " + ItemCountText + "0" + CountWrittenText + "1" + NotReadText;
}

INSTANTIATE_TEST_SUITE_P(Lines, PassedOverLineTest,
                         ::testing::Values(
                             PassedOverCase{"BlankLineAfterTheHandshakeLine",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at = Containing(l, "\"YES \"");
                                              l.insert(l.begin() + static_cast<long>(at) + 1, "");
                                              return Said(at + 2, NoText("ResetPredictionsTag"));
                                            }},
                             PassedOverCase{"BlankLineBeforeTheLabSwitch",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at =
                                                  Containing(l, "START LABTIME TAGS");
                                              l.insert(l.begin() + static_cast<long>(at) + 1, "");
                                              return Said(at + 2, NoText("LabUpdateSwitchTag"));
                                            }},
                             PassedOverCase{
                                 "LineBeforeTheMiscMarker",
                                 [](std::vector<std::string>& l) {
                                   const std::size_t at = Containing(l, "MISC MDB TAGS");
                                   l.insert(l.begin() + static_cast<long>(at), "\"STRAY\"");
                                   return Said(at + 1,
                                               std::string("The Line Before MISC MDB TAGS") +
                                                   PassedOverSuffix);
                                 }},
                             PassedOverCase{"CvRowNameWithAnInnerBlank",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at = Containing(l, "\"CV1");
                                              l[at].replace(0, 4, "\"CV 1");
                                              return Said(at + 1, std::string("The Tag Row CV 1") +
                                                                      NamesNoVariableSuffix);
                                            }},
                             PassedOverCase{"StrayLineBetweenTagRows",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at = Containing(l, "\"CV2");
                                              l.insert(l.begin() + static_cast<long>(at),
                                                       "\"STRAY\"");
                                              return Said(at + 1, std::string("The Tag Row STRAY") +
                                                                      NamesNoVariableSuffix);
                                            }},
                             PassedOverCase{"TagRowOfNoVariable",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at = Containing(l, "\"CV2");
                                              l.insert(l.begin() + static_cast<long>(at),
                                                       ",\"TI9_1\",\"TI9_2\"");
                                              return Said(at + 1, std::string("The Tag Row") +
                                                                      NamesNoVariableSuffix);
                                            }},
                             PassedOverCase{"LabLineWithALeadingComma",
                                            [](std::vector<std::string>& l) {
                                              const std::size_t at = Containing(
                                                  l, "\"CV1", Containing(l, "START LABTIME TAGS"));
                                              l[at] = "," + l[at];
                                              return Said(at + 1, std::string("The Lab Line") +
                                                                      NamesNoCvSuffix);
                                            }}),
                         [](const auto& info) { return std::string(info.param.label); });

// A lab line written without its quotes holds the same items: its CV is found by its name and its
// three tags are taken as they stand, and the rewrite gives the line back in quotes.
TEST_F(InterfaceFileTest, ALabLineWithoutItsQuotesIsReadAsItStands) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const auto written = TvfLines();
  auto lines = written;
  const std::size_t at = Containing(lines, "\"CV1", Containing(lines, "START LABTIME TAGS"));
  ASSERT_LT(at, lines.size());
  std::erase(lines[at], '"');
  PutTvf(lines);
  const DcsTagConfig c = ReadBack();
  EXPECT_TRUE(env.dialogs.Shown().empty());
  EXPECT_EQ(c.CvLabYearTag[1], "LY1");
  EXPECT_EQ(c.CvLabDateTag[1], "LD1");
  EXPECT_EQ(c.CvLabTimeTag[1], "LT1");
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfLines(), written);
}

struct TagRowCase {
  const char* label;
  std::vector<std::string> row;  // replaces CV1's line; a second entry is a line of its own
  int damagedLine;               // of the row, 0 its first
  // The first item of the row's second line when that line, cut from the damaged first, is
  // refused in turn as a row of no variable.
  std::string cutOff = {};
};

class BrokenTagRowTest : public InterfaceFileTest,
                         public ::testing::WithParamInterface<TagRowCase> {};

TEST_P(BrokenTagRowTest, IsRefusedWithItsRowNamedAndTheOtherRowsRead) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  const std::size_t cv1 = IndexOf(lines, "\"END TORVE-DCS ATTR\"") + 2 + 1;
  ASSERT_EQ(lines[cv1].rfind("\"CV1 ", 0), 0u) << lines[cv1];
  lines.erase(lines.begin() + static_cast<long>(cv1));
  lines.insert(lines.begin() + static_cast<long>(cv1), GetParam().row.begin(),
               GetParam().row.end());
  PutTvf(lines);
  ExpectBox(InterfaceLinePrefix + std::to_string(cv1 + 1 + GetParam().damagedLine) +
                TagRowRefusedText + "CV1",
            ui::Icon::Exclamation);
  if (!GetParam().cutOff.empty()) {
    ExpectBox(InterfaceLinePrefix + std::to_string(cv1 + 2) + ": The Tag Row " + GetParam().cutOff +
                  NamesNoVariableSuffix,
              ui::Icon::Exclamation);
  }
  const DcsTagConfig config = ReadBack();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  for (int column = 1; column <= CvColumns; ++column) EXPECT_EQ(config.CvDcsTags[1][column], "");
  EXPECT_EQ(config.InputDcsTags[2][18], "FIC2_18");
  EXPECT_EQ(config.CvDcsTags[2][1], "TI2_1");
  EXPECT_EQ(config.CvDcsTags[2][21], "TI2_21");
  EXPECT_EQ(config.InputDcsTags[3][6], "DI1_6");
  // Nothing of the row reaches the link tag names: the file and its tag list are written again.
  link.WriteInterfaceOnly = false;
  EXPECT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_FALSE(TagFileLines().empty());
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

// CV1's line as the writer would write it, with `tag` in column 1.
std::string Cv1Line(const std::string& tag) {
  std::string line = "\"CV1             \",\"" + tag + "\"";
  for (int column = 2; column <= CvColumns; ++column)
    line += ",\"TI1_" + std::to_string(column) + "\"";
  return line;
}

// The line split where the text holds a line end.
std::vector<std::string> SplitAtLineEnd(const std::string& line) {
  const std::size_t end = line.find('\n');
  return {line.substr(0, end), line.substr(end + 1)};
}

// CV1's line as the writer would write it, going on to a second line after column 10, where
// `later` stands as it is in place of column 15 ("TI1_15" in its quotes).
std::vector<std::string> Cv1Lines(const std::string& later) {
  std::string first = "\"CV1             \"", second;
  for (int column = 1; column <= CvColumns; ++column) {
    const std::string item = column == 15 ? later : "\"TI1_" + std::to_string(column) + "\"";
    if (column <= 10) {
      first += "," + item;
    } else {
      second += (column > 11 ? "," : "") + item;
    }
  }
  return {first, second};
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BrokenTagRowTest,
    ::testing::Values(TagRowCase{"StrayQuote", {Cv1Line("TI\"1_1")}, 0},
                      TagRowCase{"LineEnd", SplitAtLineEnd(Cv1Line("TI1\n_1")), 0, "_1\""},
                      TagRowCase{"TextAfterAQuote", {Cv1Line("TI1_1") + "x"}, 0},
                      TagRowCase{"CarriageReturn", {Cv1Line("TI1\r_1")}, 0},
                      TagRowCase{"StrayQuoteOnTheRowsSecondLine", Cv1Lines("\"TI1\"_15\""), 1},
                      TagRowCase{"QuoteInAnUnquotedTagOnTheRowsSecondLine", Cv1Lines("TI1\"_15"),
                                 1},
                      TagRowCase{"CarriageReturnOnTheRowsSecondLine", Cv1Lines("\"TI1\r_15\""), 1},
                      // Columns 15 and 16 run into one item: the row would take CV2's name.
                      TagRowCase{"UnclosedQuoteOnTheRowsSecondLine", Cv1Lines("\"TI1_15"), 1}),
    [](const auto& info) { return std::string(info.param.label); });

// A row that goes on over two lines, each whole, is read as one.
TEST_F(InterfaceFileTest, ATagRowOverTwoLinesIsRead) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  auto lines = TvfLines();
  const std::size_t cv1 = IndexOf(lines, "\"END TORVE-DCS ATTR\"") + 2 + 1;
  const std::vector<std::string> row = Cv1Lines("\"TI1_15\"");
  lines[cv1] = row[0];
  lines.insert(lines.begin() + static_cast<long>(cv1) + 1, row[1]);
  PutTvf(lines);
  const DcsTagConfig config = ReadBack();
  for (int column = 1; column <= CvColumns; ++column) {
    EXPECT_EQ(config.CvDcsTags[1][column], "TI1_" + std::to_string(column));
  }
  EXPECT_EQ(config.CvDcsTags[2][1], "TI2_1");
}

// The refusal of a text that no quoted item of the file can hold, naming the item and its line.
std::string ItemRefused(const std::string& item, std::size_t line) {
  return InterfaceLinePrefix + std::to_string(line) + ": " + item + ItemRefusedSuffix;
}

struct UnwritableTextCase {
  const char* label;
  std::string line, edited;                     // a line as written and as the file now holds it
  std::string item;                             // as the refusal names it
  std::string (*refused)(const DcsTagConfig&);  // the text refused, empty after the read
};

std::string FirstSuffix(const DcsTagConfig& c) {
  return c.AttributeSuffixes[1];
}
std::string StatusSuffix(const DcsTagConfig& c) {
  return c.AttributeSuffixes[11];
}

void PrintTo(const UnwritableTextCase& c, std::ostream* os) {
  *os << c.label;
}

class UnwritableTextTest : public InterfaceFileTest,
                           public ::testing::WithParamInterface<UnwritableTextCase> {};

// Every quoted text that holds a double quote (inside its quotes or after them) or a carriage
// return would be cut or split by a rewrite, reach the link tag names and make every later rewrite
// fail: it is refused on read in the layouts with a version line, named with its line, read as
// empty (never cut), and the file can be written again.
TEST_P(UnwritableTextTest, IsRefusedOnReadNamedAndTheFileWritesAgain) {
  const UnwritableTextCase& c = GetParam();
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const auto written = TvfLines();
  const std::size_t at = IndexOf(written, c.line);
  ASSERT_LT(at, written.size()) << c.line;
  for (const std::string version : {"\"VERSION 5.6.5 \"", "\"VERSION 5.6.3 \""}) {
    auto lines = written;
    lines[0] = version;
    lines[at] = c.edited;
    PutTvf(lines);
    ExpectBox(ItemRefused(c.item, at + 1), ui::Icon::Exclamation);
    const DcsTagConfig config = ReadBack();
    EXPECT_TRUE(env.dialogs.AllAnswered()) << version;
    EXPECT_EQ(c.refused(config), "") << version;
    for (const std::string& name : config.LinkTagNames) {
      EXPECT_EQ(name.find_first_of("\"\r\n"), std::string::npos) << name;
    }
    EXPECT_EQ(config.AttributeSuffixes[2], ".S2") << version;
    EXPECT_EQ(config.CvDcsTags[1][1], "TI1_1") << version;
    EXPECT_EQ(config.MiscTagList[1], "FLOW1, FT100 ,W") << version;
    EXPECT_TRUE(WriteInterfaceFile(state, link)) << version;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnwritableTextTest,
    ::testing::Values(
        UnwritableTextCase{"QuoteInTheFirstSuffix", "\".S1\",\"X\"", "\".S\"1\",\"X\"",
                           "The Suffix Of Validity High", FirstSuffix},
        UnwritableTextCase{"CarriageReturnInTheFirstSuffix", "\".S1\",\"X\"", "\".S\r1\",\"X\"",
                           "The Suffix Of Validity High", FirstSuffix},
        UnwritableTextCase{"CarriageReturnInASuffix", "\".S11\",\"X\"", "\".S\r11\",\"X\"",
                           "The Suffix Of Status", StatusSuffix},
        UnwritableTextCase{"QuoteInASuffix", "\".S11\",\"X\"", "\".S\"11\",\"X\"",
                           "The Suffix Of Status", StatusSuffix},
        UnwritableTextCase{"QuoteInAnAttributesValue", "\".S11\",\"X\"", "\".S11\",\"X\"Y\"",
                           "The Suffix Of Status", StatusSuffix},
        UnwritableTextCase{"CarriageReturnInAPredictionPointSuffix", "\".S35\"", "\".S\r35\"",
                           "The Suffix Of Prediction Point 3",
                           [](const DcsTagConfig& c) { return c.AttributeSuffixes[35]; }},
        UnwritableTextCase{"QuoteInAPredictionPointSuffix", "\".S35\"", "\".S\"35\"",
                           "The Suffix Of Prediction Point 3",
                           [](const DcsTagConfig& c) { return c.AttributeSuffixes[35]; }},
        UnwritableTextCase{"CarriageReturnInASwitchTag", "\"MASTER\"", "\"MAS\rTER\"",
                           "MasterSwitchTag", TextOf<&DcsTagConfig::MasterSwitchTag>},
        UnwritableTextCase{"QuoteInTheMasterSwitchTag", "\"MASTER\"", "\"MAS\"TER\"",
                           "MasterSwitchTag", TextOf<&DcsTagConfig::MasterSwitchTag>},
        UnwritableTextCase{"QuoteInTheStandbyTag", "\"STBY\"", "\"ST\"BY\"", "StandbyTag",
                           TextOf<&DcsTagConfig::StandbyTag>},
        UnwritableTextCase{"QuoteInTheDcsType", "\"PLANTNET\"", "\"PLANT\"NET\"", "DcsType",
                           TextOf<&DcsTagConfig::DcsType>},
        UnwritableTextCase{"QuoteInTheFirstServer", "\"SRV1\",\"SRV2\"", "\"SRV1\"X\",\"SRV2\"",
                           "LinkServer1", TextOf<&DcsTagConfig::LinkServer1>},
        UnwritableTextCase{"CarriageReturnInTheSecondServer", "\"SRV1\",\"SRV2\"",
                           "\"SRV1\",\"SR\rV2\"", "LinkServer2",
                           TextOf<&DcsTagConfig::LinkServer2>},
        UnwritableTextCase{"QuoteInTheTopic", "\"GROUP1.PC7\"", "\"GROUP1\".PC7\"", "LinkTopic",
                           TextOf<&DcsTagConfig::LinkTopic>},
        UnwritableTextCase{"QuoteInTheLinkProgram", "\"TORVELNK\"", "\"TORVE\"LNK\"", "LinkProgram",
                           TextOf<&DcsTagConfig::LinkProgram>},
        UnwritableTextCase{"CarriageReturnInTheInterfaceKind", "\"OPC\"", "\"OP\rC\"",
                           "InterfaceKind", TextOf<&DcsTagConfig::InterfaceKind>},
        UnwritableTextCase{"QuoteInThePredictionTimeTag", "\"PTIME\"", "\"PT\"IME\"",
                           "PredictionTimeTag", TextOf<&DcsTagConfig::PredictionTimeTag>},
        UnwritableTextCase{"QuoteInTheResetPredictionsTag", "\"RESETP\"", "\"RESET\"P\"",
                           "ResetPredictionsTag", TextOf<&DcsTagConfig::ResetPredictionsTag>},
        UnwritableTextCase{"QuoteInTheLabSwitch", "\"LABSW\"", "\"LAB\"SW\"", "LabUpdateSwitchTag",
                           TextOf<&DcsTagConfig::LabUpdateSwitchTag>},
        UnwritableTextCase{"QuoteInALabTag", "\"CV2             \",\"LY2\",\"LD2\",\"LT2\"",
                           "\"CV2             \",\"LY2\",\"L\"D2\",\"LT2\"", "CvLabDateTag Of CV 2",
                           [](const DcsTagConfig& c) { return c.CvLabDateTag[2]; }},
        UnwritableTextCase{"QuoteInAVersionTag", "\"VERPROG\"", "\"VER\"PROG\"", "VersionTags",
                           [](const DcsTagConfig& c) { return c.VersionTags[1]; }},
        UnwritableTextCase{"QuoteInAMiscEntry", "\"TEMP1,TT200,R\"", "\"TEMP1,TT\"200,R\"",
                           "Misc Entry 2", [](const DcsTagConfig& c) { return c.MiscTagList[2]; }},
        UnwritableTextCase{"NulInASuffix", "\".S11\",\"X\"",
                           std::string("\".S\0\x31\x31\",\"X\"", 11), "The Suffix Of Status",
                           StatusSuffix},
        UnwritableTextCase{"CtrlZInTheMasterSwitchTag", "\"MASTER\"", "\"MAS\x1aTER\"",
                           "MasterSwitchTag", TextOf<&DcsTagConfig::MasterSwitchTag>},
        UnwritableTextCase{"CtrlZInALabTag", "\"CV2             \",\"LY2\",\"LD2\",\"LT2\"",
                           "\"CV2             \",\"LY2\",\"LD2\x1a\",\"LT2\"",
                           "CvLabDateTag Of CV 2",
                           [](const DcsTagConfig& c) { return c.CvLabDateTag[2]; }}),
    [](const auto& info) { return std::string(info.param.label); });

struct BlankCase {
  const char* label;
  std::string line, edited;  // a line as written and as the file now holds it
  std::string refusal = {};  // after the line's prefix; none when the file is taken
};

void PrintTo(const BlankCase& c, std::ostream* os) {
  *os << c.label;
}

class BlankAroundAnItemTest : public InterfaceFileTest,
                              public ::testing::WithParamInterface<BlankCase> {};

// Blanks, spaces or tabs, around an item are no part of it, on every line of the file: an item
// they stand around, quoted or not, on a line of many items or on a line of one text, is taken as
// the file without them, without a word, and written back as the writer writes it. A line of
// blanks alone where a text stands holds no item, and a line text that is not in its quotes is
// refused as such, each named with its line and item.
TEST_P(BlankAroundAnItemTest, IsNoPartOfTheItemOnAnyLine) {
  const BlankCase& c = GetParam();
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const std::string written = TvfBytes();
  auto lines = TvfLines();
  const std::size_t at = IndexOf(lines, c.line);
  ASSERT_LT(at, lines.size()) << c.line;
  lines[at] = c.edited;
  PutTvf(lines);
  if (!c.refusal.empty()) {
    ExpectBox(InterfaceLinePrefix + std::to_string(at + 1) + ": " + c.refusal,
              ui::Icon::Exclamation);
    EXPECT_FALSE(ReadInterfaceFile(state, link));
    EXPECT_TRUE(env.dialogs.AllAnswered());
    return;
  }
  EXPECT_TRUE(ReadAnswering());
  EXPECT_TRUE(env.dialogs.Shown().empty()) << env.dialogs.Shown().front().text;
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfBytes(), written);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BlankAroundAnItemTest,
    ::testing::Values(BlankCase{"TabBeforeAnUnquotedSwitchTag", "\"MASTER\"", "\tMASTER"},
                      BlankCase{"TabBeforeAnUnquotedFirstSuffix", "\".S1\",\"X\"", "\t.S1,\"X\""},
                      BlankCase{"TabBeforeAnUnquotedTagOfARow", Cv1Line("TI1_1"),
                                "\t\"CV1             \",\tTI1_1" + Cv1Line("TI1_1").substr(26)},
                      BlankCase{"TabBeforeAPredictionTime", "5", "\t5"},
                      BlankCase{"TabBeforeAMiscEntry", "\"TEMP1,TT200,R\"", "\t\"TEMP1,TT200,R\""},
                      BlankCase{"TabAfterAMiscEntry", "\"TEMP1,TT200,R\"", "\"TEMP1,TT200,R\"\t"},
                      BlankCase{"BlanksAroundAVersionTag", "\"VERPROG\"", " \t\"VERPROG\" "},
                      BlankCase{"TabAloneWhereATextStands", "\"PTIME\"", "\t",
                                std::string("PredictionTimeTag: ") + ItemCountText + "0" +
                                    CountWrittenText + "1" + NotReadText},
                      BlankCase{"MiscEntryWithoutItsQuotes", "\"TEMP1,TT200,R\"", "TEMP1,TT200,R",
                                std::string("Misc Entry 2") + NotQuotedSuffix},
                      BlankCase{"MiscEntryWithoutItsQuotesAfterATab", "\"TEMP1,TT200,R\"",
                                "\tTEMP1,TT200,R", std::string("Misc Entry 2") + NotQuotedSuffix}),
    [](const auto& info) { return std::string(info.param.label); });

// Texts that hold commas inside their quotes survive a rewrite: they are read whole, and written
// back the file is the same byte for byte.
TEST_F(InterfaceFileTest, TextsWithCommasInsideTheirQuotesAreReadAndWrittenBackTheSame) {
  DcsTagConfig& c = link.Config;
  c.DcsType = "PLANT,NET";
  c.LinkServer1 = "SRV,1";
  c.LinkServer2 = ",";
  c.LinkTopic = "GROUP1,PC7";
  c.MasterSwitchTag = "MAS,TER";
  c.AttributeSuffixes[1] = ".S,1";
  c.AttributeSuffixes[11] = ",";
  c.AttributeSuffixes[40] = ".P,8";
  c.InputDcsTags[1][3] = "FIC,1";
  c.CvDcsTags[2][21] = "TI,2";
  c.LabUpdateSwitchTag = "LAB,SW";
  c.CvLabYearTag[1] = "LY,1";
  c.VersionTags[2] = "VER,IF";
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const std::string written = TvfBytes();
  DcsTagConfig expected = c;
  BuildLinkTagNames(state.Displayed().Tags, expected);
  const DcsTagConfig read = ReadBack();
  EXPECT_EQ(read.AttributeSuffixes[1], ".S,1");
  EXPECT_EQ(read.LinkServer2, ",");
  EXPECT_TRUE(read == expected);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfBytes(), written);
}

struct RawItemCase {
  const char* raw;
  bool survives;
};

class ItemSurvivesRewriteTest : public ::testing::TestWithParam<RawItemCase> {};

// The rule the readers hold every item of the link's files to, and the writers every text: what
// stands between the quotes comes back the same only without a quote or a line end in it.
TEST_P(ItemSurvivesRewriteTest, OnlyWholeTextsSurvive) {
  EXPECT_EQ(ItemSurvivesRewrite(GetParam().raw), GetParam().survives) << GetParam().raw;
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemSurvivesRewriteTest,
    ::testing::Values(RawItemCase{"\"MASTER\"", true}, RawItemCase{"\"MAS,TER\"", true},
                      RawItemCase{"\"\"", true}, RawItemCase{"X", true}, RawItemCase{"-99", true},
                      RawItemCase{"", true}, RawItemCase{"\"MAS\"TER\"", false},
                      RawItemCase{"\"MAS\"", true}, RawItemCase{"\"MASTER", false},
                      RawItemCase{"\"", false}, RawItemCase{"MAS\"TER", false},
                      RawItemCase{"\"MAS\rTER\"", false}, RawItemCase{"MAS\nTER", false},
                      RawItemCase{"\"MAS\x1aTER\"", false}, RawItemCase{"MASTER\x1a", false}));

struct ExpansionCase {
  std::string base, suffix9, suffix5, column3;
  std::string expected5, expected3;
};

class LinkTagNamesTest : public LinkFixture, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(LinkTagNamesTest, BlankColumnsTakeTheBaseTagAndTheirSuffix) {
  const ExpansionCase& c = GetParam();
  SetVariables(1, 0, 0);
  link.Config.InputDcsTags[1][5] = c.base;
  link.Config.InputDcsTags[1][3] = c.column3;
  link.Config.AttributeSuffixes[9] = c.suffix9;
  link.Config.AttributeSuffixes[5] = c.suffix5;
  BuildLinkTagNames(state.Displayed().Tags, link.Config);
  ASSERT_EQ(link.Config.LinkTagNames.size(), 19u);
  EXPECT_EQ(link.Config.LinkTagNames[5], c.expected5);
  EXPECT_EQ(link.Config.LinkTagNames[3], c.expected3);
  EXPECT_EQ(link.Config.LinkTagNames[1], "");  // a blank column without a suffix stays blank
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTagNamesTest,
    ::testing::Values(ExpansionCase{"FIC101", ".SP", ".HI", "", "FIC101.SP", "FIC101.HI"},
                      ExpansionCase{"FIC101  ", "", ".HI ", "", "FIC101", "FIC101.HI"},
                      ExpansionCase{"FIC101", ".SP", ".HI", "HILIM", "FIC101.SP", "HILIM"},
                      ExpansionCase{"", ".SP", ".HI", "", "", ""}));

class InterfaceTailTest : public InterfaceFileTest {
 protected:
  InterfaceTailTest() {
    EXPECT_TRUE(WriteInterfaceFile(state, link));
    lines = TvfLines();
  }
  std::vector<std::string> lines;
};

// The section keeps 51 entries: a 52nd is refused with its line, and the rest of the file is read.
TEST_F(InterfaceTailTest, AFiftySecondMiscEntryIsRefusedAndTheRestRead) {
  auto at = lines.begin() + IndexOf(lines, "\"END MDB TAGS\"");
  std::vector<std::string> entries;
  for (int m = 3; m <= 52; ++m) entries.push_back("\"COL" + std::to_string(m) + ",TAG,R\"");
  lines.insert(at, entries.begin(), entries.end());
  PutTvf(lines);
  ExpectBox(InterfaceLinePrefix + std::to_string(IndexOf(lines, "\"COL52,TAG,R\"") + 1) +
                ": Misc Entry 52" + OneTooManySuffix,
            ui::Icon::Exclamation);
  link.Config = DcsTagConfig();
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  const DcsTagConfig& c = link.Config;
  EXPECT_EQ(c.MiscTagCount, 51);
  EXPECT_EQ(c.MiscTagList[51], "COL51,TAG,R");
  EXPECT_EQ(c.VersionTags[1], "VERPROG");
  EXPECT_EQ(c.PredictionTimes[1], 2);
  EXPECT_EQ(c.WatchdogOption, "ALT ");
  EXPECT_TRUE(c.LabModelOption);
  EXPECT_EQ(c.LinkTagNames.size(), 1u + 36 + 63 + 6);
}

TEST_F(InterfaceTailTest, AFileEndingAfterTheLabTagsKeepsTheWatchdogOptionAndClearsTheLabOption) {
  lines.resize(IndexOf(lines, "\"END LABTIME TAGS\"") + 1);
  PutTvf(lines);
  link.Config = DcsTagConfig();
  link.Config.WatchdogOption = "ALT ";
  link.Config.LabModelOption = true;
  ReadInterfaceFile(state, link);
  EXPECT_FALSE(link.Config.LabModelOption);
  EXPECT_EQ(link.Config.WatchdogOption, "ALT ");
  EXPECT_EQ(link.Config.CvLabTimeTag[3], "LT3");
  EXPECT_EQ(link.Config.LinkTagNames.size(), 1u + 36 + 63 + 6);
}

TEST_F(InterfaceFileTest, ATextThatWouldBreakTheFileIsRefusedAndTheOldFileKept) {
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  const std::string old = TvfBytes();
  for (const std::string& bad : {std::string("GROUP\"1"), std::string("GROUP\r\n1"),
                                 std::string("GROUP\0"
                                             "1",
                                             7),
                                 std::string("GROUP\x1a"
                                             "1")}) {
    link.Config.LinkTopic = bad;
    ExpectBox(std::string(InterfaceWriteFailedText) +
                  "5\n\rThe text of LinkTopic holds a double quote, a line end, a NUL or a Ctrl-Z",
              ui::Icon::Stop);
    EXPECT_FALSE(WriteInterfaceFile(state, link));
    EXPECT_EQ(TvfBytes(), old);
  }
  EXPECT_TRUE(env.dialogs.AllAnswered());
}

}  // namespace
}  // namespace torve::processlink::testing
