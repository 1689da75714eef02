#pragma once
// Events of forms and controls. A control owns one Event per kind of event it raises; a screen
// binds one handler to it (binding again replaces the handler). Firing an unbound event does
// nothing, as an event without a handler did in the original controls.

#include <functional>
#include <map>
#include <string>

namespace torve::forms {

class EventBase {
 public:
  virtual ~EventBase() = default;
};

template <typename... Args>
class Event : public EventBase {
 public:
  using Handler = std::function<void(Args...)>;

  void Bind(Handler handler) { handler_ = std::move(handler); }
  bool IsBound() const { return static_cast<bool>(handler_); }
  // Runs the handler, if any. The handler is copied first, so it may rebind or unbind itself.
  void Fire(Args... args) const {
    if (!handler_) return;
    Handler handler = handler_;
    handler(args...);
  }

 private:
  Handler handler_;
};

// The events of one form or control, by the name used in handler names (Click, KeyDown, ...).
class EventTable {
 public:
  void Add(const std::string& name, EventBase& event) { events_[name] = &event; }
  EventBase* Find(const std::string& name) const {
    auto it = events_.find(name);
    return it == events_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, EventBase*> events_;
};

}  // namespace torve::forms
