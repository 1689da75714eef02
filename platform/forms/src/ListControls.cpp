// List-like controls: list box, folder picker and file list.
#include <QListWidget>
#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "Widgets.h"
#include "torve/forms/FileList.h"
#include "torve/forms/FolderPicker.h"
#include "torve/forms/Keys.h"
#include "torve/forms/ListBox.h"

namespace torve::forms {
namespace stdfs = std::filesystem;
namespace {

// File and folder names are shown and given back as the file system spells them.
QString NameToQ(const std::string& s) {
  return QString::fromStdString(s);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool WildcardMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    return WildcardMatch(pattern + 1, name) || (*name != '\0' && WildcardMatch(pattern, name + 1));
  }
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && WildcardMatch(pattern + 1, name + 1);
}

// `names` sorted without regard to case.
std::vector<std::string> SortedNames(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return names;
}

// Shows `names` sorted without regard to case.
void FillSorted(QListWidget* list, std::vector<std::string> names) {
  list->clear();
  for (const std::string& name : SortedNames(std::move(names))) list->addItem(NameToQ(name));
}

// The name a folder picker gives a folder: its last part, "/" for the root.
std::string FolderName(const stdfs::path& folder) {
  return folder.has_filename() ? folder.filename().string() : folder.string();
}

QString EntryOf(const QListWidget* list, int position, const std::string& what) {
  if (position < 0 || position >= list->count()) {
    throw std::out_of_range(what + " has no entry " + std::to_string(position));
  }
  return list->item(position)->text();
}

// The entry the user chose: the selected one (-1 none). Qt's current row alone is no choice: Qt
// makes the first entry current, without selecting it, when the list takes the keyboard focus
// with no entry current, and Ctrl with an arrow key moves the current row alone.
int ChosenRow(const QListWidget& list) {
  const QList<QListWidgetItem*> chosen = list.selectedItems();
  return chosen.isEmpty() ? -1 : list.row(chosen.front());
}

// The entry an arrow key moves the choice of a list of `count` entries to from `chosen` (-1 none),
// as the desktop's list does: Down from none to the first, Up from none stays; -1 for other keys.
int ArrowTarget(int keyCode, int chosen, int count) {
  if (count == 0) return -1;
  if (keyCode == key::Down) return std::min(chosen + 1, count - 1);
  if (keyCode == key::Up) return chosen < 0 ? -1 : std::max(chosen - 1, 0);
  return -1;
}

// The entry Return chooses in a list where none is chosen: the desktop's current one, else the
// first.
int CurrentOrFirst(const QListWidget& list) {
  return list.currentRow() >= 0 ? list.currentRow() : 0;
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& patterns) {
  const std::string lowerName = Lower(name);
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string pattern = Lower(patterns.substr(start, end - start));
    // "*.*" means every file, with or without an extension. g++ 12 at -O3 falsely reports a copy
    // beyond bounds inside std::string's own code for this assignment.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
    if (pattern == "*.*") pattern = "*";
#pragma GCC diagnostic pop
    if (!pattern.empty() && WildcardMatch(pattern.c_str(), lowerName.c_str())) return true;
    start = end + 1;
  }
  return false;
}

// ListBox

ListBox::ListBox(Container& container, std::string name, int index, ListStyle style)
    : Control(container, std::move(name), index, new QListWidget),
      list_(static_cast<QListWidget*>(Widget())),
      style_(style) {
  Events().Add("ItemCheck", OnItemCheck);
  SetBackColor(colors::White);
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    const int row = ChosenRow(*list_);
    if (updating_ || row < 0 || row == listIndex_) return;
    listIndex_ = row;
    Deliver(*this, "Click", [this] { OnClick.Fire(); });
  });
  QObject::connect(list_, &QListWidget::itemChanged, [this](QListWidgetItem* item) {
    if (!updating_) Deliver(*this, "ItemCheck", [&] { OnItemCheck.Fire(list_->row(item)); });
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    Deliver(*this, "DblClick", [this] { OnDblClick.Fire(); });
  });
}

void ListBox::CheckPosition(int position) const {
  if (position < 0 || position >= ListCount()) {
    throw std::out_of_range("list " + Name() + " has no entry " + std::to_string(position));
  }
}

