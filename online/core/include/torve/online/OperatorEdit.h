#pragma once
// An operator's edit of the displayed controller in the grids and the menus, each kind naming the
// field it changes: a value typed into a grid, a word or code switched in a grid, a solution
// option chosen in a menu. The online core applies it to the displayed controller (EditDisplayed,
// DisplayedController.h).

#include <string>
#include <variant>

#include "torve/common/TuningData.h"

namespace torve::online {

// A trajectory point's penalty in the tuning table.
struct TrajectoryPenaltyField {};

// A value of the tuning table that a grid cell edits: a float of a CV's, MV's or DV's row (a
// limit, a target, a penalty, a move size or cost, a rest value), or a trajectory point's penalty.
using TuningValueField = std::variant<float common::CvTuning::*, float common::MvTuning::*,
                                      float common::DvTuning::*, TrajectoryPenaltyField>;

// That value of variable or trajectory point `index` in `tuning`.
float& TuningValueOf(common::TuningData& tuning, const TuningValueField& field, int index);

// A value typed into a grid cell and checked.
struct TuningValueEdit {
  TuningValueField field;
  int index = 0;
  float value = 0;
};

enum class VariableBlock { Cv, Mv, Dv };

// A variable's status switched in a grid: "ON  " or "OFF ", for a CV also "CALC" (process table).
struct StatusEdit {
  VariableBlock block = VariableBlock::Cv;
  int index = 0;
  std::string word;
};

// A variable's critical mark switched in a grid: "YES " or "NO  " (tuning table).
struct CriticalEdit {
  VariableBlock block = VariableBlock::Cv;
  int index = 0;
  std::string word;
};

// An MV's action switched in the MV grid: 1 direct, -1 reverse.
struct MvActionEdit {
  int mv = 0;
  int action = 1;
};

// An MV's rest point switched in the MV grid: "YES " or "NO  ".
struct MvRestPointEdit {
  int mv = 0;
  std::string word;
};

// The solution options of the menus: 1 "One Pass Solution" or 0 "Auto: 1 and 2 Pass"; -1 "Small
// Moves" or 1 "OverDamped".
struct SolutionPassEdit {
  int pass = 1;
};
struct MoveSuppressionEdit {
  int type = -1;
};

using OperatorEdit = std::variant<TuningValueEdit, StatusEdit, CriticalEdit, MvActionEdit,
                                  MvRestPointEdit, SolutionPassEdit, MoveSuppressionEdit>;

}  // namespace torve::online
