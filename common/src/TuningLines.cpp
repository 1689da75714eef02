/*
 * Converts tuning between text lines and memory, reading four layouts but writing just the current
 * one. A reading fills in defaults, then passes one cursor through the version, header,
 * trajectory, variable blocks and options, and last completes what older layouts lack. Each step
 * either moves the cursor past the lines it accepts or returns a refusal that ends the reading.
 * The field tables fix the order of values for both directions, so reader and writer change
 * together.
 */
#include "torve/common/TuningLines.h"

#include <algorithm>
#include <optional>
#include <span>

#include "LineItemsCheck.h"
#include "torve/common/LineItems.h"
#include "torve/common/Text.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/ListLine.h"

namespace torve::common {
namespace {

// Controller name, date and time, which stand in this order in all layouts, after the version line
// where there is one.
constexpr int HeaderLines = 3;

struct VersionText {
  const char* text;
  TuningLayout layout;
};
constexpr VersionText Versions[] = {
    {TuningVersion, TuningLayout::Current},
    {"VERSION 5.3.0 ", TuningLayout::V530},
    {"VERSION 5.0   ", TuningLayout::V50},
};

// The oldest layout has no version line, so its first item is the controller name. Text that
// matches no known version therefore means Oldest. Trailing spaces do not count in the comparison.
TuningLayout LayoutOf(const std::string& firstItem) {
  for (const auto& version : Versions) {
    if (TrimRight(firstItem) == TrimRight(version.text)) return version.layout;
  }
  return TuningLayout::Oldest;
}

// The order is that of the items in the file, and TuningFileLines writes by it as well. The last
// two fields must stay last, because V50 is read as the first 11 of these 13.
constexpr float CvTuning::*CvAllFields[] = {
    &CvTuning::CvValidHigh,       &CvTuning::CvValidLow,      &CvTuning::CvTargetHighHigh,
    &CvTuning::CvTargetLowLow,    &CvTuning::CvTargetHigh,    &CvTuning::CvTargetLow,
    &CvTuning::CvPenaltyHighHigh, &CvTuning::CvPenaltyLowLow, &CvTuning::CvPenaltyHigh,
    &CvTuning::CvPenaltyLow,      &CvTuning::CvPenaltyRamp,   &CvTuning::CvMaxDevHigh,
    &CvTuning::CvMaxDevLow};
// The oldest layout's CV line: these five, then a number and a whole number that are dropped.
constexpr float CvTuning::*CvOldestFields[] = {&CvTuning::CvTargetHigh, &CvTuning::CvTargetLow,
                                               &CvTuning::CvPenaltyHigh, &CvTuning::CvPenaltyLow,
                                               &CvTuning::CvPenaltyRamp};
// The two validity limits must stay in front, because the oldest layout is read by skipping them.
constexpr float MvTuning::*MvAllFields[] = {&MvTuning::MvValidHigh, &MvTuning::MvValidLow,
                                            &MvTuning::MvLimitHigh, &MvTuning::MvLimitLow,
                                            &MvTuning::MvMoveSize,  &MvTuning::MvMovePenalty,
                                            &MvTuning::MvMoveCost,  &MvTuning::MvRestValue};

// The CV values of each layout.
std::span<float CvTuning::*const> CvFieldsOf(TuningLayout layout) {
  // Gives 13 fields for Current and V530, 11 for V50 and 5 for Oldest.
  switch (layout) {
    case TuningLayout::Current:
    case TuningLayout::V530:
      return CvAllFields;
    case TuningLayout::V50:
      return std::span(CvAllFields).first(11);
    case TuningLayout::Oldest:
      break;
  }
  return CvOldestFields;
}

// Eight fields, or the last six for the oldest layout; the action that follows them on the line is
// not among them.
std::span<float MvTuning::*const> MvFieldsOf(TuningLayout layout) {
  return layout == TuningLayout::Oldest ? std::span(MvAllFields).subspan(2) : MvAllFields;
}

// The item that holds `field` in a values line of `fields`; 0 when the layout does not hold it.
template <typename Tuning>
std::size_t ItemOf(std::span<float Tuning::*const> fields, float Tuning::*field) {
  // Items count from 1, which frees 0 for a missing field. CvTargetHigh is item 5 in the current
  // layout but item 1 in the oldest.
  const auto at = std::find(fields.begin(), fields.end(), field);
  return at == fields.end() ? 0 : static_cast<std::size_t>(at - fields.begin()) + 1;
}

// A rule on the values of one variable: `broken` refuses the item of `field`, for `reason`. A rule
// that compares with `other` holds only where the layout holds both.
template <typename Tuning>
struct OrderRule {
  // Worked out when the rule table is built, even for fields the layout lacks; CheckOrder leaves
  // those out afterwards.
  bool broken;
  float Tuning::*field;
  float Tuning::*other;
  const char* reason;
};

// Refuses the first item of `values` that breaks one of `rules`: the limits out of their order, a
// negative penalty, move size or deviation. The library runs on none of these.
template <typename Tuning, std::size_t N>
void CheckOrder(LineItemsCheck& values, std::span<float Tuning::*const> fields,
                const OrderRule<Tuning> (&rules)[N]) {
  for (const OrderRule<Tuning>& rule : rules) {
    const std::size_t item = ItemOf(fields, rule.field);
    // A field the layout lacks still holds its default. Comparing a value from the file with that
    // default could refuse a good line, so such a rule is passed over.
    if (!rule.broken || item == 0 || (rule.other && ItemOf(fields, rule.other) == 0)) continue;
    // One refusal per line is enough, so the order of the rules decides which problem is reported.
    values.Refuse(item, rule.reason);
    return;
  }
}

// Requires validity low <= low-low <= low <= high <= high-high <= validity high, and no negative
// penalty or deviation. Equal neighbours pass. With a high target of 50 and a low target of 60,
// the current layout refuses item 5, the high target.
void CheckCvOrder(LineItemsCheck& values, std::span<float CvTuning::*const> fields,
                  const CvTuning& cv) {
  using T = CvTuning;
  constexpr const char* negative = "Is Negative";
  const OrderRule<T> rules[] = {
      {cv.CvTargetHighHigh > cv.CvValidHigh, &T::CvTargetHighHigh, &T::CvValidHigh,
       "Is Above The Validity High Limit"},
      {cv.CvTargetHigh > cv.CvTargetHighHigh, &T::CvTargetHigh, &T::CvTargetHighHigh,
       "Is Above The High-High Target"},
      // A high target that falls short of the low one by a rounding is raised by the library.
      {cv.CvTargetHigh < cv.CvTargetLow && cv.CvTargetHigh + 0.0001f < cv.CvTargetLow,
       &T::CvTargetHigh, &T::CvTargetLow, "Is Below The Low Target"},
      {cv.CvTargetLow < cv.CvTargetLowLow, &T::CvTargetLow, &T::CvTargetLowLow,
       "Is Below The Low-Low Target"},
      {cv.CvTargetLowLow < cv.CvValidLow, &T::CvTargetLowLow, &T::CvValidLow,
       "Is Below The Validity Low Limit"},
      {cv.CvPenaltyHighHigh < 0.0f, &T::CvPenaltyHighHigh, nullptr, negative},
      {cv.CvPenaltyLowLow < 0.0f, &T::CvPenaltyLowLow, nullptr, negative},
      {cv.CvPenaltyHigh < 0.0f, &T::CvPenaltyHigh, nullptr, negative},
      {cv.CvPenaltyLow < 0.0f, &T::CvPenaltyLow, nullptr, negative},
      {cv.CvPenaltyRamp < 0.0f, &T::CvPenaltyRamp, nullptr, negative},
      {cv.CvMaxDevHigh < 0.0f, &T::CvMaxDevHigh, nullptr, negative},
      {cv.CvMaxDevLow < 0.0f, &T::CvMaxDevLow, nullptr, negative},
  };
  CheckOrder(values, fields, rules);
}

// Requires validity low <= low limit <= high limit <= validity high. Move size and move penalty
// may be zero but not negative; move cost and rest value have no rule here and may take either
// sign.
void CheckMvOrder(LineItemsCheck& values, std::span<float MvTuning::*const> fields,
                  const MvTuning& mv) {
  using T = MvTuning;
  const OrderRule<T> rules[] = {
      {mv.MvLimitHigh > mv.MvValidHigh, &T::MvLimitHigh, &T::MvValidHigh,
       "Is Above The Validity High Limit"},
      {mv.MvLimitLow > mv.MvLimitHigh, &T::MvLimitLow, &T::MvLimitHigh, "Is Above The High Limit"},
      {mv.MvLimitLow < mv.MvValidLow, &T::MvLimitLow, &T::MvValidLow,
       "Is Below The Validity Low Limit"},
      {mv.MvMoveSize < 0.0f, &T::MvMoveSize, nullptr, "Is Negative"},
      {mv.MvMovePenalty < 0.0f, &T::MvMovePenalty, nullptr, "Is Negative"},
  };
  CheckOrder(values, fields, rules);
}

std::optional<std::string> StateWord(LineItemsCheck& check, std::size_t k) {
  // The words are four characters wide, with the padding as part of the word.
  static const std::vector<std::string> words{"YES ", "NO  "};
  return check.Word(k, words, "'YES ' Or 'NO  '");
}

// One pass over one file. The table is held by reference and must outlive the reading; the cursor
// is not rewound, so an object serves a single Read.
class TuningReading : LineCursor {
 public:
  TuningReading(const std::filesystem::path& path, const std::vector<std::string>& lines,
                const TagTable& tags, BlockOrder order)
      : LineCursor(path, lines), tags_(tags), order_(order) {}

