#include "torve/forms/testing/MenuChecks.h"

#include <map>

#include "torve/forms/AccessKeys.h"
#include "torve/forms/Menu.h"

namespace torve::forms::testing {
namespace {

void AddClashes(const std::string& where, const std::vector<Menu*>& items,
                std::vector<std::string>& clashes) {
  std::map<char, std::vector<std::string>> byKey;
  for (const Menu* item : items) {
    if (!item->Visible()) continue;
    if (const char key = AccessKeyOf(item->Caption()); key != 0) {
      byKey[key].push_back(item->Caption());
    }
  }
  for (const auto& [key, captions] : byKey) {
    if (captions.size() < 2) continue;
    std::string clash = where + ": " + key + " (";
    for (std::size_t i = 0; i < captions.size(); ++i) clash += (i > 0 ? ", " : "") + captions[i];
    clashes.push_back(clash + ")");
  }
}

}  // namespace

std::vector<std::string> AccessKeyClashes(const Form& form) {
  std::vector<std::string> clashes;
  std::vector<Menu*> bar;
  for (Menu* menu : form.Menus()) {
    if (menu->ParentMenu() == nullptr) bar.push_back(menu);
  }
  AddClashes("menu bar", bar, clashes);
  for (const Menu* menu : form.Menus()) {
    if (!menu->Items().empty()) AddClashes(menu->Caption(), menu->Items(), clashes);
  }
  return clashes;
}

}  // namespace torve::forms::testing
