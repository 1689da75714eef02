// Records of the interface file that hold another number of items than the layout gives them,
// values its tail cannot take, and the time an overlong line costs.

#include <malloc.h>

#include <algorithm>
#include <ctime>

#include "InterfaceFileMutants.h"
#include "LinkFixture.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink::testing {
namespace {

std::string Refused(std::size_t line, const std::string& what) {
  return InterfaceLinePrefix + std::to_string(line) + ": " + what;
}

// The refusal of a record of `found` items where `written` belong.
std::string CountRefused(std::size_t line, const std::string& item, int found, int written) {
  return Refused(line, item + ": " + ItemCountText + std::to_string(found) + CountWrittenText +
                           std::to_string(written) + NotReadText);
}

class InterfaceRecordsTest : public LinkFixture {
 protected:
  InterfaceRecordsTest() {
    SetVariables(2, 3, 1);
    FillConfig();
    link.WriteInterfaceOnly = true;
    EXPECT_TRUE(WriteInterfaceFile(state, link));
    written = TvfLines();
  }
  // The 0-based index of the line as written.
  std::size_t At(const std::string& line) const {
    const auto at = std::find(written.begin(), written.end(), line);
    EXPECT_NE(at, written.end()) << line;
    return static_cast<std::size_t>(at - written.begin());
  }
  // Reads into a fresh configuration.
  const DcsTagConfig& ReadBack() {
    link.Config = DcsTagConfig();
    ReadInterfaceFile(state, link);
    return link.Config;
  }
  std::vector<std::string> written;
};

// A line as written, replaced by `edited` (none, one or more lines); the refusals expected, each
// given the 1-based number of the edited line; what the read must have left of the record.
struct EditCase {
  const char* label;
  std::string line;
  std::vector<std::string> edited;
  std::vector<std::string (*)(std::size_t)> messages;
  bool (*refusedLeft)(const DcsTagConfig&);
};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.label;
}

class EditedFileTest : public InterfaceRecordsTest, public ::testing::WithParamInterface<EditCase> {
 protected:
  // Puts the edited file, expects its refusals and reads it.
  const DcsTagConfig& ReadEdited() {
    const EditCase& c = GetParam();
    const std::size_t at = At(c.line);
    auto lines = written;
    lines.erase(lines.begin() + static_cast<long>(at));
    lines.insert(lines.begin() + static_cast<long>(at), c.edited.begin(), c.edited.end());
    PutTvf(lines);
    for (const auto message : c.messages) ExpectBox(message(at + 1), ui::Icon::Exclamation);
    const DcsTagConfig& config = ReadBack();
    EXPECT_TRUE(env.dialogs.AllAnswered());
    return config;
  }
};

// CV2's line as written, with column `column` left out (0: none) and `extra` tags appended.
std::string Cv2Row(int dropped, int extra) {
  std::string line = "\"CV2             \"";
  for (int column = 1; column <= CvColumns + extra; ++column) {
    if (column != dropped) line += ",\"TI2_" + std::to_string(column) + "\"";
  }
  return line;
}

std::string CodeLine(const std::string& suffix, int codes) {
  std::string line = "\"" + suffix + "\"";
  for (int c = 1; c <= codes; ++c) line += c == 1 ? ",\"1\"" : ",\"-99\"";
  return line;
}

class RecordCountTest : public EditedFileTest {};

// A row or attribute line of one item too few or too many, which would shift the items of the
// records after it, is refused with its line; every other record is read as written.
TEST_P(RecordCountTest, IsRefusedWithItsLineAndTheOtherRecordsRead) {
  const DcsTagConfig& c = ReadEdited();
  EXPECT_TRUE(GetParam().refusedLeft(c));
  for (int column = 1; column <= CvColumns; ++column) {
    EXPECT_EQ(c.CvDcsTags[3][column], "TI3_" + std::to_string(column));
  }
  EXPECT_EQ(c.CvDcsTags[1][21], "TI1_21");
  EXPECT_EQ(c.InputDcsTags[2][18], "FIC2_18");
  EXPECT_EQ(c.AttributeSuffixes[12], ".S12");
  EXPECT_EQ(c.AttributeSuffixes[32], ".S32");
  EXPECT_EQ(c.HandshakeCode, 3);
  EXPECT_EQ(c.InitAckCodes[2], 12);
  EXPECT_EQ(c.PredictionTimeTag, "PTIME");
}