  std::optional<LineRefusal> Read(TuningFileItems& out, int modelHorizon) {
    // The layout has to be known before the defaults and before the first line is consumed, since
    // both depend on it. No lines at all count as the current layout.
    out.layout = LayoutOf(held_ > 0 ? FirstItem(lines_[0]) : std::string(TuningVersion));
    out.empty = held_ == 0;
    // Defaults go in before the lines are read, so a field or option that the file does not hold
    // keeps a usable value. An empty file ends here with the defaults alone.
    Defaults(out, modelHorizon);
    if (out.empty) return std::nullopt;
    if (out.layout != TuningLayout::Oldest) {
      if (auto refusal = OneItem("The Version Line")) return refusal;
    }
    // Pointers let one loop store the three header lines in their separate fields.
    std::string* header[] = {&out.name, &out.date, &out.time};
    for (int n = 0; n < HeaderLines; ++n) {
      if (AtEnd()) return EndsBefore("The Header Line");
      LineItemsCheck check = Check("The Header Line");
      if (check.Holds(1)) *header[n] = check.Text(1);
      if (check.Refusal()) return check.Refusal();
      ++at_;
    }
    if (auto refusal = Trajectory(out, modelHorizon)) return refusal;
    if (auto refusal = Body(out)) return refusal;
    if (auto refusal = Options(out.tuning)) return refusal;
    // Both option lines have been tried by now, so a line left over belongs to nothing and the
    // file is refused.
    if (!AtEnd()) return Refused(0, "Stands After The Option Lines");
    // Runs last and just on success, because it overwrites limits that the older layouts could not
    // supply.
    Complete(out);
    return std::nullopt;
  }

