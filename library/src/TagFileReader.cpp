#include <algorithm>
#include <string>
#include <vector>

#include "ForeignFile.h"
#include "ReaderSession.h"
#include "torve/common/HeaderName.h"
#include "torve/common/RunFinding.h"
#include "torve/common/TagFileReading.h"
#include "torve/common/Text.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

constexpr std::int32_t kFailed = 1;
// The tag lines begin at line 5 (index 4), after the header and the counts.
constexpr std::size_t kFirstTagLineIndex = 4;

const std::string& TagLine(const std::vector<std::string>& lines, int tag) {
  return lines[kFirstTagLineIndex + static_cast<std::size_t>(tag) - 1];
}

// MV_ACTS_ON from the MvAsDv rows: row c names CV c, then the MVs that act on it only as
// disturbances.
void TakeMvAsDv(ControllerCommon& cc, const common::TagTable& table) {
  cc.MV_ACTS_ON.Fill(1);
  for (int c = 1; c <= cc.NCV; ++c) {
    const common::MvAsDvRow& row = table.MvAsDv[c];
    for (std::size_t k = 1; k < row.size() && !common::TrimRight(row[k]).empty(); ++k) {
      const int mv = FindName(cc.MV_NAMES, cc.NMV, Name16(row[k]));
      if (mv != 0) cc.MV_ACTS_ON(c, mv) = 0;
    }
  }
}

// The data area's counts, names and tag columns from the tables the tag file's reading took.
void TakeTagTables(ControllerCommon& cc, const common::TagFileTables& taken) {
  const common::TagTable& table = taken.table;
  cc.NMV = table.NumMV;
  cc.NFF = table.NumDV;
  cc.NCV = table.NumCV;
  // The reading takes 2 to 15 points and up to 10 moves: within the tables.
  cc.NP = taken.trajectoryPoints * 2;
  cc.NM = taken.movesPerMv <= 1 ? 2 : taken.movesPerMv;
  // Each tag's columns go to the position of its variable (TagOfMv, TagOfCv, TagOfFeedforward),
  // whatever the line order of the file: a variable is scaled and transformed as its own tag says.
  const auto takeColumns = [&cc](int position, const common::Tag& tag) {
    cc.TAG_OFFSET(position) = tag.TagScaleAdd;
    cc.TAG_SCALE(position) = tag.TagScaleMult;
    cc.TAG_XFORM(position) = tag.TagTransform;
  };
  int mvCount = 0, ffCount = 0, cvCount = 0;
  for (int n = 1; n <= table.NumTags; ++n) {
    const common::Tag& tag = table.Tags[n];
    switch (common::RoleOf(tag)) {
      case common::TagRole::DV:
        cc.FF_NAMES(++ffCount) = tag.TagName;
        takeColumns(TagOfFeedforward(cc, ffCount), tag);
        break;
      case common::TagRole::MV:
        cc.MV_NAMES(++mvCount) = tag.TagName;
        takeColumns(TagOfMv(cc, mvCount), tag);
        break;
      case common::TagRole::CV:
        cc.CV_NAMES(++cvCount) = tag.TagName;
        cc.CV_ANALYZER(cvCount) = tag.TagAnalyzerFlag == 'X' ? 1 : 0;
        cc.CV_RAMP(cvCount) = tag.TagRampFlag == 'X' ? 1 : 0;
        takeColumns(TagOfCv(cc, cvCount), tag);
        break;
    }
  }
  TakeMvAsDv(cc, table);
}

}  // namespace

std::int32_t READ_TAG_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                           std::string_view tagFile, std::string* refusalText) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, tagFile);
  if (!lines) return kFailed;
  if (RefusedAsEmpty(ctx, cc, tagFile, *lines, ".TV1", refusalText) ||
      RefusedAsForeign(ctx, cc, tagFile, *lines, common::HeaderControllerName(*lines), ".TV1",
                       refusalText)) {
    return kFailed;
  }
  const common::TagFileReading reading =
      common::ReadTagFileLines(std::string(tagFile), *lines, common::TagTable{});
  if (!reading.tables) {
    LOG_EVENT(ctx, cc.CTRL_NAME, ".TV1", reading.refusal);
    if (refusalText) *refusalText = reading.refusal;
    return kFailed;
  }
  const common::TagFileTables& taken = *reading.tables;
  // A tag line of the previous layout holds no scale and no transform: only the programs with
  // windows upgrade it.
  if (const int tag = taken.firstPreviousLayoutTag; tag != 0) {
    LOG_EVENT(ctx, cc.CTRL_NAME, ".TV1", TagLine(*lines, tag));
    return kFailed;
  }
  TakeTagTables(cc, taken);
  // A zero multiplier, which the scaling divides by, is what every program finds in the file
  // before it runs it: the error report says the finding the programs say.
  const auto finding = common::TagRunFinding(std::string(tagFile), taken.table);
  if (!finding) return 0;
  for (int n = 1; n <= taken.table.NumTags; ++n) {
    if (taken.table.Tags[n].TagScaleMult == 0.0f) {
      LOG_EVENT(ctx, cc.CTRL_NAME, ".TV1", TagLine(*lines, n));
    }
  }
  if (refusalText) *refusalText = finding->Text();
  return kFailed;
}

}  // namespace torve::library