bool Cv2Empty(const DcsTagConfig& c) {
  return std::all_of(c.CvDcsTags[2].begin(), c.CvDcsTags[2].end(),
                     [](const std::string& tag) { return tag.empty(); });
}
bool StatusEmpty(const DcsTagConfig& c) {
  return c.AttributeSuffixes[11].empty() && c.GoodQualityCode == 192;
}
bool RequestCodesDefault(const DcsTagConfig& c) {
  return c.AttributeSuffixes[24].empty() && c.InitRequestCodes[1] == 1 &&
         c.InitRequestCodes[10] == -99;
}
// The whole attribute section refused: every suffix and code as before the read.
bool AttributesDefault(const DcsTagConfig& c) {
  return std::all_of(c.AttributeSuffixes.begin() + 1, c.AttributeSuffixes.begin() + 33,
                     [](const std::string& s) { return s.empty(); }) &&
         c.GoodQualityCode == 0 && c.HandshakeCode == 1 && c.InitAckCodes[2] == -99;
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordCountTest,
    ::testing::Values(
        EditCase{"CvRowOneTagShort",
                 Cv2Row(0, 0),
                 {Cv2Row(20, 0)},
                 {[](std::size_t l) { return CountRefused(l, "The Tags Of CV2", 20, 21); }},
                 Cv2Empty},
        EditCase{"CvRowTwoTagsMergedInOneText",
                 Cv2Row(0, 0),
                 {Cv2Row(21, 0).substr(0, Cv2Row(21, 0).size() - 1) + ",TI2_21\""},
                 {[](std::size_t l) { return CountRefused(l, "The Tags Of CV2", 20, 21); }},
                 Cv2Empty},
        EditCase{"CvRowOneTagLong",
                 Cv2Row(0, 0),
                 {Cv2Row(0, 1)},
                 {[](std::size_t l) { return CountRefused(l, "The Tags Of CV2", 22, 21); }},
                 Cv2Empty},
        EditCase{"DvRowOneTagLong",
                 "\"DV1             \",\"DI1_1\",\"DI1_2\",\"DI1_3\",\"DI1_4\",\"DI1_5\",\"DI1_6\"",
                 {"\"DV1             \",\"DI1_1\",\"DI1_2\",\"DI1_3\",\"DI1_4\",\"DI1_5\","
                  "\"DI1_6\",\"DI1_7\""},
                 {[](std::size_t l) { return CountRefused(l, "The Tags Of DV1", 7, 6); }},
                 [](const DcsTagConfig& c) { return c.InputDcsTags[3][1].empty(); }},
        EditCase{"ServersLineOneItemLong",
                 "\"SRV1\",\"SRV2\"",
                 {"\"SRV1\",\"SRV2\",\"SRV3\""},
                 {[](std::size_t l) { return CountRefused(l, "The Link Servers", 3, 2); }},
                 [](const DcsTagConfig& c) {
                   return c.LinkServer1.empty() && c.LinkServer2.empty() &&
                          c.LinkTopic == "GROUP1.PC7";
                 }},
        EditCase{"AttributeLineOneItemShort",
                 "\".S11\",\"X\"",
                 {"\".S11\""},
                 {[](std::size_t l) { return CountRefused(l, "The Suffix Of Status", 1, 2); }},
                 StatusEmpty},
        EditCase{"AttributeLineOneItemLong",
                 "\".S11\",\"X\"",
                 {"\".S11\",\"X\",\"X\""},
                 {[](std::size_t l) { return CountRefused(l, "The Suffix Of Status", 3, 2); }},
                 StatusEmpty},
        EditCase{
            "CodeListOneCodeShort",
            CodeLine(".S24", 10),
            {CodeLine(".S24", 9)},
            {[](std::size_t l) { return CountRefused(l, "The Suffix Of Comp Request", 10, 11); }},
            RequestCodesDefault},
        EditCase{
            "CodeListOneCodeLong",
            CodeLine(".S24", 10),
            {CodeLine(".S24", 11)},
            {[](std::size_t l) { return CountRefused(l, "The Suffix Of Comp Request", 12, 11); }},
            RequestCodesDefault}),
    [](const auto& info) { return std::string(info.param.label); });

