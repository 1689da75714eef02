#include "torve/forms/Grid.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <map>
#include <stdexcept>
#include <vector>

#include "FixedCells.h"
#include "Widgets.h"
#include "torve/forms/ColorContrast.h"
#include "torve/forms/Services.h"

namespace torve::forms {

// The fixed rows and columns stay in place while the other cells scroll (FixedCells).

// The cells of a grid, kept row by row; styles only for cells that have one of their own.
class GridModel : public QAbstractTableModel {
 public:
  struct Style {
    std::optional<Color> fore;
    std::optional<Color> back;
    std::optional<Alignment> alignment;
  };

  explicit GridModel(const Grid& grid) : grid_(grid) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : cols_;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row();
    const int col = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return ToQ(Text(row, col));
      case Qt::ForegroundRole:
        // The text colour as labels draw theirs: the cell's own where it reads on the cell's
        // background, else moved toward black or white until it does.
        return ToQColor(ReadableOn(Fore(row, col), Back(row, col)));
      case Qt::BackgroundRole:
        return ToQColor(Back(row, col));
      case Qt::TextAlignmentRole: {
        Alignment a = AlignmentOf(row, col);
        if (a == Alignment::General) {
          a = LooksNumeric(Text(row, col)) ? Alignment::Right : Alignment::Left;
        }
        const Qt::Alignment h = a == Alignment::Left    ? Qt::AlignLeft
                                : a == Alignment::Right ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
        return static_cast<int>(h | Qt::AlignVCenter);
      }
      default:
        return QVariant();
    }
  }

  void Resize(int rows, int cols) {
    beginResetModel();
    std::vector<std::string> texts(static_cast<std::size_t>(rows) * cols);
    std::map<std::pair<int, int>, Style> styles;
    for (int r = 0; r < std::min(rows, rows_); ++r) {
      for (int c = 0; c < std::min(cols, cols_); ++c) texts[Slot(r, c, cols)] = Text(r, c);
    }
    for (const auto& [cell, style] : styles_) {
      if (cell.first < rows && cell.second < cols) styles[cell] = style;
    }
    texts_ = std::move(texts);
    styles_ = std::move(styles);
    rows_ = rows;
    cols_ = cols;
    endResetModel();
  }

  const std::string& Text(int row, int col) const { return texts_[Slot(row, col, cols_)]; }
  void SetText(int row, int col, const std::string& text) {
    texts_[Slot(row, col, cols_)] = text;
    Changed(row, col);
  }
  void ClearTexts() {
    for (auto& text : texts_) text.clear();
    if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  }

  Color Fore(int row, int col) const {
    auto it = styles_.find({row, col});
    if (it != styles_.end() && it->second.fore) return *it->second.fore;
    return IsFixed(row, col) ? grid_.ForeColorFixed() : colors::Black;
  }
  Color Back(int row, int col) const {
    auto it = styles_.find({row, col});
    if (it != styles_.end() && it->second.back) return *it->second.back;
    return IsFixed(row, col) ? grid_.BackColorFixed() : colors::White;
  }
  Alignment AlignmentOf(int row, int col) const {
    auto it = styles_.find({row, col});
    if (it != styles_.end() && it->second.alignment) return *it->second.alignment;
    auto column = colAlignment_.find(col);
    return column != colAlignment_.end() ? column->second : Alignment::General;
  }
  Style& StyleOf(int row, int col) { return styles_[{row, col}]; }
  void SetColAlignment(int col, Alignment a) {
    colAlignment_[col] = a;
    if (rows_ > 0) emit dataChanged(index(0, col), index(rows_ - 1, col));
  }
  void Changed(int row, int col) { emit dataChanged(index(row, col), index(row, col)); }
  void AllChanged() {
    if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  }

 private:
  static std::size_t Slot(int row, int col, int cols) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
           static_cast<std::size_t>(col);
  }
  bool IsFixed(int row, int col) const {
    return row < grid_.FixedRows() || col < grid_.FixedCols();
  }

  const Grid& grid_;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<std::string> texts_;
  std::map<std::pair<int, int>, Style> styles_;
  std::map<int, Alignment> colAlignment_;
};