 private:
  static std::string FirstItem(const std::string& line) {
    const auto items = FreeFormatItems(line);
    return items.empty() ? std::string() : items.front();
  }

  // Checks that the line holds its one item and steps over it; the text itself was already judged
  // by LayoutOf.
  std::optional<LineRefusal> OneItem(const std::string& what) {
    LineItemsCheck check = Check(what);
    check.Holds(1);
    if (check.Refusal()) return check.Refusal();
    ++at_;
    return std::nullopt;
  }

  void Defaults(TuningFileItems& out, int modelHorizon) const {
    SetTuningDefaults(out.tuning, modelHorizon);
    // Gives the stored times the same starting values, which the trajectory lines then replace
    // point by point.
    out.storedTimes = out.tuning.TrajectoryTime;
    if (out.layout != TuningLayout::Oldest) return;
    // These apply to all slots, including those for which the file has no block; a name line read
    // later replaces its own.
    for (auto& cv : out.tuning.Cv) cv.CvCritical = "YES ";
    for (auto& mv : out.tuning.Mv) mv.MvCritical = "YES ";
    if (tags_.NumDV > 0) {
      for (auto& dv : out.tuning.Dv) dv.DvCritical = "YES ";
    }
  }

  std::optional<LineRefusal> Trajectory(TuningFileItems& out, int modelHorizon) {
    TuningData& t = out.tuning;
    for (int p = 1; p <= TrajectoryPoints; ++p) {
      const std::string what = "Trajectory Point " + std::to_string(p);
      if (AtEnd()) return EndsBefore(what);
      LineItemsCheck check = Check(what);
      if (check.Holds(2)) {
        // The time must fit a signed 16-bit number.
        const auto time = check.Whole(1, -32768, 32767, "From -32768 To 32767");
        const auto penalty = check.Number(2);
        if (time && penalty) {
          // Times from the file go to storedTimes, apart from the working times. In the newer
          // layouts the working times stay those computed from the model horizon; the penalties
          // are taken from the file directly.
          out.storedTimes[p] = *time;
          t.TrajectoryPenalty[p] = *penalty;
        }
      }
      if (check.Refusal()) return check.Refusal();
      ++at_;
    }
    if (out.layout == TuningLayout::Oldest) {
      t.TrajectoryTime = out.storedTimes;
      // The oldest layout does use its stored times, unless one of these late points lies past the
      // horizon. Then the whole set is replaced: with horizon 60 and point 15 at 90, the times
      // become 4, 8, 12 and so on, up to 60.
      if (t.TrajectoryTime[15] > modelHorizon || t.TrajectoryTime[14] > modelHorizon) {
        t.TrajectoryTime = DefaultTrajectoryTimes(modelHorizon);
      }
    }
    return std::nullopt;
  }