class AttributeSectionTest : public EditedFileTest {};

// An attribute section of another number of lines than the layout's 32 would shift the
// attributes after the extra or missing line: it is refused whole, named by its end, and the
// rest of the file is read. A first suffix that would not survive a rewrite is refused too.
TEST_P(AttributeSectionTest, IsRefusedAndTheRestRead) {
  const DcsTagConfig& c = ReadEdited();
  EXPECT_TRUE(GetParam().refusedLeft(c));
  EXPECT_EQ(c.CvDcsTags[2][21], "TI2_21");
  EXPECT_EQ(c.AttributeSuffixes[33], ".S33");
  EXPECT_EQ(c.MiscTagList[2], "TEMP1,TT200,R");
}

constexpr std::size_t AttributeEnd = 50;  // 1-based line of "END TORVE-DCS ATTR" as written

std::string SectionRefused(std::size_t endLine, int lines) {
  return Refused(endLine, std::string("The Attribute Section: ") + LineCountText +
                              std::to_string(lines) + CountWrittenText + "32" + NotReadText);
}
std::string FirstSuffixRefused(std::size_t line) {
  return Refused(line, std::string("The Suffix Of Validity High") + ItemRefusedSuffix);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, AttributeSectionTest,
    ::testing::Values(EditCase{"DoubledLine",
                               "\".S5\",\"X\"",
                               {"\".S5\",\"X\"", "\".S5\",\"X\""},
                               {[](std::size_t) { return SectionRefused(AttributeEnd + 1, 33); }},
                               AttributesDefault},
                      EditCase{"MissingLine",
                               "\".S5\",\"X\"",
                               {},
                               {[](std::size_t) { return SectionRefused(AttributeEnd - 1, 31); }},
                               AttributesDefault},
                      EditCase{"LineEndInTheFirstSuffix",
                               "\".S1\",\"X\"",
                               {"\".S", "1\",\"X\""},
                               {FirstSuffixRefused,
                                [](std::size_t) { return SectionRefused(AttributeEnd + 1, 33); }},
                               AttributesDefault},
                      EditCase{"QuoteInTheFirstSuffix",
                               "\".S1\",\"X\"",
                               {"\".S1\"X\""},
                               {FirstSuffixRefused},
                               [](const DcsTagConfig& c) {
                                 return c.AttributeSuffixes[1].empty() &&
                                        c.AttributeSuffixes[2] == ".S2" &&
                                        c.GoodQualityCode == 192 && c.HandshakeCode == 3;
                               }}),
    [](const auto& info) { return std::string(info.param.label); });

class TailValueTest : public EditedFileTest {};

// A value of the file's tail that the reader cannot take is refused with its line and item; the
// rest of the tail is read, so a rewrite loses nothing else.
TEST_P(TailValueTest, IsRefusedWithItsLineAndTheRestOfTheTailRead) {
  const DcsTagConfig& c = ReadEdited();
  EXPECT_TRUE(GetParam().refusedLeft(c));
  EXPECT_EQ(c.LoopHandshake, "YES ");
  EXPECT_EQ(c.ResetPredictionsTag, "RESETP");
  EXPECT_EQ(c.VersionTags[1], "VERPROG");
  EXPECT_EQ(c.VersionTags[2], "VERIF");
  EXPECT_TRUE(c.LinkAutoRestart);
  EXPECT_EQ(c.LabUpdateSwitchTag, "LABSW");
  EXPECT_EQ(c.CvLabTimeTag[3], "LT3");
  EXPECT_TRUE(c.LabModelOption);
  EXPECT_EQ(c.WatchdogOption, "ALT ");
}

// The misc entries and the prediction times as written.
bool MiscAndTimesKept(const DcsTagConfig& c) {
  return c.MiscTagCount == 2 && c.MiscTagList[2] == "TEMP1,TT200,R" && c.PredictionTimes[15] == 16;
}

