#pragma once
// The place of a screen that other screens open. The slot creates the screen on first use; after
// the screen has been unloaded it is destroyed once the event loop has control and no handler is
// running (a screen may be unloaded while one of its handlers waits, letting events run), and the
// next use creates it afresh, so a reopened screen starts from its design state.
//
//   forms::FormSlot<TagTableEditor> goals;             // or FormSlot<TagTableEditor>([&] { return
//   ...; }) goals->Show();                            // created here
//   ... TagTableEditor unloads itself ...
//   goals->Show();                            // a new TagTableEditor, as designed

#include <functional>
#include <memory>
#include <vector>

#include "torve/forms/Dispatch.h"
#include "torve/forms/Form.h"

namespace torve::forms {

template <typename T>
class FormSlot {
 public:
  FormSlot() : FormSlot([] { return std::make_unique<T>(); }) {}
  explicit FormSlot(std::function<std::unique_ptr<T>()> create)
      : state_(std::make_shared<State>()) {
    state_->create = std::move(create);
  }
  ~FormSlot() {
    if (state_->form) state_->form->WhenUnloaded(nullptr);
  }
  FormSlot(const FormSlot&) = delete;
  FormSlot& operator=(const FormSlot&) = delete;

  // The screen, created now if there is none or the one there has been unloaded.
  T& Get() {
    if (state_->form && state_->form->IsLoaded()) state_->unloaded = false;
    if (state_->form && state_->unloaded) Retire(*state_);
    if (!state_->form) {
      state_->form = state_->create();
      state_->unloaded = false;
      std::weak_ptr<State> weak = state_;
      state_->form->WhenUnloaded([weak] {
        const auto state = weak.lock();
        if (!state) return;
        state->unloaded = true;
        RunWhenIdle([weak] {
          const auto later = weak.lock();
          if (later && later->form && later->unloaded && !later->form->IsLoaded()) Retire(*later);
          if (later) later->retired.clear();
        });
      });
    }
    return *state_->form;
  }
  T& operator*() { return Get(); }
  T* operator->() { return &Get(); }
  // True while a screen exists and has not been unloaded.
  bool Exists() const { return state_->form != nullptr && !state_->unloaded; }

 private:
  struct State {
    std::function<std::unique_ptr<T>()> create;
    std::unique_ptr<T> form;
    // Unloaded screens replaced before the event loop had control; destroyed when it has.
    std::vector<std::unique_ptr<T>> retired;
    bool unloaded = false;
  };
  static void Retire(State& state) {
    state.form->WhenUnloaded(nullptr);
    state.retired.push_back(std::move(state.form));
  }

  std::shared_ptr<State> state_;
};

}  // namespace torve::forms
