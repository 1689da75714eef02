#pragma once
// The columns of the four operator grids: their two header texts, base width, alignment and what
// an operator can do with each. Row r (from 2) of a grid holds variable r - 1 of its kind; column 0
// is the fixed column holding the variable's name (the point's time in the trajectory grid).

#include <span>

namespace torve::console::grids {

enum class OperatorGrid { Cv = 1, Mv = 2, Dv = 3, Trajectory = 4 };

inline constexpr int HeaderRows = 2;

enum class CellKind {
  Fixed,    // the fixed column
  Display,  // shown only
  Edit,     // typing or a double click opens the editor; the commit runs the column's check
  Toggle,   // a click flips the word
};

struct GridColumnDesign {
  const char* header0;
  const char* header1;
  double width;  // twips before ScreenScaleX
  bool centred;  // data cells centred
  CellKind kind;
};

// The columns of `grid`, column 0 first.
std::span<const GridColumnDesign> Columns(OperatorGrid grid);

// The column's kind; Display for a column the grid does not have.
CellKind KindOf(OperatorGrid grid, int col);

// A base width times `scale`, rounded to whole twips with halves to the even number.
double ScaledWidth(double width, float scale);

}  // namespace torve::console::grids