INSTANTIATE_TEST_SUITE_P(
    Tail, TailValueTest,
    ::testing::Values(
        EditCase{
            "HistoryLengthNotWhole",
            "2,20160",
            {"2,20160.5"},
            {[](std::size_t l) {
              return Refused(l, std::string("HistoryLength") + NotWholeNumberSuffix);
            }},
            [](const DcsTagConfig& c) { return c.HistoryLength == 50400 && MiscAndTimesKept(c); }},
        EditCase{
            "MiscCountNotWhole",
            "2,20160",
            {"x,20160"},
            {[](std::size_t l) {
              return Refused(l, std::string("MiscTagCount") + NotWholeNumberSuffix);
            }},
            [](const DcsTagConfig& c) { return c.HistoryLength == 20160 && MiscAndTimesKept(c); }},
        EditCase{"BlankInsideTheMiscMarker",
                 "\"MISC MDB TAGS\"",
                 {"\"MISC MDB  TAGS\""},
                 {[](std::size_t l) {
                    return Refused(l, std::string("MISC MDB TAGS") + MarkerMissingSuffix);
                  },
                  // The section's lines are then passed over on the way to the next marker.
                  [](std::size_t l) {
                    return Refused(
                        l, std::string("The Line Before TRAJ PRED TIMES") + PassedOverSuffix);
                  }},
                 [](const DcsTagConfig& c) {
                   return c.MiscTagCount == 0 && c.PredictionTimes[15] == 16;
                 }},
        EditCase{"BlankInsideThePredictionMarker",
                 "\"TRAJ PRED TIMES\"",
                 {"\"TRAJ PRED  TIMES\""},
                 {[](std::size_t l) {
                    return Refused(l, std::string("TRAJ PRED TIMES") + MarkerMissingSuffix);
                  },
                  [](std::size_t l) {
                    return Refused(
                        l, std::string("The Line Before VERSION INFORMATION") + PassedOverSuffix);
                  }},
                 [](const DcsTagConfig& c) {
                   return c.PredictionTimes[3] == 6 && c.PredictionTimes[15] == 30 &&
                          c.MiscTagCount == 2;
                 }},
        EditCase{"ExtraItemAmongThePointSuffixes",
                 "\".S40\"",
                 {"\".S40\",\".S41\""},
                 {[](std::size_t l) {
                   return CountRefused(l, "The Suffix Of Prediction Point 8", 2, 1);
                 }},
                 [](const DcsTagConfig& c) {
                   return c.AttributeSuffixes[40].empty() && c.AttributeSuffixes[41] == ".S41" &&
                          MiscAndTimesKept(c);
                 }},
        EditCase{"PredictionTimeNotANumber",
                 "9",
                 {"nine"},
                 {[](std::size_t l) {
                   return Refused(l, std::string("Prediction Time 8") + NotWholeNumberSuffix);
                 }},
                 [](const DcsTagConfig& c) {
                   return c.PredictionTimes[8] == 16 && c.PredictionTimes[9] == 10;
                 }},
        EditCase{"SixteenthPredictionTime",
                 "16",
                 {"16", "17"},
                 {[](std::size_t l) {
                   return Refused(l + 1, std::string("Prediction Time 16") + OneTooManySuffix);
                 }},
                 [](const DcsTagConfig& c) { return c.PredictionTimes[15] == 16; }},
        EditCase{"ThirdVersionTag",
                 "\"VERIF\"",
                 {"\"VERIF\"", "\"VERX\""},
                 {[](std::size_t l) {
                   return Refused(l + 1, std::string("Version Tag 3") + OneTooManySuffix);
                 }},
                 MiscAndTimesKept}),
    [](const auto& info) { return std::string(info.param.label); });

// A file that ends before its tail, as an older writer's did, is read without a word.
TEST_F(InterfaceRecordsTest, AFileWithoutItsTailIsReadSilently) {
  auto lines = written;
  lines.resize(At("\"RESETP\"") + 1);
  PutTvf(lines);
  const DcsTagConfig& c = ReadBack();
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(c.ResetPredictionsTag, "RESETP");
  EXPECT_EQ(c.HistoryLength, 50400);
  EXPECT_EQ(c.LinkTagNames.size(), 1u + 36 + 63 + 6);
}

