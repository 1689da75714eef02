// The interface file's misc history section read by the process link and by the history
// database's set-up: both take the same entries, and say the same refusal with its line, so that
// the link's values and the history's columns never stand apart.

#include <algorithm>
#include <string>
#include <vector>

#include "LinkFixture.h"
#include "torve/db/Database.h"
#include "torve/online/HistoryDatabase.h"
#include "torve/online/Messages.h"
#include "torve/online/TagModelFiles.h"
#include "torve/processlink/InterfaceFile.h"
#include "torve/processlink/Messages.h"

namespace torve::processlink::testing {
namespace {

// The section as the link writes it: its marker, the count line and two entries.
const std::vector<std::string> SoundSection{"\"MISC MDB TAGS\"", "2,20160", "\"FLOW1, FT100 ,W\"",
                                            "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""};

// The section's lines from the count line on as the case writes them; the history columns both
// readers must take; the refusal both must say, if any: its line (0-based within the section,
// the marker being line 0) and reason. The count is not used: both take the entries found.
struct SectionCase {
  const char* label;
  std::vector<std::string> lines;
  std::vector<std::string> columns;
  std::size_t refusedLine = 0;
  std::string reason;
};

void PrintTo(const SectionCase& c, std::ostream* os) {
  *os << c.label;
}

std::vector<std::string> FiftyTwoEntries() {
  std::vector<std::string> lines{"52,20160"};
  for (int m = 1; m <= 52; ++m) lines.push_back("\"COL" + std::to_string(m) + ",TAG,R\"");
  lines.push_back("\"END MDB TAGS\"");
  return lines;
}

std::vector<std::string> FiftyOneColumns() {
  std::vector<std::string> columns;
  for (int m = 1; m <= 51; ++m) columns.push_back("COL" + std::to_string(m));
  return columns;
}

class MiscSectionAcrossReaders : public LinkFixture,
                                 public ::testing::WithParamInterface<SectionCase> {
 protected:
  MiscSectionAcrossReaders() {
    SetVariables(1, 1, 0);
    online::testing::EditDisplayed(state, [](online::ControllerContext& shown) {
      common::TagTable& tags = shown.Tags;
      tags.Tags[1].TagSpFlag = tags.Tags[1].TagSafetyFlag = 'X';
      tags.Tags[2].TagQualityFlag = 'X';
    });
    FillConfig();
    link.WriteInterfaceOnly = true;
    EXPECT_TRUE(WriteInterfaceFile(state, link));
    int result = 0;
    online::testing::EditDisplayed(state, [&](online::ControllerContext& shown) {
      online::WriteTagFile(state, shown, result);
    });
    EXPECT_EQ(result, 0);
    state.Queue.HoldEntries(std::nullopt, {{.QueueName = "LINK1", .QueuePeriod = 60}});
  }

  // The written file with its misc section's lines after the marker replaced by `lines`; the
  // 0-based index of the marker.
  std::size_t PutSection(const std::vector<std::string>& lines) {
    std::vector<std::string> file = TvfLines();
    const auto marker =
        std::search(file.begin(), file.end(), SoundSection.begin(), SoundSection.end());
    EXPECT_NE(marker, file.end());
    const auto at = marker - file.begin();
    file.erase(marker + 1, marker + static_cast<long>(SoundSection.size()));
    file.insert(file.begin() + at + 1, lines.begin(), lines.end());
    PutTvf(file);
    return static_cast<std::size_t>(at);
  }

  // The history columns of the link's misc entries: each entry's text before its first comma.
  std::vector<std::string> LinkColumns() const {
    std::vector<std::string> columns;
    for (int m = 1; m <= link.Config.MiscTagCount; ++m) {
      const std::string& entry = link.Config.MiscTagList[m];
      columns.push_back(entry.substr(0, entry.find(',')));
    }
    return columns;
  }

  // The misc columns of the history database: those after the MV's and DV's of Service_Factors.
  std::vector<std::string> HistoryColumns() const {
    db::Database db =
        db::Database::Open(state.StartUp().OnlineDir / "LINK1" / "LINK1.mdb", db::Access::ReadOnly);
    const std::vector<std::string> names = db.ColumnNames("Service_Factors");
    constexpr std::size_t before = 3 + 6;  // Date_Time, AbortCode, ServFac and MV1's six
    if (names.size() < before) return {};
    return {names.begin() + before, names.end()};
  }
};

TEST_P(MiscSectionAcrossReaders, TakeTheSameEntriesAndSayTheSameRefusal) {
  const SectionCase& c = GetParam();
  const std::size_t marker = PutSection(c.lines);
  const std::string line = std::to_string(marker + c.refusedLine + 1);
  if (!c.reason.empty())
    ExpectBox(InterfaceLinePrefix + line + ": " + c.reason, ui::Icon::Exclamation);
  ReadInterfaceFile(state, link);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(LinkColumns(), c.columns);

  const auto path = state.StartUp().OnlineDir / "LINK1" / "LINK1.tvf";
  if (!c.reason.empty())
    env.dialogs.ExpectMessageText(online::MiscTagsRefusedPrefix + path.string() + ", Line " + line +
                                  ": " + c.reason);
  online::SetupHistoryDatabase(state, 1);
  EXPECT_TRUE(env.dialogs.AllAnswered());
  EXPECT_EQ(HistoryColumns(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiscSectionAcrossReaders,
    ::testing::Values(
        SectionCase{
            "AsWritten", {SoundSection.begin() + 1, SoundSection.end()}, {"FLOW1", "TEMP1"}, 0, ""},
        SectionCase{
            "BlanksAroundAnEntry",
            {"2,20160", "\"FLOW1, FT100 ,W\"", " \t\"TEMP1,TT200,R\"\t", "\"END MDB TAGS\""},
            {"FLOW1", "TEMP1"},
            0,
            ""},
        SectionCase{"CountBeyondTheEntries",
                    {"3,20160", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1", "TEMP1"},
                    0,
                    ""},
        SectionCase{"CountBelowTheEntries",
                    {"1,20160", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1", "TEMP1"},
                    0,
                    ""},
        SectionCase{"CountNotAWholeNumber",
                    {"1.5,20160", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1", "TEMP1"},
                    1,
                    std::string("MiscTagCount") + NotWholeNumberSuffix},
        SectionCase{"CountLineWithoutTheLength",
                    {"2", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1", "TEMP1"},
                    1,
                    std::string("MiscTagCount And HistoryLength: ") + ItemCountText + "1" +
                        CountWrittenText + "2" + NotReadText},
        SectionCase{"CountBeyondA16BitCount",
                    {"70000,20160", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1", "TEMP1"},
                    0,
                    ""},
        SectionCase{"EntryWithoutItsQuotes",
                    {"2,20160", "\"FLOW1, FT100 ,W\"", "TEMP1,TT200,R", "\"END MDB TAGS\""},
                    {"FLOW1"},
                    3,
                    std::string("Misc Entry 2") + NotQuotedSuffix},
        SectionCase{"EntryWithAQuoteInside",
                    {"2,20160", "\"FLOW1, FT100 ,W\"", "\"TEMP1,TT\"200,R\"", "\"END MDB TAGS\""},
                    {"FLOW1"},
                    3,
                    std::string("Misc Entry 2") + ItemRefusedSuffix},
        SectionCase{"EntriesAboveTheLimit", FiftyTwoEntries(), FiftyOneColumns(), 53,
                    std::string("Misc Entry 52") + OneTooManySuffix}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace torve::processlink::testing