  // The block the name line at the present line opens: the next of the table's order, or any of
  // them by name; nothing for a name the table does not hold (ByName only).
  std::optional<LineRefusal> FindBlock(const std::vector<Block>& blocks, std::size_t next,
                                       const Block*& found) const {
    const std::string& line = lines_[at_];
    // Skips the opening quote and takes the name at full width with its padding, as the blocks
    // hold it. The test comes first because substr throws on an empty line.
    const std::string name = IsNameLine(line) ? line.substr(1, TagNameWidth) : std::string();
    found = nullptr;
    // In this order `next` must be a valid index; Body sees to that by stopping once all blocks
    // are read.
    if (order_ == BlockOrder::InTableOrder) {
      if (!IsNameLine(line) || name != blocks[next].name) {
        return Refused(0, "Is Not The Name Line Of " + RoleText(blocks[next].role) +
                              TrimRight(blocks[next].name));
      }
      found = &blocks[next];
      return std::nullopt;
    }
    if (!IsNameLine(line)) return Refused(0, "Is No Name Line Of A Variable Or An Option");
    for (const Block& block : blocks) {
      if (block.name == name) found = &block;
      if (found) break;
    }
    return std::nullopt;
  }

  std::optional<LineRefusal> Body(TuningFileItems& out) {
    const std::vector<Block> blocks = BlocksOf(tags_);
    std::size_t next = 0;
    while (!AtEnd()) {
      // The end of the block list, not the look of the line, ends the body here. By name there is
      // no fixed count, so the first option line ends it instead.
      if (order_ == BlockOrder::InTableOrder && next == blocks.size()) break;
      if (order_ == BlockOrder::ByName && IsOptionLine()) break;
      const Block* block = nullptr;
      if (auto refusal = FindBlock(blocks, next, block)) return refusal;
      if (!block) {
        // A variable the table no longer holds: passed over with its values line.
        ++at_;
        // The following line is skipped just when it is no name line: a DV of the oldest layout
        // has no values line, and the next variable would otherwise be lost.
        if (!AtEnd() && !IsNameLine(lines_[at_])) ++at_;
        continue;
      }
      // Read by name, a variable missing from the file keeps its defaults, and one that appears
      // twice takes its later values.
      if (auto refusal = ReadBlock(*block, out)) return refusal;
      ++next;
    }
    // A file that ends early is refused only in table order, where the full set of blocks is
    // required.
    if (order_ == BlockOrder::InTableOrder && next < blocks.size()) {
      return EndsBefore("The Name Line Of " + RoleText(blocks[next].role) +
                        TrimRight(blocks[next].name));
    }
    return std::nullopt;
  }