void ListBox::AddItem(const std::string& text, int position) {
  if (position < -1 || position > ListCount()) {
    throw std::out_of_range("list " + Name() + " cannot insert at " + std::to_string(position));
  }
  if (position == -1) {
    position = ListCount();
    if (style_ == ListStyle::Sorted) {
      const std::string key = Lower(text);
      position = 0;
      while (position < ListCount() && Lower(List(position)) <= key) ++position;
    }
  }
  updating_ = true;
  auto* item = new QListWidgetItem(ToQ(text));
  if (style_ == ListStyle::CheckBoxes) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  list_->insertItem(position, item);
  if (listIndex_ >= position) ++listIndex_;
  list_->setCurrentRow(listIndex_);
  updating_ = false;
}

void ListBox::RemoveItem(int position) {
  CheckPosition(position);
  updating_ = true;
  delete list_->takeItem(position);
  if (listIndex_ == position) {
    listIndex_ = -1;
  } else if (listIndex_ > position) {
    --listIndex_;
  }
  list_->setCurrentRow(listIndex_);
  updating_ = false;
}

void ListBox::Clear() {
  updating_ = true;
  list_->clear();
  listIndex_ = -1;
  updating_ = false;
}

int ListBox::ListCount() const {
  return list_->count();
}

std::string ListBox::List(int position) const {
  return FromQ(EntryOf(list_, position, "list " + Name()));
}

void ListBox::SetList(int position, const std::string& text) {
  CheckPosition(position);
  updating_ = true;
  list_->item(position)->setText(ToQ(text));
  updating_ = false;
}

void ListBox::SetListIndex(int position) {
  if (position != -1) CheckPosition(position);
  if (position == listIndex_) return;
  listIndex_ = position;
  updating_ = true;
  list_->setCurrentRow(position);
  updating_ = false;
  OnClick.Fire();
}

void ListBox::DefaultKeyDown(int keyCode, int /*shiftState*/) {
  const int target = ArrowTarget(keyCode, listIndex_, ListCount());
  if (target >= 0) SetListIndex(target);
}

bool ListBox::ChooseCurrentEntry() {
  if (listIndex_ < 0 && ListCount() > 0) SetListIndex(CurrentOrFirst(*list_));
  return listIndex_ >= 0;
}

std::string ListBox::Text() const {
  return listIndex_ < 0 ? std::string() : List(listIndex_);
}

bool ListBox::Selected(int position) const {
  CheckPosition(position);
  if (style_ == ListStyle::CheckBoxes) return list_->item(position)->checkState() == Qt::Checked;
  return position == listIndex_;
}

void ListBox::SetSelected(int position, bool selected) {
  CheckPosition(position);
  if (style_ != ListStyle::CheckBoxes) {
    if (selected) {
      SetListIndex(position);
    } else if (position == listIndex_) {
      SetListIndex(-1);
    }
    return;
  }
  if (Selected(position) == selected) return;
  updating_ = true;
  list_->item(position)->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
  updating_ = false;
  OnItemCheck.Fire(position);
}

void ListBox::ClickEntry(int position) {
  if (!IsReachable()) return;
  CheckPosition(position);
  SetFocus();
  if (style_ == ListStyle::CheckBoxes) SetSelected(position, !Selected(position));
  if (position != listIndex_) {
    SetListIndex(position);
  } else {
    OnClick.Fire();
  }
}

// FolderPicker

FolderPicker::FolderPicker(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QListWidget),
      list_(static_cast<QListWidget*>(Widget())) {
  Events().Add("Change", OnChange);
  SetBackColor(colors::White);
  // A double click, or Return on the current entry, activates it.
  QObject::connect(list_, &QListWidget::itemActivated, [this](QListWidgetItem* item) {
    Deliver(*this, "DblClick", [&] { OpenEntry(list_->row(item)); });
  });
}

void FolderPicker::SetPath(const stdfs::path& folder) {
  std::error_code error;
  const stdfs::path canonical = stdfs::weakly_canonical(stdfs::absolute(folder, error), error);
  if (error || !stdfs::is_directory(canonical, error)) {
    throw std::invalid_argument("not a folder: " + folder.string());
  }
  if (canonical == path_) return;
  path_ = canonical;
  Refill();
  OnChange.Fire();
}

