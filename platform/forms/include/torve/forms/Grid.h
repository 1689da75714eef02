#pragma once
// A flex grid: Rows x Cols text cells, of which the first
// FixedRows rows and FixedCols columns are fixed headings; a current cell (Row, Col) that is
// never a fixed cell; the cell under the mouse (MouseRow, MouseCol) apart from it; per-cell fore
// and back colour and alignment; column widths and row heights in twips. A cell's text is drawn
// in its fore colour made readable on its back colour (ReadableOn), as labels draw theirs; the
// colour accessors give the colours as set.
//
// Moving the current cell, by the user or by setting Row or Col from code, fires LeaveCell on the
// old cell and then EnterCell on the new one. The Cell... properties act on the current cell, as
// a flex grid's do; the ...At accessors read or style a cell by its address.

#include <memory>
#include <string>

#include "torve/forms/Alignment.h"
#include "torve/forms/Control.h"
#include "torve/forms/Keys.h"

class QTableView;

namespace torve::forms {

class GridModel;

class Grid : public Control {
 public:
  Grid(Container& container, std::string name, int index = -1);
  ~Grid() override;

  int Rows() const;
  void SetRows(int rows);
  int Cols() const;
  void SetCols(int cols);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int rows);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int cols);

  // Cells by address; an address outside the grid throws std::out_of_range naming it.
  std::string TextMatrix(int row, int col) const;
  void SetTextMatrix(int row, int col, const std::string& text);
  // The current cell's text.
  std::string Text() const { return TextMatrix(row_, col_); }
  void SetText(const std::string& text) { SetTextMatrix(row_, col_, text); }
  // From now on a screen reader names the grid by the headings of its first row (its first two
  // that are not blank), whatever they read at the time.
  void NameByHeadings();

  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  // The cell of the last press; kNoCell (both) when it was outside the cells.
  static constexpr int kNoCell = -1;
  int MouseRow() const { return mouseRow_; }
  int MouseCol() const { return mouseCol_; }

  Color CellForeColor() const { return ForeColorAt(row_, col_); }
  void SetCellForeColor(Color color) { SetForeColorAt(row_, col_, color); }
  Color CellBackColor() const { return BackColorAt(row_, col_); }
  void SetCellBackColor(Color color) { SetBackColorAt(row_, col_, color); }
  Alignment CellAlignment() const { return AlignmentAt(row_, col_); }
  void SetCellAlignment(Alignment alignment) { SetAlignmentAt(row_, col_, alignment); }
  Color ForeColorAt(int row, int col) const;
  void SetForeColorAt(int row, int col, Color color);
  Color BackColorAt(int row, int col) const;
  void SetBackColorAt(int row, int col, Color color);
  Alignment AlignmentAt(int row, int col) const;
  void SetAlignmentAt(int row, int col, Alignment alignment);
  // The alignment of every cell of a column that has none of its own; General unless set.
  void SetColAlignment(int col, Alignment alignment);
  // The colours of the fixed cells that have none of their own, kept for fixed cells added later
  // (button face and black unless set).
  Color BackColorFixed() const { return backColorFixed_; }
  void SetBackColorFixed(Color color);
  Color ForeColorFixed() const { return foreColorFixed_; }
  void SetForeColorFixed(Color color);

  double ColWidth(int col) const;
  void SetColWidth(int col, double twips);
  double RowHeight(int row) const;
  void SetRowHeight(int row, double twips);
  // Place and size of the current cell in twips, relative to the grid's top left corner.
  double CellLeft() const;
  double CellTop() const;
  double CellWidth() const;
  double CellHeight() const;
  // The width in twips that the text of cell (row, col) needs to be shown whole; whether its
  // column is narrower than that (the grid then cuts the text with "..."); and widening every
  // column that cuts one of its texts to the widest (no column is narrowed).
  double TextWidthAt(int row, int col) const;
  bool IsTextCut(int row, int col) const;
  void WidenColumnsToText();
  // Whether the user may drag column borders.
  void SetAllowUserResizing(bool allow);

  // With Redraw off the grid does not repaint until it is turned on again.
  bool Redraw() const { return redraw_; }
  void SetRedraw(bool redraw);
  // Empties every cell's text.
  void Clear();

  // The whole grid as text, fixed cells included: cells of a row joined by tabs, rows joined by
  // a carriage return, nothing after the last row.
  std::string AllText() const;
  // Replaces the clipboard's content with AllText.
  void CopyToClipboard() const;

  // What a click of the user on a cell does: the cell becomes the mouse cell, MouseDown fires,
  // a left click on a cell that is not fixed takes the focus and makes it the current cell
  // (LeaveCell, EnterCell), then MouseUp and, for the left button, Click.
  void ClickCell(int row, int col, int button = mouse::Left);
  // A double click on a cell: a click, then DblClick.
  void DblClickCell(int row, int col);
  // A press on the grid's empty area beside or below the cells: the mouse cell becomes none,
  // MouseDown and MouseUp fire, a left press takes the focus; no Click or DblClick fires, and
  // the current cell stays.
  void ClickOutsideCells(int button = mouse::Left);
  bool CanFocus() const override { return true; }

  Event<> OnEnterCell;
  Event<> OnLeaveCell;

 protected:
  bool WidgetHandlesKeys() const override { return false; }
  // Arrow keys move the current cell within the cells that are not fixed.
  void DefaultKeyDown(int keyCode, int shiftState) override;
  void HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY) override;

 private:
  void UpdateHeadingName();
  bool namedByHeadings_ = false;
  void CheckCell(int row, int col) const;
  void MoveTo(int row, int col);
  void ShowCurrent();

  QTableView* view_;
  std::unique_ptr<GridModel> model_;
  int fixedRows_ = 1;
  int fixedCols_ = 1;
  int row_ = 1;
  int col_ = 1;
  int mouseRow_ = 0;
  int mouseCol_ = 0;
  bool redraw_ = true;
  Color backColorFixed_ = colors::ButtonFace;
  Color foreColorFixed_ = colors::Black;
};

}  // namespace torve::forms