  // Tells option lines from variables, which have the same quoted form; without it, reading by
  // name would pass over the options as unknown variables.
  bool IsOptionLine() const {
    const std::string& line = lines_[at_];
    if (!IsNameLine(line)) return false;
    const std::string name = line.substr(1, TagNameWidth);
    return name == SolutionPassLabel || name == MoveSupTypeLabel;
  }

  // Takes a name line with its state words, then a values line. The cursor moves on after each
  // line is accepted, and the layout decides how many items each must hold.
  std::optional<LineRefusal> ReadBlock(const Block& block, TuningFileItems& out) {
    const TuningLayout layout = out.layout;
    TuningData& t = out.tuning;
    const std::string variable = RoleText(block.role) + TrimRight(block.name);
    LineItemsCheck head = Check("The Name Line Of " + variable);
    switch (block.role) {
      case Role::CV: {
        CvTuning& cv = t.Cv[block.index];
        // The reset flag is a third item in the current layout alone; older files have two items
        // here and leave the flag at its default.
        const bool reset = layout == TuningLayout::Current;
        if (head.Holds(reset ? 3 : 2)) {
          if (const auto word = StateWord(head, 2)) cv.CvCritical = *word;
          if (reset) {
            if (const auto flag = head.Whole(3, 0, 1, "0 Or 1")) cv.CvResetFlag = *flag;
          }
        }
        break;
      }
      case Role::MV:
        if (head.Holds(3)) {
          MvTuning& mv = t.Mv[block.index];
          if (const auto word = StateWord(head, 2)) mv.MvCritical = *word;
          if (const auto word = StateWord(head, 3)) mv.MvRestPoint = *word;
        }
        break;
      case Role::DV:
        if (head.Holds(2)) {
          if (const auto word = StateWord(head, 2)) t.Dv[block.index].DvCritical = *word;
        }
        break;
    }
    if (head.Refusal()) return head.Refusal();
    ++at_;
    // Such a DV is complete with its name line; Complete gives it unbounded limits later.
    if (block.role == Role::DV && layout == TuningLayout::Oldest) return std::nullopt;
    const std::string what = "The Values Line Of " + variable;
    if (AtEnd()) return EndsBefore(what);
    // Without this test the next variable's name line would be taken for values, and the message
    // would point at the wrong problem.
    if (IsNameLine(lines_[at_])) return Refused(0, what + " Is Missing");
    LineItemsCheck values = Check(what);
    switch (block.role) {
      case Role::CV:
        ReadCvValues(values, layout, t.Cv[block.index]);
        break;
      case Role::MV:
        ReadMvValues(values, layout, t.Mv[block.index]);
        break;
      case Role::DV:
        if (values.Holds(2)) {
          DvTuning& dv = t.Dv[block.index];
          const auto high = values.Number(1);
          const auto low = values.Number(2);
          // Equal limits pass. High 10 with low 20 refuses item 1, and neither limit is stored.
          if (high && low && *high < *low) values.Refuse(1, "Is Below The Validity Low Limit");
          if (high && low && !values.Refusal()) {
            dv.DvValidHigh = *high;
            dv.DvValidLow = *low;
          }
        }
        break;
    }
    if (values.Refusal()) return values.Refusal();
    ++at_;
    return std::nullopt;
  }

