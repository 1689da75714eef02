/*
 * Saves the controller's held values, free predictions, move plan and lab values as text, and
 * carries them back into the data area on a restore. Writer and reader share one fixed record
 * order: CVs, MVs, feedforwards, a prediction list per CV, the plan, then a lab pair per CV. Names
 * are read but not compared, so the counts, MAXSS and the variable order must agree between the
 * two sides. A restore needs the present values and statuses already in ControllerCommon, because
 * it weighs them against the saved ones.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ReaderSession.h"
#include "StateFileRestore.h"
#include "torve/library/DataAge.h"
#include "torve/library/ProcessData.h"
#include "torve/textio/ColumnLine.h"
#include "torve/textio/DateTime.h"
#include "torve/textio/Lines.h"
#include "torve/textio/NumberText.h"
#include "torve/textio/Rounding.h"

namespace torve::library {
namespace {

constexpr int kValuesPerLine = 10;

// One variable's saved quality and status, and the carry-over of its held value.
struct Saved {
  Word quality, status;
};

// Takes two records: the quoted name, quality and status, then the held value alone. The held
// value goes straight into the data area through `hold`, so CarryOver must run afterwards, when
// `hold` is the saved one.
bool ReadSaved(textio::FreeFormatReader& reader, Saved& saved, float& hold) {
  std::string name, quality, status;
  if (!Ok(reader.Read({{name, 16}, {quality, 4}, {status, 4}})) || !Ok(reader.Read({hold}))) {
    return false;
  }
  saved.quality = quality;
  saved.status = status;
  return true;
}

// The first good value after a bad spell, and a variable switched back on, restart the held
// value from the present one; a bad present value is replaced by the held one and its quality.
void CarryOver(const Saved& saved, bool switchedOn, float& present, float& hold, Word& quality) {
  // With 48 held, a saved BAD and a present GOOD value of 52 move the held value to 52. With a
  // saved GOOD and a present BAD, the held 48 stays and becomes the present value below, marked
  // GOOD.
  if (!(saved.quality == "GOOD") && quality == "GOOD") hold = present;
  if (switchedOn) hold = present;
  if (!(quality == "GOOD")) {
    present = hold;
    quality = saved.quality;
  }
}

bool ReadVariables(textio::FreeFormatReader& reader, ControllerCommon& cc) {
  Saved saved;
  for (int c = 1; c <= cc.NCV; ++c) {
    if (!ReadSaved(reader, saved, cc.CV_HOLD(c))) return false;
    // A CV counts as switched on in any status other than OFF, so CALC qualifies too; the MVs and
    // feedforwards below must be exactly ON. The literals are padded to the four characters of a
    // status.
    const bool switchedOn = saved.status == "OFF " && !(cc.CV_STATUS(c) == "OFF ");
    CarryOver(saved, switchedOn, cc.CV_PV(c), cc.CV_HOLD(c), cc.CV_QUALITY(c));
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    if (!ReadSaved(reader, saved, cc.MV_HOLD(i))) return false;
    const bool switchedOn = saved.status == "OFF " && cc.MV_STATUS(i) == "ON  ";
    CarryOver(saved, switchedOn, cc.MV_SP(i), cc.MV_HOLD(i), cc.MV_QUALITY(i));
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    if (!ReadSaved(reader, saved, cc.FF_HOLD(f))) return false;
    // Unlike the MV test, any saved status other than ON counts as having been off.
    const bool switchedOn = !(saved.status == "ON  ") && cc.FF_STATUS(f) == "ON  ";
    CarryOver(saved, switchedOn, cc.FF_PV(f), cc.FF_HOLD(f), cc.FF_QUALITY(f));
  }
  return true;
}

bool ReadMemory(textio::FreeFormatReader& reader, ControllerCommon& cc) {
  // One buffer serves each CV in turn: a list is read whole before it is copied, so a list that
  // breaks off leaves that CV's prediction as it was.
  std::vector<float> prediction(static_cast<std::size_t>(cc.MAXSS));
  for (int c = 1; c <= cc.NCV; ++c) {
    if (!Ok(reader.ReadAll(prediction))) return false;
    for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = prediction[k - 1];
  }
  // The plan is read straight into its storage, as one run of MoveVariableCount values in the
  // order of the writer's single index.
  if (!Ok(reader.ReadAll(std::span<float>(cc.MOVE_PLAN.data(), MoveVariableCount(cc)))))
    return false;
  for (int c = 1; c <= cc.NCV; ++c) {
    if (!Ok(reader.Read({cc.CV_LAB_BIAS_OLD(c), cc.CV_LAB_TIME_OLD(c)}))) return false;
  }
  return true;
}

void SetPrediction(ControllerCommon& cc, int c, float value) {
  for (int k = 1; k <= cc.MAXSS; ++k) cc.FREE_PRED(c, k) = value;
}

// After the restore, per CV: a requested reset, a calculated CV's prediction and lab bias, and an
// analyzer that has not delivered a new value.
void ApplyCvRules(ControllerCommon& cc) {
  for (int c = 1; c <= cc.NCV; ++c) {
    // The reset makes the prediction flat at the present value. Copying the lab time as well keeps
    // the CALC branch below from seeing a new lab result and adding its bias on top.
    if (cc.CV_RESET(c) == 1) {
      SetPrediction(cc, c, cc.CV_PV(c));
      cc.CV_LAB_TIME_OLD(c) = cc.CV_LAB_TIME(c);
      cc.CV_LAB_BIAS_OLD(c) = cc.CV_LAB_BIAS(c);
    }
    if (cc.CV_STATUS(c) == "CALC") {
      // A changed lab time is the sign of a new lab result. The whole prediction shifts by the
      // bias once: 50 with a bias of 1.5 becomes 51.5, and the stored time then stops a second
      // shift.
      if (cc.CV_LAB_TIME(c) != cc.CV_LAB_TIME_OLD(c) && cc.CV_ANALYZER(c) == 1) {
        // The sum in double, stored as a 32-bit float.
        for (int k = 1; k <= cc.MAXSS; ++k) {
          cc.FREE_PRED(c, k) =
              static_cast<float>(static_cast<double>(cc.FREE_PRED(c, k)) + cc.CV_LAB_BIAS(c));
        }
        cc.CV_LAB_TIME_OLD(c) = cc.CV_LAB_TIME(c);
        cc.CV_LAB_BIAS_OLD(c) = cc.CV_LAB_BIAS(c);
      }
      cc.CV_PV(c) = cc.FREE_PRED(c, 1);
      cc.CV_LAB_BIAS_OLD(c) = cc.CV_LAB_BIAS(c);
    }
    // A value within 0.0001 of the held one counts as not renewed. That includes a bad value which
    // CarryOver has just replaced by the held one, where the difference is 0.
    if (cc.CV_ANALYZER(c) != 0 && std::fabs(cc.CV_PV(c) - cc.CV_HOLD(c)) <= 0.0001f) {
      cc.CV_ANALYZER(c) = -1;
      cc.CV_PV(c) = cc.FREE_PRED(c, 1);
    }
  }
}

// value(1..count) in their state-file form as free-format lists of at most ten a line; an empty
// list is one empty line. The values are asked for in order, each once.
template <typename Value>
void WriteList(textio::LineWriter& out, int count, Value value) {
  if (count < 1) out.Line("");
  std::string line;
  // 23 values give lines of 10, 10 and 3.
  for (int first = 1; first <= count; first += kValuesPerLine) {
    line.clear();
    for (int n = first; n <= count && n < first + kValuesPerLine; ++n) {
      if (n > first) line += ' ';
      textio::AppendStateReal(line, value(n));
    }
    out.Line(line);
  }
}

// The widths 16, 4 and 4 are those ReadSaved asks for; change them together.
std::string VariableLine(const Name16& name, const Word& quality, const Word& status) {
  return textio::ApostropheText(name.View(), 16) + "  " +
         textio::ApostropheText(quality.View(), 4) + "  " +
         textio::ApostropheText(status.View(), 4);
}

}  // namespace

RestoreResult RestoreState(const LibraryContext& ctx, ControllerCommon& cc,
                           std::string_view stateFile, std::int32_t mode,
                           std::int32_t intervalSeconds) {
  auto lines = OPEN_WITH_RETRY(ctx, cc.CTRL_NAME, stateFile);
  if (!lines || lines->size() < 3) return RestoreResult::kNotRestored;
  const auto date = textio::ReadDateLine((*lines)[1]);
  const auto time = textio::ReadTimeLine((*lines)[2]);
  if (!date || !time) return RestoreResult::kNotRestored;
  DateTime stamp = *date;
  stamp.hour = time->hour;
  stamp.minute = time->minute;
  stamp.second = time->second;
  // Only mode 1 checks the age; in other modes a state of any age is restored.
  if (mode == 1 && CHECK_DATA_AGE(ctx, intervalSeconds, stamp) != 0) {
    return RestoreResult::kNotRestored;
  }
  // The lines are moved away here, so the date and time must be parsed before this point.
  ReaderSession session(ctx, cc.CTRL_NAME, ".TVS", std::move(*lines));
  // The calls run left to right and stop at the first failure, each starting at the record where
  // the one before ended. A failure skips ApplyCvRules, so predictions restored only in part are
  // not adjusted.
  if (!session.Skip(3) || !ReadVariables(session.reader(), cc) ||
      !ReadMemory(session.reader(), cc)) {
    session.Log();
    return RestoreResult::kBrokeOff;
  }
  ApplyCvRules(cc);
  return RestoreResult::kRestored;
}

std::int32_t WRITE_STATE_FILE(const LibraryContext& ctx, ControllerCommon& cc,
                              std::string_view stateFile) {
  textio::LineWriter out;
  out.Lines(LibraryHeaderLines("TORVESAV", ctx.clock()));
  // Rounds only the text: the held values in memory keep their full precision, unlike the
  // predictions and the plan below.
  auto held = [](float v) { return textio::StateReal(textio::RoundTo1e5(v)); };
  for (int c = 1; c <= cc.NCV; ++c) {
    out.Line(VariableLine(cc.CV_NAMES(c), cc.CV_QUALITY(c), cc.CV_STATUS(c)));
    out.Line(held(cc.CV_HOLD(c)));
  }
  for (int i = 1; i <= cc.NMV; ++i) {
    out.Line(VariableLine(cc.MV_NAMES(i), cc.MV_QUALITY(i), cc.MV_STATUS(i)));
    out.Line(held(cc.MV_HOLD(i)));
  }
  for (int f = 1; f <= cc.NFF; ++f) {
    out.Line(VariableLine(cc.FF_NAMES(f), cc.FF_QUALITY(f), cc.FF_STATUS(f)));
    out.Line(held(cc.FF_HOLD(f)));
  }
  // The predictions and the plan are rounded as they are written, and kept so.
  for (int c = 1; c <= cc.NCV; ++c) {
    // The assignment inside the lambda stores the rounded value and also returns it for the line,
    // so memory and file carry the same rounded number.
    WriteList(out, cc.MAXSS,
              [&](int k) { return cc.FREE_PRED(c, k) = textio::RoundTo1e5(cc.FREE_PRED(c, k)); });
  }
  WriteList(out, MoveVariableCount(cc),
            [&](int v) { return cc.MOVE_PLAN(v) = textio::RoundTo1e5(cc.MOVE_PLAN(v)); });
  // The lab time is tested for inequality after a restore, so this pair is written without the
  // rounding to 1e-5. Bias comes before time, as ReadMemory expects.
  for (int c = 1; c <= cc.NCV; ++c) {
    out.Line(textio::StateDouble(cc.CV_LAB_BIAS_OLD(c)) + " " +
             textio::StateDouble(cc.CV_LAB_TIME_OLD(c)));
  }
  (void)WriteWithRetry(ctx, cc.CTRL_NAME, stateFile, out.Take());
  return 0;
}

}  // namespace torve::library