namespace {
constexpr double kDefaultColWidth = 960;   // twips
constexpr double kDefaultRowHeight = 240;  // twips
}  // namespace

Grid::Grid(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QTableView),
      view_(static_cast<QTableView*>(Widget())),
      model_(std::make_unique<GridModel>(*this)) {
  Events().Add("EnterCell", OnEnterCell);
  Events().Add("LeaveCell", OnLeaveCell);
  view_->setModel(model_.get());
  view_->horizontalHeader()->hide();
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setMinimumSectionSize(0);
  view_->verticalHeader()->setMinimumSectionSize(0);
  view_->horizontalHeader()->setDefaultSectionSize(ToPixels(kDefaultColWidth));
  view_->verticalHeader()->setDefaultSectionSize(ToPixels(kDefaultRowHeight));
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setWordWrap(false);
  WatchWidget(*this, view_->viewport());
  SetAllowUserResizing(false);
  model_->Resize(2, 2);
  new FixedCells(*view_);
  ShowCurrent();
}

Grid::~Grid() {
  view_->setModel(nullptr);
}

int Grid::Rows() const {
  return model_->rowCount();
}
int Grid::Cols() const {
  return model_->columnCount();
}

void Grid::SetRows(int rows) {
  if (rows < 0) throw std::out_of_range("grid " + Name() + " cannot have negative rows");
  if (rows <= fixedRows_ && rows > 0) fixedRows_ = rows - 1;
  model_->Resize(rows, Cols());
  if (row_ >= rows) row_ = std::max(fixedRows_, rows - 1);
  ShowCurrent();
}

void Grid::SetCols(int cols) {
  if (cols < 0) throw std::out_of_range("grid " + Name() + " cannot have negative columns");
  if (cols <= fixedCols_ && cols > 0) fixedCols_ = cols - 1;
  model_->Resize(Rows(), cols);
  if (col_ >= cols) col_ = std::max(fixedCols_, cols - 1);
  ShowCurrent();
}

void Grid::SetFixedRows(int rows) {
  if (rows < 0 || (rows >= Rows() && Rows() > 0)) {
    throw std::out_of_range("grid " + Name() + " cannot fix " + std::to_string(rows) + " rows");
  }
  fixedRows_ = rows;
  if (row_ < fixedRows_) row_ = fixedRows_;
  model_->Resize(Rows(), Cols());
  ShowCurrent();
}

void Grid::SetFixedCols(int cols) {
  if (cols < 0 || (cols >= Cols() && Cols() > 0)) {
    throw std::out_of_range("grid " + Name() + " cannot fix " + std::to_string(cols) + " columns");
  }
  fixedCols_ = cols;
  if (col_ < fixedCols_) col_ = fixedCols_;
  model_->Resize(Rows(), Cols());
  ShowCurrent();
}

void Grid::CheckCell(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) {
    throw std::out_of_range("grid " + Name() + " has no cell (" + std::to_string(row) + ", " +
                            std::to_string(col) + ")");
  }
}

std::string Grid::TextMatrix(int row, int col) const {
  CheckCell(row, col);
  return model_->Text(row, col);
}

void Grid::SetTextMatrix(int row, int col, const std::string& text) {
  CheckCell(row, col);
  model_->SetText(row, col, text);
  if (row == 0 && namedByHeadings_) UpdateHeadingName();
}

void Grid::NameByHeadings() {
  namedByHeadings_ = true;
  UpdateHeadingName();
}

void Grid::UpdateHeadingName() {
  QStringList headings;
  for (int col = 0; fixedRows_ > 0 && col < Cols() && headings.size() < 2; ++col) {
    const QString heading = ToQ(TextMatrix(0, col)).trimmed();
    if (!heading.isEmpty()) headings.push_back(heading);
  }
  Widget()->setAccessibleName(headings.join(' '));
}