  static void ReadCvValues(LineItemsCheck& values, TuningLayout layout, CvTuning& cv) {
    const auto fields = CvFieldsOf(layout);
    const bool oldest = layout == TuningLayout::Oldest;
    // The oldest line has seven items although five are kept, so the count cannot come from the
    // field list.
    if (!values.Holds(oldest ? 7 : fields.size())) return;
    // Values collect in a copy that starts from the defaults, and `cv` changes only once the whole
    // line has passed.
    CvTuning read = cv;
    for (std::size_t n = 0; n < fields.size(); ++n) {
      if (const auto value = values.Number(n + 1)) read.*fields[n] = *value;
    }
    if (oldest) {
      // These two values are dropped, yet they must still be well formed for the line to be
      // accepted.
      values.Number(6);
      values.Whole(7, -32768, 32767, "From -32768 To 32767");
    }
    // The order is checked after all numbers have been read, since a failed item would leave a
    // default in the comparison.
    if (!values.Refusal()) CheckCvOrder(values, fields, read);
    if (!values.Refusal()) cv = read;
  }

  static void ReadMvValues(LineItemsCheck& values, TuningLayout layout, MvTuning& mv) {
    const auto fields = MvFieldsOf(layout);
    // One item more than the fields, for the action at the end: nine in the newer layouts, seven
    // in the oldest.
    if (!values.Holds(fields.size() + 1)) return;
    MvTuning read = mv;
    for (std::size_t n = 0; n < fields.size(); ++n) {
      if (const auto value = values.Number(n + 1)) read.*fields[n] = *value;
    }
    if (const auto action = values.Direction(fields.size() + 1)) read.MvAction = *action;
    if (!values.Refusal()) CheckMvOrder(values, fields, read);
    if (!values.Refusal()) mv = read;
  }

  // The two option lines, each optional, in their order.
  std::optional<LineRefusal> Options(TuningData& t) {
    struct Option {
      const char* label;
      int* value;
      bool direction;  // -1 or 1; else 0 or 1
    };
    const Option options[] = {{SolutionPassLabel, &t.SolutionPass, false},
                              {MoveSupTypeLabel, &t.MoveSuppressionType, true}};
    for (const Option& option : options) {
      // Running out of lines is no error; options not reached keep the values set by the defaults.
      if (AtEnd()) return std::nullopt;
      const std::string label = TrimRight(std::string(option.label).substr(0, 13));
      const std::string& line = lines_[at_];
      // A line that is present must carry the label expected at this place, compared at full width
      // with its padding.
      if (!IsNameLine(line) || line.substr(1, TagNameWidth) != option.label) {
        return Refused(0, "Is Not The Option Line " + label);
      }
      LineItemsCheck check = Check("The Option Line " + label);
      if (check.Holds(2)) {
        const auto value = option.direction ? check.Direction(2) : check.Whole(2, 0, 1, "0 Or 1");
        if (value) *option.value = *value;
      }
      if (check.Refusal()) return check.Refusal();
      ++at_;
    }
    return std::nullopt;
  }

  // What the older layouts lack, as the current layout holds it.
  void Complete(TuningFileItems& out) const {
    // The counts are clamped to the array sizes, and slots beyond the table's variables keep their
    // defaults.
    const int numCV = std::clamp(tags_.NumCV, 0, MaxCV);
    TuningData& t = out.tuning;
    if (out.layout == TuningLayout::Oldest) {
      for (int i = 1; i <= numCV; ++i) {
        // The oldest line gives just the high and low targets, so the outer targets and validity
        // limits are opened fully and constrain nothing.
        t.Cv[i].CvValidHigh = t.Cv[i].CvTargetHighHigh = Unbounded;
        t.Cv[i].CvValidLow = t.Cv[i].CvTargetLowLow = -Unbounded;
      }
      for (int j = 1; j <= std::clamp(tags_.NumMV, 0, MaxMV); ++j) {
        t.Mv[j].MvValidHigh = Unbounded;
        t.Mv[j].MvValidLow = -Unbounded;
      }
      for (int k = 1; k <= std::clamp(tags_.NumDV, 0, MaxDV); ++k) {
        t.Dv[k].DvValidHigh = Unbounded;
        t.Dv[k].DvValidLow = -Unbounded;
      }
    }
    // V50 already holds the limits above but not the deviations. V530 lacks neither, so it needs
    // nothing here.
    if (out.layout == TuningLayout::Oldest || out.layout == TuningLayout::V50) {
      for (int i = 1; i <= numCV; ++i) t.Cv[i].CvMaxDevHigh = t.Cv[i].CvMaxDevLow = Unbounded;
    }
  }

