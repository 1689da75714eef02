#include "torve/forms/Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "Widgets.h"
#include "torve/forms/AccessKeys.h"
#include "torve/forms/Form.h"

namespace torve::forms {

namespace {

constexpr const char* kSeparatorCaption = "-";

// A title's Click runs once the menu's own signal has returned, so that a handler which opens a
// modal window never runs inside the menu bar's handling of the menu. A title without items is a
// command: its empty menu closes at once. The call is queued on the application (the menu itself
// takes its posted events while it opens) and dies with the menu.
void QueueTitleClick(Menu& title, QMenu& menu) {
  const bool command = title.Items().empty();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&title, guard = QPointer<QMenu>(&menu), command] {
        if (guard == nullptr) return;
        if (command) guard->hide();
        RunAtBoundary("Click", title.Name(), [&title] { title.OnClick.Fire(); });
      },
      Qt::QueuedConnection);
}

}  // namespace

Menu::Menu(Form& form, std::string name, const std::string& caption)
    : form_(form),
      name_(std::move(name)),
      caption_(caption),
      menu_(std::make_unique<QMenu>(ToQ(caption))) {
  action_ = menu_->menuAction();
  form_.MenuBarWidget()->addMenu(menu_.get());
  QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] { QueueTitleClick(*this, *menu_); });
  events_.Add("Click", OnClick);
  form_.RegisterNamed(name_, &events_, nullptr);
  form_.AddMenu(*this);
  ShowSiblingCaptions();
}

Menu::Menu(Menu& parent, std::string name, const std::string& caption)
    : form_(parent.form_), parent_(&parent), name_(std::move(name)), caption_(caption) {
  action_ = parent.SubMenu()->addAction(ToQ(caption));
  if (caption == kSeparatorCaption) {
    // A separator with a text is drawn as a section heading showing it: it has none.
    action_->setSeparator(true);
    action_->setText(QString());
  }
  QObject::connect(action_, &QAction::triggered, [this](bool checked) {
    // Qt turns a checkable item's tick over before it reports the choice. The tick is the
    // handler's: it reads the tick to decide what the choice does and sets it where it changes.
    if (action_->isCheckable()) action_->setChecked(!checked);
    if (items_.empty()) RunAtBoundary("Click", name_, [this] { Choose(); });
  });
  parent.items_.push_back(this);
  events_.Add("Click", OnClick);
  form_.RegisterNamed(name_, &events_, nullptr);
  form_.AddMenu(*this);
  ShowSiblingCaptions();
}

Menu::~Menu() {
  form_.RemoveMenu(*this);
  form_.UnregisterNamed(name_);
  if (parent_ != nullptr) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    delete action_;
  }
}

QMenu* Menu::SubMenu() {
  if (!menu_) {
    menu_ = std::make_unique<QMenu>(action_->text());
    action_->setMenu(menu_.get());
    QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] { QueueTitleClick(*this, *menu_); });
  }
  return menu_.get();
}

std::string Menu::Caption() const {
  return caption_;
}
void Menu::SetCaption(const std::string& caption) {
  caption_ = caption;
  ShowSiblingCaptions();
}

void Menu::ShowSiblingCaptions() {
  std::vector<Menu*> siblings;
  if (parent_ != nullptr) {
    siblings = parent_->items_;
  } else {
    for (Menu* menu : form_.Menus()) {
      if (menu->parent_ == nullptr) siblings.push_back(menu);
    }
  }
  std::vector<std::string> captions;
  for (const Menu* sibling : siblings) captions.push_back(sibling->caption_);
  const std::vector<std::string> shown = WithOwnAccessKeys(captions);
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (!siblings[i]->action_->isSeparator()) siblings[i]->action_->setText(ToQ(shown[i]));
  }
}

bool Menu::Checked() const {
  return action_->isChecked();
}

void Menu::SetChecked(bool checked) {
  action_->setCheckable(checked || action_->isCheckable());
  action_->setChecked(checked);
}

bool Menu::Enabled() const {
  return action_->isEnabled();
}
void Menu::SetEnabled(bool enabled) {
  action_->setEnabled(enabled);
}
bool Menu::Visible() const {
  return action_->isVisible();
}
void Menu::SetVisible(bool visible) {
  action_->setVisible(visible);
}

bool Menu::IsReachable() const {
  if (!form_.IsLoaded()) return false;
  for (const Menu* m = this; m != nullptr; m = m->parent_) {
    if (!m->Enabled()) return false;
    const bool poppedUp = m->parent_ == nullptr && form_.LastPopupMenu() == m;
    if (!m->Visible() && !poppedUp) return false;
  }
  return true;
}

void Menu::Choose() {
  if (!IsReachable()) return;
  // A menu command does not take the focus, so an edit still open commits first.
  if (items_.empty()) form_.OnBeforeCommand.Fire();
  OnClick.Fire();
}

void Menu::ChooseByUser() {
  if (parent_ == nullptr || !items_.empty()) {
    Choose();
    return;
  }
  action_->trigger();
}

void Menu::PopUp() {
  SubMenu()->popup(QCursor::pos());
}

}  // namespace torve::forms
