// The small controls: label, button, check box, option button, frame, image, picture box,
// progress bar and scroll bar.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Widgets.h"
#include "torve/forms/CheckBox.h"
#include "torve/forms/CommandButton.h"
#include "torve/forms/Form.h"
#include "torve/forms/Frame.h"
#include "torve/forms/Image.h"
#include "torve/forms/Keys.h"
#include "torve/forms/Label.h"
#include "torve/forms/OptionButton.h"
#include "torve/forms/PictureBox.h"
#include "torve/forms/ProgressBar.h"
#include "torve/forms/ScrollBar.h"

namespace torve::forms {

// Label

Label::Label(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QLabel),
      label_(static_cast<QLabel*>(Widget())) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setWordWrap(true);
  // The caption starts right inside a border. Qt would indent a framed caption by half the width
  // of an "x" on its aligned sides, pushing a large one down into the bottom line.
  label_->setIndent(0);
}

std::string Label::Caption() const {
  return FromQ(label_->text());
}
void Label::SetCaption(const std::string& caption) {
  label_->setText(ToQ(caption));
  FitCaption();
}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  label_->setWordWrap(!autoSize);
  FitCaption();
}

void Label::FitCaption() {
  if (!autoSize_) return;
  const QSize size = label_->sizeHint();
  Move(Left(), Top(), size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel);
}

bool Label::IsCaptionCut() const {
  const QRect room = label_->contentsRect();
  const int flags = (label_->wordWrap() ? Qt::TextWordWrap : 0) | label_->alignment();
  const QRect needed = label_->fontMetrics().boundingRect(
      QRect(0, 0, room.width(), std::numeric_limits<int>::max() / 2), flags, label_->text());
  return needed.height() > room.height() || needed.width() > room.width();
}

void Label::CopyDesignFrom(const Control& model) {
  Control::CopyDesignFrom(model);
  if (const auto* label = dynamic_cast<const Label*>(&model)) {
    SetAlignment(label->alignment_);
    SetBorder(label->border_);
    SetCaption(label->Caption());
    SetAutoSize(label->autoSize_);
  }
}

void Label::SetAlignment(Alignment alignment) {
  alignment_ = alignment;
  const Qt::Alignment horizontal = alignment == Alignment::Right    ? Qt::AlignRight
                                   : alignment == Alignment::Center ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
  label_->setAlignment(horizontal | Qt::AlignTop);
}

void Label::SetBorder(bool framed) {
  border_ = framed;
  label_->setFrameStyle(framed ? QFrame::Box : QFrame::NoFrame);
}

// CommandButton

CommandButton::CommandButton(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QPushButton),
      button_(static_cast<QPushButton*>(Widget())) {
  // Return presses the button that has the focus, as Space does, in every window and not only in
  // dialogs.
  button_->setAutoDefault(true);
  QObject::connect(button_, &QPushButton::clicked,
                   [this] { Deliver(*this, "Click", [this] { OnClick.Fire(); }); });
}

std::string CommandButton::Caption() const {
  return FromQ(button_->text());
}
void CommandButton::SetCaption(const std::string& caption) {
  button_->setText(ToQ(caption));
}

void CommandButton::DefaultKeyPress(int charCode) {
  if (charCode == key::Space || charCode == key::Return) OnClick.Fire();
}

// CheckBox

namespace {
QAbstractButton* MakeCheckButton(CheckStyle style) {
  if (style == CheckStyle::Standard) return new QCheckBox;
  auto* button = new QPushButton;
  button->setCheckable(true);
  // It looks and works as a push button: Return presses it as Space does.
  button->setAutoDefault(true);
  return button;
}
}  // namespace

CheckBox::CheckBox(Container& container, std::string name, int index, CheckStyle style)
    : Control(container, std::move(name), index, MakeCheckButton(style)),
      box_(static_cast<QAbstractButton*>(Widget())),
      style_(style) {
  QObject::connect(box_, &QAbstractButton::clicked, [this](bool checked) {
    value_ = checked ? 1 : 0;
    Show();
    Deliver(*this, "Click", [this] { OnClick.Fire(); });
  });
}