  const TagTable& tags_;
  BlockOrder order_;
};

// The start that the name lines of all three roles share; a CV appends its reset flag and an MV
// its rest point word.
std::string NameAndWord(const std::string& name, const std::string& word) {
  return textio::ApostropheText(name, TagNameWidth) + "," +
         textio::ApostropheText(word, StateWordWidth);
}

}  // namespace

std::string TuningFileControllerName(const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  const auto first = FreeFormatItems(lines[0]);
  const bool versioned = !first.empty() && LayoutOf(first.front()) != TuningLayout::Oldest;
  if (!versioned) return first.empty() ? std::string() : first.front();
  const auto second = lines.size() > 1 ? FreeFormatItems(lines[1]) : std::vector<std::string>{};
  return second.empty() ? std::string() : second.front();
}

std::variant<TuningFileItems, LineRefusal> ReadTuningLines(const std::filesystem::path& path,
                                                           const std::vector<std::string>& lines,
                                                           const TagTable& tags, int modelHorizon,
                                                           BlockOrder order) {
  TuningFileItems items;
  if (auto refusal = TuningReading(path, lines, tags, order).Read(items, modelHorizon)) {
    // The partly filled items are dropped with the refusal, so a caller gets a complete reading or
    // none.
    return *std::move(refusal);
  }
  return items;
}

std::vector<std::string> TuningFileLines(const TuningData& t, const TagTable& tags,
                                         std::vector<std::string> header) {
  // The version line comes first, because LayoutOf judges a file by its first item; the header
  // follows it unchanged.
  std::vector<std::string> lines{textio::QuotedText(TuningVersion)};
  for (std::string& line : header) lines.push_back(std::move(line));
  for (int p = 1; p <= TrajectoryPoints; ++p) {
    lines.push_back(
        textio::ListLineBuilder().Integer(t.TrajectoryTime[p]).ExactReal(t.TrajectoryPenalty[p]).Str());
  }
  // BlocksOf also guides the reading, so a file written for a table can be read back in table
  // order with that same table.
  for (const Block& block : BlocksOf(tags)) {
    textio::ListLineBuilder values;
    switch (block.role) {
      case Role::CV: {
        const CvTuning& cv = t.Cv[block.index];
        lines.push_back(NameAndWord(block.name, cv.CvCritical) + "," +
                        textio::ColumnInteger(cv.CvResetFlag));
        for (auto field : CvAllFields) values.ExactReal(cv.*field);
        break;
      }
      case Role::MV: {
        const MvTuning& mv = t.Mv[block.index];
        lines.push_back(NameAndWord(block.name, mv.MvCritical) + "," +
                        textio::ApostropheText(mv.MvRestPoint, StateWordWidth));
        for (auto field : MvAllFields) values.ExactReal(mv.*field);
        values.Integer(mv.MvAction);
        break;
      }
      case Role::DV: {
        const DvTuning& dv = t.Dv[block.index];
        lines.push_back(NameAndWord(block.name, dv.DvCritical));
        values.ExactReal(dv.DvValidHigh).ExactReal(dv.DvValidLow);
        break;
      }
    }
    // The name line was added inside the switch, so the values line falls directly after it, as
    // ReadBlock expects.
    lines.push_back(values.Str());
  }
  // Both options are written, in the sequence that Options requires when reading.
  lines.push_back(textio::ApostropheText(SolutionPassLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(t.SolutionPass));
  lines.push_back(textio::ApostropheText(MoveSupTypeLabel, TagNameWidth) + "," +
                  textio::ColumnInteger(t.MoveSuppressionType));
  return lines;
}

}  // namespace torve::common
