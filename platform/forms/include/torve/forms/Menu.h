#pragma once
// A menu of a form: a top-level menu (on the menu bar unless hidden, and then still available as
// a pop-up), or an item of another menu. An item that gets items of its own becomes a sub-menu.
// The caption "-" makes a separator; "&" marks the access key. An item whose caption marks none
// is shown with a key that no other item of its menu uses (AccessKeys.h); Caption stays as set.

#include <memory>
#include <string>
#include <vector>

#include "torve/forms/Event.h"

class QAction;
class QMenu;

namespace torve::forms {

class Form;

class Menu {
 public:
  Menu(Form& form, std::string name, const std::string& caption);
  Menu(Menu& parent, std::string name, const std::string& caption);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  Form& Parent() const { return form_; }
  Menu* ParentMenu() const { return parent_; }
  const std::vector<Menu*>& Items() const { return items_; }
  EventTable& Events() { return events_; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);

  // A visible top-level menu, shown on the form's menu bar.
  bool IsOnMenuBar() const { return parent_ == nullptr && Visible(); }
  // True when the user could choose the item now: the form is loaded, the item and every menu
  // above it are enabled, and every menu above it is visible, or it lies in the pop-up shown last.
  bool IsReachable() const;
  // What choosing the item does: for a command (an item without items) the form's
  // OnBeforeCommand, then Click; nothing when the item is not reachable.
  void Choose();
  // What the user's click on an item of an open menu, or its access key, does: the item's desktop
  // action is triggered, which chooses it. A menu of the bar, or an item with items of its own,
  // is chosen at once (Choose).
  void ChooseByUser();
  // Shows the items of this menu as a pop-up at the pointer, without waiting.
  void PopUp();

  // Fired when the item is chosen, or when a menu is opened.
  Event<> OnClick;

 private:
  QMenu* SubMenu();
  // Shows the captions of this menu and the others of its menu (or of the menu bar), each with
  // an access key of its own.
  void ShowSiblingCaptions();

  Form& form_;
  Menu* parent_ = nullptr;
  std::string name_;
  std::string caption_;
  std::vector<Menu*> items_;
  QAction* action_ = nullptr;
  std::unique_ptr<QMenu> menu_;
  EventTable events_;
};

}  // namespace torve::forms