void Grid::SetRow(int row) {
  if (row < fixedRows_ || row >= Rows()) {
    throw std::out_of_range("grid " + Name() + " cannot make row " + std::to_string(row) +
                            " current");
  }
  MoveTo(row, col_);
}

void Grid::SetCol(int col) {
  if (col < fixedCols_ || col >= Cols()) {
    throw std::out_of_range("grid " + Name() + " cannot make column " + std::to_string(col) +
                            " current");
  }
  MoveTo(row_, col);
}

void Grid::MoveTo(int row, int col) {
  if (row == row_ && col == col_) return;
  OnLeaveCell.Fire();
  row_ = row;
  col_ = col;
  ShowCurrent();
  OnEnterCell.Fire();
}

void Grid::ShowCurrent() {
  FixedCells& fixed = FixedCells::Of(*view_);
  fixed.Fix(fixedRows_, fixedCols_);
  if (row_ < Rows() && col_ < Cols()) {
    view_->setCurrentIndex(model_->index(row_, col_));
    fixed.Reveal(model_->index(row_, col_));
  }
}

Color Grid::ForeColorAt(int row, int col) const {
  CheckCell(row, col);
  return model_->Fore(row, col);
}

void Grid::SetForeColorAt(int row, int col, Color color) {
  CheckCell(row, col);
  model_->StyleOf(row, col).fore = color;
  model_->Changed(row, col);
}

Color Grid::BackColorAt(int row, int col) const {
  CheckCell(row, col);
  return model_->Back(row, col);
}

void Grid::SetBackColorAt(int row, int col, Color color) {
  CheckCell(row, col);
  model_->StyleOf(row, col).back = color;
  model_->Changed(row, col);
}

Alignment Grid::AlignmentAt(int row, int col) const {
  CheckCell(row, col);
  return model_->AlignmentOf(row, col);
}

void Grid::SetAlignmentAt(int row, int col, Alignment alignment) {
  CheckCell(row, col);
  model_->StyleOf(row, col).alignment = alignment;
  model_->Changed(row, col);
}

void Grid::SetColAlignment(int col, Alignment alignment) {
  CheckCell(0, col);
  model_->SetColAlignment(col, alignment);
}

void Grid::SetBackColorFixed(Color color) {
  backColorFixed_ = color;
  model_->AllChanged();
}

void Grid::SetForeColorFixed(Color color) {
  foreColorFixed_ = color;
  model_->AllChanged();
}

double Grid::ColWidth(int col) const {
  CheckCell(0, col);
  return view_->columnWidth(col) * kTwipsPerPixel;
}

void Grid::SetColWidth(int col, double twips) {
  CheckCell(0, col);
  view_->setColumnWidth(col, ToPixels(twips));
}

double Grid::RowHeight(int row) const {
  CheckCell(row, 0);
  return view_->rowHeight(row) * kTwipsPerPixel;
}

void Grid::SetRowHeight(int row, double twips) {
  CheckCell(row, 0);
  view_->setRowHeight(row, ToPixels(twips));
}

double Grid::CellLeft() const {
  const QPoint origin = view_->viewport()->mapTo(view_, QPoint(0, 0));
  return (origin.x() + view_->columnViewportPosition(col_)) * kTwipsPerPixel;
}

double Grid::CellTop() const {
  const QPoint origin = view_->viewport()->mapTo(view_, QPoint(0, 0));
  return (origin.y() + view_->rowViewportPosition(row_)) * kTwipsPerPixel;
}

double Grid::CellWidth() const {
  return ColWidth(col_);
}
double Grid::CellHeight() const {
  return RowHeight(row_);
}

