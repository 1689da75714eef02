#pragma once
// The tag set-up of the online program: the input tags screen that the main window's interface
// item opens, over the process link's configuration.

#include <memory>

#include "torve/console/ConsoleServices.h"
#include "torve/forms/FormSlot.h"
#include "torve/processlink/LinkState.h"
#include "torve/tags/InputTagsScreen.h"
#include "torve/tags/TagSetup.h"

namespace torve::tags {

class TagSetupScreens {
 public:
  // `link` must outlive this object.
  explicit TagSetupScreens(processlink::LinkState& link) : link_(link) {}

  // Fills the main window's ShowTagSetup: the tag set-up's help file becomes the program's and
  // the input tags screen opens without waiting.
  void Install(console::ConsoleHooks& hooks);
  void Show(console::OnlineMainWindow& window);

  // The input tags screen, once opened.
  InputTagsScreen* InputTags() { return inputTags_ ? &inputTags_->Get() : nullptr; }
  // The program's help file as the tag set-up left it; empty before it was opened.
  std::filesystem::path HelpFile() const { return setup_ ? setup_->helpFile : ""; }

 private:
  processlink::LinkState& link_;
  std::unique_ptr<TagSetup> setup_;
  std::unique_ptr<forms::FormSlot<InputTagsScreen>> inputTags_;
};

}  // namespace torve::tags