void FolderPicker::Refill() {
  // The folders of the path, then the sub-folders, each indented by its depth.
  entries_.clear();
  stdfs::path walked;
  for (const stdfs::path& part : path_) entries_.push_back(walked /= part);
  const int openRow = static_cast<int>(entries_.size()) - 1;
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : stdfs::directory_iterator(path_, error)) {
    std::error_code typeError;
    if (entry.is_directory(typeError)) names.push_back(entry.path().filename().string());
  }
  for (const std::string& name : SortedNames(std::move(names))) entries_.push_back(path_ / name);

  constexpr int kIndentPerLevel = 2;
  list_->clear();
  for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
    const int depth = std::min(row, openRow + 1);
    const QString name = NameToQ(FolderName(entries_[static_cast<std::size_t>(row)]));
    list_->addItem(QString(depth * kIndentPerLevel, ' ') + name);
  }
  if (QListWidgetItem* open = list_->item(openRow)) {
    QFont bold = open->font();
    bold.setBold(true);
    open->setFont(bold);
    list_->setCurrentItem(open);
  }
}

int FolderPicker::ListCount() const {
  return static_cast<int>(entries_.size());
}

const stdfs::path& FolderPicker::Entry(int position) const {
  if (position < 0 || position >= ListCount()) {
    throw std::out_of_range("folder list " + Name() + " has no entry " + std::to_string(position));
  }
  return entries_[static_cast<std::size_t>(position)];
}

std::string FolderPicker::List(int position) const {
  return FolderName(Entry(position));
}

void FolderPicker::OpenEntry(int position) {
  SetPath(Entry(position));
}

void FolderPicker::DefaultKeyDown(int keyCode, int /*shiftState*/) {
  const int current = list_->currentRow();
  switch (keyCode) {
    case key::Up:
      if (current > 0) list_->setCurrentRow(current - 1);
      break;
    case key::Down:
      if (current + 1 < list_->count()) list_->setCurrentRow(current + 1);
      break;
    case key::Return:
      if (current >= 0) OpenEntry(current);
      break;
    default:
      break;
  }
}

// FileList

FileList::FileList(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QListWidget),
      list_(static_cast<QListWidget*>(Widget())) {
  SetBackColor(colors::White);
  QObject::connect(list_, &QListWidget::itemSelectionChanged, [this] {
    const int row = ChosenRow(*list_);
    if (updating_ || row < 0 || row == listIndex_) return;
    listIndex_ = row;
    Deliver(*this, "Click", [this] { OnClick.Fire(); });
  });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    Deliver(*this, "DblClick", [this] { OnDblClick.Fire(); });
  });
}

void FileList::SetPath(const stdfs::path& folder) {
  path_ = folder;
  Refresh();
}

void FileList::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  Refresh();
}

void FileList::Refresh() {
  std::vector<std::string> names;
  std::error_code error;
  if (!path_.empty()) {
    for (const auto& entry : stdfs::directory_iterator(path_, error)) {
      std::error_code typeError;
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file(typeError) && MatchesPattern(name, pattern_)) names.push_back(name);
    }
  }
  updating_ = true;
  FillSorted(list_, names);
  listIndex_ = -1;
  updating_ = false;
}

int FileList::ListCount() const {
  return list_->count();
}

std::string FileList::List(int position) const {
  return EntryOf(list_, position, "file list " + Name()).toStdString();
}

void FileList::SetListIndex(int position) {
  if (position != -1) List(position);  // checks the position
  if (position == listIndex_) return;
  listIndex_ = position;
  updating_ = true;
  list_->setCurrentRow(position);
  updating_ = false;
  OnClick.Fire();
}

void FileList::DefaultKeyDown(int keyCode, int /*shiftState*/) {
  const int target = ArrowTarget(keyCode, listIndex_, ListCount());
  if (target >= 0) SetListIndex(target);
}

bool FileList::ChooseCurrentEntry() {
  if (listIndex_ < 0 && ListCount() > 0) SetListIndex(CurrentOrFirst(*list_));
  return listIndex_ >= 0;
}

std::string FileList::FileName() const {
  return listIndex_ < 0 ? std::string() : List(listIndex_);
}

}  // namespace torve::forms