void Grid::SetAllowUserResizing(bool allow) {
  view_->horizontalHeader()->setSectionResizeMode(allow ? QHeaderView::Interactive
                                                        : QHeaderView::Fixed);
}

void Grid::SetRedraw(bool redraw) {
  redraw_ = redraw;
  view_->setUpdatesEnabled(redraw);
}

void Grid::Clear() {
  model_->ClearTexts();
}

std::string Grid::AllText() const {
  std::string text;
  for (int r = 0; r < Rows(); ++r) {
    if (r > 0) text += '\r';
    for (int c = 0; c < Cols(); ++c) {
      if (c > 0) text += '\t';
      text += model_->Text(r, c);
    }
  }
  return text;
}

void Grid::CopyToClipboard() const {
  Clipboard& clipboard = Env().Clipboard();
  clipboard.Clear();
  clipboard.SetText(AllText());
}

void Grid::ClickCell(int row, int col, int button) {
  CheckCell(row, col);
  if (!IsReachable()) return;
  mouseRow_ = row;
  mouseCol_ = col;
  const float x = static_cast<float>(view_->columnViewportPosition(col) * kTwipsPerPixel);
  const float y = static_cast<float>(view_->rowViewportPosition(row) * kTwipsPerPixel);
  OnMouseDown.Fire(button, shift::None, x, y);
  if (button == mouse::Left) {
    SetFocus();
    if (row >= fixedRows_ && col >= fixedCols_) MoveTo(row, col);
  }
  OnMouseUp.Fire(button, shift::None, x, y);
  if (button == mouse::Left) OnClick.Fire();
}

void Grid::ClickOutsideCells(int button) {
  if (!IsReachable()) return;
  mouseRow_ = kNoCell;
  mouseCol_ = kNoCell;
  const float y = static_cast<float>(Height());  // the grid's bottom edge, below every row
  OnMouseDown.Fire(button, shift::None, 0, y);
  if (button == mouse::Left) SetFocus();
  OnMouseUp.Fire(button, shift::None, 0, y);
}

void Grid::DblClickCell(int row, int col) {
  ClickCell(row, col);
  if (IsReachable()) OnDblClick.Fire();
}

void Grid::DefaultKeyDown(int keyCode, int /*shiftState*/) {
  int row = row_;
  int col = col_;
  switch (keyCode) {
    case key::Up:
      row = std::max(fixedRows_, row - 1);
      break;
    case key::Down:
      row = std::min(Rows() - 1, row + 1);
      break;
    case key::Left:
      col = std::max(fixedCols_, col - 1);
      break;
    case key::Right:
      col = std::min(Cols() - 1, col + 1);
      break;
    default:
      return;
  }
  MoveTo(row, col);
}

void Grid::HandleMouse(MouseAction action, int button, int shiftState, int pixelX, int pixelY) {
  const QPoint inViewport = view_->viewport()->mapFrom(view_, QPoint(pixelX, pixelY));
  const QModelIndex cell = FixedCells::Of(*view_).CellAt(inViewport);
  const float x = static_cast<float>(pixelX * kTwipsPerPixel);
  const float y = static_cast<float>(pixelY * kTwipsPerPixel);
  switch (action) {
    case MouseAction::Press:
      mouseRow_ = cell.isValid() ? cell.row() : kNoCell;
      mouseCol_ = cell.isValid() ? cell.column() : kNoCell;
      OnMouseDown.Fire(button, shiftState, x, y);
      if (button == mouse::Left && cell.isValid() && cell.row() >= fixedRows_ &&
          cell.column() >= fixedCols_) {
        MoveTo(cell.row(), cell.column());
      }
      break;
    case MouseAction::Release:
      OnMouseUp.Fire(button, shiftState, x, y);
      if (button == mouse::Left && mouseRow_ != kNoCell) OnClick.Fire();
      break;
    case MouseAction::DoubleClick:
      if (cell.isValid()) OnDblClick.Fire();
      break;
  }
}

}  // namespace torve::forms