class OverlongLineTest : public InterfaceRecordsTest {
 protected:
  // The allocator keeps what it maps for the whole test: the time of a read is then the reader's
  // own work, not the allocator's mapping and returning of pages, whose cost changes with the
  // sizes at which it switches from the heap to mapped pages.
  OverlongLineTest() {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
  }
  ~OverlongLineTest() override {
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
  }
  // The processor time a read takes with the Status attribute's line made `items` items long,
  // the best of five reads after one more (processor time, so that other work on the machine
  // counts less).
  double ReadSeconds(int items) {
    const std::size_t at = At("\".S11\",\"X\"");
    auto lines = written;
    std::string& line = lines[at];
    line.reserve(line.size() + 4 * static_cast<std::size_t>(items));
    for (int i = 2; i < items; ++i) line += ",\"X\"";
    PutTvf(lines);
    double best = 1e9;
    for (int run = 0; run <= 5; ++run) {
      ExpectBox(CountRefused(at + 1, "The Suffix Of Status", items, 2), ui::Icon::Exclamation);
      const std::clock_t start = std::clock();
      ReadBack();
      if (run > 0)
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
  }
};

// Reading an attribute line costs time in proportion to its length: four times the items take
// about four times as long (a cost that grew with the square would take sixteen).
TEST_F(OverlongLineTest, IsReadInTimeLinearInItsLength) {
  const double small = ReadSeconds(16 * 1024);
  const double large = ReadSeconds(64 * 1024);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_LT(large / small, 8.0) << small << " s, " << large << " s";
}

// Over every edit of every line that carries data after the header (attributes, tag rows, point
// suffixes, the tail's texts, counts, entries, times, version and lab tags): the reader either
// says what it refuses, naming the edited line first, and does not report the file taken, or
// takes the file as it stands, so that its rewrite holds the same items as the edited file and
// reads back the same.
TEST_F(InterfaceRecordsTest, EveryEditIsEitherRefusedByItsLineOrWrittenBackAsItStands) {
  using mutants::Edit;
  int refused = 0, taken = 0;
  for (std::size_t at = 17; at < written.size(); ++at) {
    if (mutants::IsMarkerOrOption(written[at])) continue;
    for (const Edit edit : mutants::AllEdits) {
      const auto edited = mutants::Edited(written[at], edit);
      if (!edited) continue;
      const auto lines = mutants::Replaced(written, at, *edited);
      PutTvf(lines);
      const std::string label = mutants::Label(at, edit, lines);
      const std::size_t shownBefore = env.dialogs.Shown().size();
      try {
        ReadBack();
      } catch (const ui::UnexpectedDialog&) {
      }
      if (env.dialogs.Shown().size() > shownBefore) {
        ++refused;
        const std::string& text = env.dialogs.Shown()[shownBefore].text;
        const bool namesTheLine = text.rfind(Refused(at + 1, ""), 0) == 0 ||
                                  text.rfind(Refused(at + edited->size(), ""), 0) == 0;
        EXPECT_TRUE(namesTheLine) << label << "\n  said: " << text;
        // Not taken: a rewrite of what was read would write back less than the file holds.
        EXPECT_FALSE(ReadAnswering()) << label;
        continue;
      }
      ++taken;
      EXPECT_TRUE(ReadAnswering()) << label;
      const DcsTagConfig first = link.Config;
      ASSERT_TRUE(WriteInterfaceFile(state, link)) << label;
      const auto rewritten = mutants::Items(TvfLines()), held = mutants::Items(lines);
      const auto differ =
          std::mismatch(rewritten.begin(), rewritten.end(), held.begin(), held.end());
      EXPECT_TRUE(differ.first == rewritten.end() && differ.second == held.end())
          << label << "\n  item " << (differ.first - rewritten.begin()) << " written back as "
          << (differ.first == rewritten.end() ? "(none)" : *differ.first) << ", held "
          << (differ.second == held.end() ? "(none)" : *differ.second);
      EXPECT_TRUE(ReadBack() == first) << label;
    }
  }
  // Both outcomes occur: the edits are not all of one kind.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

// The file as the writer writes it is taken without a word and written back byte for byte.
TEST_F(InterfaceRecordsTest, ASoundFileIsReadSilentlyAndWrittenBackByteForByte) {
  const std::string bytes = TvfBytes();
  ReadBack();
  EXPECT_TRUE(env.dialogs.Shown().empty());
  ASSERT_TRUE(WriteInterfaceFile(state, link));
  EXPECT_EQ(TvfBytes(), bytes);
}
}  // namespace
}  // namespace torve::processlink::testing
