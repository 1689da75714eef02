/*
 * Opens the tag set-up from a console hook, keeping one setup and input screen until another
 * window asks.
 */
#include "torve/tags/TagSetupScreens.h"

namespace torve::tags {

void TagSetupScreens::Install(console::ConsoleHooks& hooks) {
  hooks.ShowTagSetup = [this](console::OnlineMainWindow& window) { Show(window); };
}

void TagSetupScreens::Show(console::OnlineMainWindow& window) {
  if (!setup_ || &setup_->window != &window) {
    // The screen refers to *setup_, so it goes before the setup is replaced.
    inputTags_.reset();
    setup_ = std::make_unique<TagSetup>(TagSetup{window, link_, {}});
    inputTags_ = std::make_unique<forms::FormSlot<InputTagsScreen>>(
        [this] { return std::make_unique<InputTagsScreen>(*setup_); });
  }
  setup_->helpFile = window.state.StartUp().OfflineDir / TagSetupHelpFile;
  inputTags_->Get().Show();
}

}  // namespace torve::tags