void CheckBox::DefaultKeyPress(int charCode) {
  if (style_ == CheckStyle::Graphical && (charCode == key::Space || charCode == key::Return)) {
    ClickByUser();
  }
}

std::string CheckBox::Caption() const {
  return FromQ(box_->text());
}
void CheckBox::SetCaption(const std::string& caption) {
  box_->setText(ToQ(caption));
}

void CheckBox::Show() {
  auto* standard = qobject_cast<QCheckBox*>(box_);
  if (standard == nullptr) {
    box_->setChecked(value_ == 1);
    return;
  }
  standard->setTristate(value_ == 2);
  standard->setCheckState(value_ == 1   ? Qt::Checked
                          : value_ == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
}

void CheckBox::CopyDesignFrom(const Control& model) {
  Control::CopyDesignFrom(model);
  if (const auto* box = dynamic_cast<const CheckBox*>(&model)) SetCaption(box->Caption());
}

void CheckBox::SetValue(int value) {
  if (value < 0 || value > 2) throw std::out_of_range("check box value must be 0, 1 or 2");
  if (value == value_) return;
  value_ = value;
  Show();
  OnClick.Fire();
}

void CheckBox::ClickByUser() {
  if (!IsReachable()) return;
  SetFocus();
  SetValue(value_ == 1 ? 0 : 1);
}

// OptionButton

namespace {

// An option box reacts to a press anywhere on it, not only on its circle and text: the large
// option boxes of the title screens are mostly empty space around a short caption.
class WholeOptionBox : public QRadioButton {
 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

OptionButton::OptionButton(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new WholeOptionBox),
      button_(static_cast<QRadioButton*>(Widget())) {
  // Exclusive to the desktop, so that assistive technology calls it a radio button (it calls a
  // checkable button that is not exclusive a check box); which option is set is the layer's rule
  // (SetValue), which Show mirrors.
  button_->setAutoExclusive(true);
  QObject::connect(button_, &QRadioButton::clicked, [this] {
    Show();  // the widget toggled itself; the group rule below decides
    Deliver(*this, "Click", [this] { SetValue(true); });
  });
}

std::string OptionButton::Caption() const {
  return FromQ(button_->text());
}
void OptionButton::SetCaption(const std::string& caption) {
  button_->setText(ToQ(caption));
}

void OptionButton::CopyDesignFrom(const Control& model) {
  Control::CopyDesignFrom(model);
  if (const auto* option = dynamic_cast<const OptionButton*>(&model)) {
    SetCaption(option->Caption());
  }
}

void OptionButton::Show() {
  // An exclusive button the desktop has set cannot be cleared from code while it is exclusive.
  button_->setAutoExclusive(false);
  button_->setChecked(value_);
  button_->setAutoExclusive(true);
}

void OptionButton::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  Show();
  if (!value) return;
  for (Control* control : Parent().Controls()) {
    auto* other = dynamic_cast<OptionButton*>(control);
    if (other != nullptr && other != this && &other->ContainerOf() == &ContainerOf()) {
      other->value_ = false;
      other->Show();
    }
  }
  OnClick.Fire();
}

void OptionButton::ClickByUser() {
  if (!IsReachable()) return;
  SetFocus();
  SetValue(true);
}

// Frame

Frame::Frame(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QGroupBox),
      box_(static_cast<QGroupBox*>(Widget())) {
  // A frame is drawn in its back colour over whatever lies under it (a page shown over pictures
  // and captions hides them); without a colour of its own that is its form's.
  box_->setAutoFillBackground(true);
}

std::string Frame::Caption() const {
  return FromQ(box_->title());
}
void Frame::SetCaption(const std::string& caption) {
  box_->setTitle(ToQ(caption));
}
QWidget* Frame::ClientWidget() {
  return box_;
}

// Image

Image::Image(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QLabel),
      label_(static_cast<QLabel*>(Widget())) {}

bool Image::LoadPicture(const std::filesystem::path& file) {
  QPixmap picture;
  if (!picture.load(QString::fromStdString(file.string()))) {
    label_->clear();
    return false;
  }
  label_->setPixmap(picture);
  return true;
}

void Image::SetPicture(const Picture& picture) {
  label_->setPixmap(QPixmap::fromImage(PictureAccess::Pixels(picture)));
}

void Image::SetStretch(bool stretch) {
  label_->setScaledContents(stretch);
}
void Image::SetBorder(bool framed) {
  label_->setFrameStyle(framed ? QFrame::Box : QFrame::NoFrame);
}

// PictureBox

PictureBox::PictureBox(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new SurfaceWidget) {
  canvas_.reset(new Canvas(*Widget()));
  static_cast<SurfaceWidget*>(Widget())->SetCanvas(canvas_.get());
  SetBackColor(colors::ButtonFace);
}

PictureBox::~PictureBox() {
  static_cast<SurfaceWidget*>(Widget())->SetCanvas(nullptr);
}

void PictureBox::SetBorder(bool framed) {
  Widget()->setStyleSheet(framed ? "border: 1px solid black" : "");
}

// ProgressBar

ProgressBar::ProgressBar(Container& container, std::string name, int index)
    : Control(container, std::move(name), index, new QProgressBar),
      bar_(static_cast<QProgressBar*>(Widget())) {
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
}

int ProgressBar::Min() const {
  return bar_->minimum();
}
int ProgressBar::Max() const {
  return bar_->maximum();
}
void ProgressBar::SetRange(int min, int max) {
  bar_->setRange(min, max);
}
int ProgressBar::Value() const {
  return bar_->value();
}

void ProgressBar::SetValue(int value) {
  if (value < Min() || value > Max()) {
    throw std::out_of_range("progress bar " + Name() + " value outside its range");
  }
  bar_->setValue(value);
}

// ScrollBar

ScrollBar::ScrollBar(Container& container, std::string name, int index, Orientation orientation)
    : Control(
          container, std::move(name), index,
          new QScrollBar(orientation == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical)),
      bar_(static_cast<QScrollBar*>(Widget())),
      orientation_(orientation) {
  Events().Add("Change", OnChange);
  Events().Add("Scroll", OnScroll);
  ApplyRange();
  QObject::connect(bar_, &QScrollBar::valueChanged, [this](int shown) {
    if (updating_) return;
    const int value = min_ <= max_ ? shown : min_ + max_ - shown;
    if (value == value_) return;
    value_ = value;
    Deliver(*this, "Change", [this] { OnChange.Fire(); });
  });
  QObject::connect(bar_, &QScrollBar::sliderMoved,
                   [this](int) { Deliver(*this, "Scroll", [this] { OnScroll.Fire(); }); });
}

void ScrollBar::ApplyRange() {
  updating_ = true;
  bar_->setRange(std::min(min_, max_), std::max(min_, max_));
  bar_->setValue(min_ <= max_ ? value_ : min_ + max_ - value_);
  updating_ = false;
  const int clamped = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
  if (clamped != value_) {
    value_ = clamped;
    updating_ = true;
    bar_->setValue(min_ <= max_ ? value_ : min_ + max_ - value_);
    updating_ = false;
    OnChange.Fire();
  }
}

void ScrollBar::SetMin(int min) {
  min_ = min;
  ApplyRange();
}

void ScrollBar::SetMax(int max) {
  max_ = max;
  ApplyRange();
}

void ScrollBar::SetValue(int value) {
  if (value < std::min(min_, max_) || value > std::max(min_, max_)) {
    throw std::out_of_range("scroll bar " + Name() + " value outside its range");
  }
  if (value == value_) return;
  value_ = value;
  updating_ = true;
  bar_->setValue(min_ <= max_ ? value_ : min_ + max_ - value_);
  updating_ = false;
  OnChange.Fire();
}

void ScrollBar::SetSmallChange(int step) {
  bar_->setSingleStep(step);
}
void ScrollBar::SetLargeChange(int step) {
  bar_->setPageStep(step);
}
int ScrollBar::LargeChange() const {
  return bar_->pageStep();
}

}  // namespace torve::forms
