#include <algorithm>
#include <string>
#include <vector>

#include "ReaderSession.h"
#include "torve/library/TagModelReaders.h"

namespace torve::library {
namespace {

constexpr std::int32_t kFailed = 1;

// Appends `name` to a role's list when the table has room; the count goes on regardless, so that
// a surplus shows in the count checks.
template <typename Table>
void AppendName(Table& names, int& count, const std::string& name) {
  ++count;
  if (count <= Table::kSize) names(count) = name;
}

// MvAsDv block: the CV rows (a CV name, then the MVs that act on it only as disturbances) read as
// one list of texts. Items between a CV's name and the next CV's name belong to the first; the
// last CV's items run up to the first blank item.
void ReadMvAsDv(ControllerCommon& cc, textio::FreeFormatReader& reader) {
  cc.MV_ACTS_ON.Fill(1);
  if (cc.NCV < 1) return;
  std::vector<std::string> items(static_cast<std::size_t>((cc.NMV + 1) * cc.NCV));
  (void)reader.ReadAll(items, 16);  // a short or unreadable block leaves the rest blank
  const int count = static_cast<int>(items.size());
  auto item = [&](int p) { return Name16(items[static_cast<std::size_t>(p - 1)]); };
  auto position = [&](int c) {
    for (int p = 1; p <= count; ++p) {
      if (item(p) == cc.CV_NAMES(c)) return p;
    }
    return 0;
  };
  for (int c = 1; c <= cc.NCV; ++c) {
    const int first = position(c);
    if (first == 0) continue;
    const int next = c < cc.NCV ? position(c + 1) : 0;
    const bool byNextCv = next > first;
    for (int p = first + 1; p <= count; ++p) {
      if (byNextCv ? p >= next : item(p).IsBlank()) break;
      const int mv = FindName(cc.MV_NAMES, cc.NMV, item(p));
      if (mv != 0) cc.MV_ACTS_ON(c, mv) = 0;
    }
  }
}

}  // namespace

std::int32_t READ_TAG_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                           std::string_view tagFile) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, tagFile);
  if (!lines) return kFailed;
  ReaderSession session(ctx, cc.CTRL_NAME, ".TV1", std::move(*lines));
  auto& reader = session.reader();

  std::int32_t counts[5] = {};
  if (!session.Skip(3) ||
      !Ok(reader.Read({counts[0], counts[1], counts[2], counts[3], counts[4]}))) {
    session.Log();
    return kFailed;
  }
  cc.NMV = counts[0];
  cc.NFF = counts[1];
  cc.NCV = counts[2];
  // Doubled without overflow; a count beyond the table fails the point check below.
  cc.NP = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{counts[3]} * 2, -1, kMaxPoints + 1));
  cc.NM = counts[4] <= 1 ? 2 : counts[4];
  // The tag records index the tag columns: counts beyond the tables stop here.
  if (cc.NMV < 0 || cc.NMV > kMaxMv || cc.NFF < 0 || cc.NFF > kMaxFf || cc.NCV < 0 ||
      cc.NCV > kMaxCv) {
    return kFailed;
  }

  std::int32_t status = 0;
  int mvCount = 0, ffCount = 0, cvCount = 0;
  const int tags = cc.NMV + cc.NFF + cc.NCV;
  for (int n = 1; n <= tags; ++n) {
    std::string name, description, sp, dv, ramp, analyzer, safety, quality, economic, xform;
    float offset = 0.0f, scale = 0.0f;
    const auto result = reader.Read({{name, 16},
                                     {description, 30},
                                     {sp, 1},
                                     {dv, 1},
                                     {ramp, 1},
                                     {analyzer, 1},
                                     {safety, 1},
                                     {quality, 1},
                                     {economic, 1},
                                     offset,
                                     scale,
                                     {xform, 4}});
    if (result == textio::ReadResult::kEndOfFile) break;  // the count checks report it
    if (!Ok(result)) {
      session.Log();
      return kFailed;
    }
    cc.TAG_OFFSET(n) = offset;
    cc.TAG_SCALE(n) = scale;
    cc.TAG_XFORM(n) = xform;
    if (scale == 0.0f) {
      session.Log();
      status = kFailed;
    }
    if (dv == "X") {
      AppendName(cc.FF_NAMES, ffCount, name);
    } else if (sp == "X") {
      AppendName(cc.MV_NAMES, mvCount, name);
    } else if (quality == "X") {
      AppendName(cc.CV_NAMES, cvCount, name);
      if (cvCount <= kMaxCv) {
        cc.CV_ANALYZER(cvCount) = analyzer == "X" ? 1 : 0;
        cc.CV_RAMP(cvCount) = ramp == "X" ? 1 : 0;
      }
    }
  }

  if (ffCount != cc.NFF || cvCount != cc.NCV || mvCount != cc.NMV || cc.NM > kMaxMoves ||
      cc.NP > kMaxPoints || cc.NP < 4) {
    status = kFailed;
  }
  ReadMvAsDv(cc, reader);
  return status;
}

}  // namespace torve::library
