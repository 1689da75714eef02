/*
 * Works out the column layout of a controller's history tables from its tag and interface files,
 * and supplies the horizon, file memory and date texts that go with it. ReadHistoryLayout sets the
 * default history length, then reads the tag names, then the misc section, and gives nothing if
 * either read fails. The set-up code compares and creates tables by the position of these columns,
 * so their order matters as much as their names. DateTimeText and ParseDateTimeText convert
 * between clock times and one local text form.
 */
#include "HistoryFiles.h"

#include <algorithm>
#include <ctime>

#include "torve/common/MiscHistoryTags.h"
#include "torve/common/Text.h"
#include "torve/fs/Resolve.h"
#include "torve/online/BannerNotes.h"
#include "torve/online/FileAccess.h"
#include "torve/online/Messages.h"
#include "torve/online/Report.h"
#include "torve/online/ServiceNotes.h"
#include "torve/online/TagModelFiles.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/ListLine.h"
#include "torve/textio/WholeNumber.h"

namespace torve::online {
namespace {

bool ReadTagNames(OnlineState& state, ControllerContext& context, HistoryLayout& layout) {
  const auto path = context.PathOf(".tv1");
  if (!fs::FileExists(path)) return false;
  const auto lines = OpenForInput(state, path);
  if (!lines) return false;
  textio::ListReader reader(*lines);
  // The items are taken strictly in file order: the name here, the two header items after it
  // skipped unread, then the counts.
  CheckControllerName(state, reader.NextItem().value_or(""), context.Name, path);
  reader.NextItem();
  reader.NextItem();
  int counts[5] = {};
  // All five counts are consumed to reach the names, though only the first three are used. A
  // missing or negative count becomes 0, and the limits below cap the rest.
  for (int& count : counts) count = std::max<int>(reader.NextInt16().value_or(0), 0);
  common::TagTable& tags = context.Tags;
  tags.NumMV = std::min(counts[0], common::MaxMV);
  tags.NumDV = std::min(counts[1], common::MaxDV);
  tags.NumCV = std::min(counts[2], common::MaxCV);
  std::vector<std::string> names;
  for (int i = 0; i < tags.NumMV + tags.NumCV + tags.NumDV && !reader.AtEnd(); ++i) {
    names.push_back(common::Columns(reader.NextLine().value_or(""), 2, 17));
  }
  // A file that ends early leaves blank names for the rest, so the indexing below stays in range.
  names.resize(tags.NumMV + tags.NumCV + tags.NumDV, std::string(common::TagNameWidth, ' '));
  for (int k = 0; k < tags.NumMV; ++k) {
    tags.InputNames[k + 1] = names[k];
    layout.mvs.push_back(common::TrimRight(names[k]));
  }
  for (int j = 0; j < tags.NumCV; ++j) {
    tags.OutputNames[j + 1] = names[tags.NumMV + j];
    layout.cvs.push_back(common::TrimRight(names[tags.NumMV + j]));
  }
  for (int i = 0; i < tags.NumDV; ++i) {
    // The counts come as MV, DV, CV but the names as MV, CV, DV. With 2 MVs, 3 CVs and 1 DV,
    // names[0..1] are MVs, names[2..4] CVs and names[5] the DV, which becomes InputNames[3]
    // because DVs follow the MVs there.
    tags.InputNames[tags.NumMV + i + 1] = names[tags.NumMV + tags.NumCV + i];
    layout.dvs.push_back(common::TrimRight(names[tags.NumMV + tags.NumCV + i]));
  }
  return true;
}

// The history length the misc section gives, said once while a refused one holds.
void TakeHistoryLength(OnlineState& state, const ControllerContext& context,
                       const std::filesystem::path& path, const common::MiscSection& section,
                       HistoryLayout& layout) {
  // The layout still holds the start-up default at this point, so the note can quote the length
  // that is kept.
  if (section.lengthRefusal) {
    // A length of no minutes would keep no record: the default is kept.
    NoteService(state, HistoryLengthSubject(context.Name),
                HistoryLengthRefusedPrefix + path.string() + ": " + section.lengthText +
                    " Minutes; " + std::to_string(layout.historyLength) + " Minutes Kept");
  } else if (section.historyLength) {
    ClearServiceNote(state, HistoryLengthSubject(context.Name));
    layout.historyLength = *section.historyLength;
  }
}

// The misc columns are the entries the section's one reading takes, the ones the process link
// reads values for; the first line it refuses is said once while it holds.
bool ReadMiscTags(OnlineState& state, ControllerContext& context, HistoryLayout& layout) {
  const auto path = context.PathOf(".tvf");
  // Having no interface file is a normal case with no misc columns. One that exists but cannot be
  // opened fails the whole layout, since a database made from it would lack those columns.
  if (!fs::FileExists(path)) return true;
  const auto lines = OpenForInput(state, path);
  if (!lines) return false;
  textio::ListReader reader(*lines);
  // Only a file that opens with this version item has its next item checked as the controller
  // name.
  if (common::TrimRight(reader.NextItem().value_or("")) == "VERSION 5.0") {
    CheckControllerName(state, reader.NextItem().value_or(""), context.Name, path);
  }
  const auto marker = common::FindMiscSection(*lines, 0);
  if (!marker) return true;
  const common::MiscSection section =
      common::ReadMiscSection(path, *lines, *marker, common::MiscEntryForm::AsStored);
  TakeHistoryLength(state, context, path, section, layout);
  // The first line it refuses, the length aside (said with its own note).
  std::optional<common::LineRefusal> refused = section.countRefusal;
  // A refused count takes precedence over refused entries, and of those only the first is said.
  if (!refused && !section.entryRefusals.empty()) refused = section.entryRefusals.front();
  if (refused) {
    NoteService(state, MiscTagsSubject(context.Name),
                MiscTagsRefusedPrefix + refused->file.string() + ", Line " +
                    std::to_string(refused->line) + ": " + refused->reason);
  } else {
    ClearServiceNote(state, MiscTagsSubject(context.Name));
  }
  // Entries the section did accept become columns even when another line was refused.
  for (const std::string& entry : section.entries)
    layout.misc.push_back(common::MiscColumnName(entry));
  return true;
}

}  // namespace

std::vector<HistoryColumn> HistoryLayout::ServiceFactorsColumns() const {
  // Three fixed columns come first, then six for each MV, one for each DV and one for each misc
  // entry: 2 MVs, 1 DV and 2 misc entries make 3 + 12 + 1 + 2 = 18.
  std::vector<HistoryColumn> columns{
      {"Date_Time", "DATE"}, {"AbortCode", "REAL"}, {"ServFac", "REAL"}};
  for (const std::string& mv : mvs) {
    columns.insert(columns.end(), {{mv, "REAL"},
                                   {mv + "_Hi", "REAL"},
                                   {mv + "_Lo", "REAL"},
                                   {mv + "_SS", "REAL"},
                                   {mv + "_Mode", "SMALLINT"},
                                   {mv + "_NewSP", "REAL"}});
  }
  for (const std::string& dv : dvs) columns.push_back({dv, "REAL"});
  for (const std::string& name : misc) columns.push_back({name, "REAL"});
  return columns;
}

std::vector<HistoryColumn> HistoryLayout::CvFactorsColumns() const {
  // Two fixed columns, then six for each CV, so the first CV starts at position 2 and the second
  // at position 8.
  std::vector<HistoryColumn> columns{{"Date_Time", "DATE"}, {"CVFac", "REAL"}};
  for (const std::string& cv : cvs) {
    columns.insert(columns.end(), {{cv, "REAL"},
                                   {cv + "_Hi", "REAL"},
                                   {cv + "_Lo", "REAL"},
                                   {cv + "_SS", "REAL"},
                                   {cv + "_PredErr", "REAL"},
                                   {cv + "_LastVal", "REAL"}});
  }
  return columns;
}

std::optional<HistoryLayout> ReadHistoryLayout(OnlineState& state, ControllerContext& context) {
  // MakeContext leaves the folder empty for a name that breaks the name rule, so there is nothing
  // to read.
  if (context.Folder.empty()) return std::nullopt;
  HistoryLayout layout;
  layout.historyLength = state.StartUp().HistoryLength;
  if (!ReadTagNames(state, context, layout)) return std::nullopt;
  if (!ReadMiscTags(state, context, layout)) return std::nullopt;
  return layout;
}

void HoldHistoryNote(OnlineState& state, const std::string& name, const std::filesystem::path& path,
                     const std::string& why) {
  HoldBannerNote(state, HistorySubject(name), HistoryNotUpdatedPrefix + path.string() + ": " + why);
}

void RememberHistoryFile(OnlineState& state, const std::string& name,
                         const std::filesystem::path& path) {
  state.History.RememberFile(name, VersionOf(path));
}

bool IsHistoryFileRemembered(const OnlineState& state, const std::string& name,
                             const std::filesystem::path& path) {
  return state.History.FileRemembered(name, VersionOf(path));
}

int EntryModelHorizon(const OnlineState& state, int entry) {
  // The displayed controller's horizon is already in run steps, so its model file is not read
  // again.
  if (entry == state.Queue.Index()) return state.Displayed().ModelHorizon;
  const ControllerContext context =
      MakeContext(state.StartUp().OnlineDir, state.Queue.Name(entry), entry);
  if (context.Folder.empty()) return 0;
  const auto model = ReadModelHorizonLine(context.PathOf(".tv2"));
  if (!model) return 0;
  // A period below the minimum counts as 5 seconds, so an entry with period 0 still gets a usable
  // divisor of time.
  return ModelHorizonInRunSteps(*model, std::max(state.Queue.Period(entry), MinimumRunPeriod));
}

std::string DateTimeText(std::chrono::system_clock::time_point when) {
  const textio::DateTimeFields t = textio::LocalFields(when);
  char text[32];
  // Zero-padded fixed widths, such as 2024-03-05 07:08:09, make the texts sort by time. HeaderDate
  // cuts year, month-day and time out by position, so the widths must stay.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::optional<std::chrono::system_clock::time_point> ParseDateTimeText(const std::string& text) {
  std::tm fields{};
  // All six numbers must be present: a date alone yields three and is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &fields.tm_year, &fields.tm_mon,
                  &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6) {
    return std::nullopt;
  }
  // A year outside what the history keeps could not be subtracted from another in clock ticks.
  if (fields.tm_year < 1900 || fields.tm_year > 9999) return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  // A negative value lets mktime decide whether daylight saving applies; the fields are local
  // time, as DateTimeText writes them.
  fields.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&fields);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return textio::ClockTimeOf(seconds);
}

}  // namespace torve::online
