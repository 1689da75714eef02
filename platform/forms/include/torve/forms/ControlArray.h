#pragma once
// A control array: controls of one kind sharing a name and their handlers, told apart by index.
// Elements are loaded and unloaded at run time; a new element is built like the lowest element
// (a multi-line text box stays multi-line, a graphical check box graphical), takes its place and
// its design settings (CopyDesignFrom: size, colours, font, captions, a chart's backdrop, series
// colours, axes and legend) and starts hidden. An array may instead build its elements with a
// factory of its own.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "torve/forms/Event.h"

namespace torve::forms {

class Container;
class Form;

class ControlArrayBase {
 public:
  using Binder = std::function<void(EventTable&, int)>;
  virtual ~ControlArrayBase() = default;
  // Applies `binder` to every element loaded now and to every element loaded later.
  void AddBinder(Binder binder);
  // The events of the lowest element, to check a handler against.
  virtual EventTable& PrototypeEvents() = 0;

 protected:
  virtual void ForEachElement(const Binder& visit) = 0;
  void ApplyBinders(EventTable& events, int index) const;

 private:
  std::vector<Binder> binders_;
};

// Registers and unregisters an array's name with the form of its container.
void RegisterArray(Container& container, const std::string& name, ControlArrayBase& array);
void UnregisterArray(Container& container, const std::string& name);

template <typename T>
class ControlArray : public ControlArrayBase {
 public:
  // Builds element `index` of the array; `model` is the lowest element, or nullptr for the
  // elements built with the array.
  using Factory =
      std::function<std::unique_ptr<T>(Container&, const std::string&, int index, const T* model)>;

  // Creates the elements 0..count-1 (count at least 1), as placed at design time.
  ControlArray(Container& container, std::string name, int count = 1)
      : ControlArray(container, std::move(name), count, BuildLikeModel) {}
  ControlArray(Container& container, std::string name, int count, Factory factory)
      : container_(container), name_(std::move(name)), factory_(std::move(factory)) {
    if (count < 1) throw std::invalid_argument("control array " + name_ + " needs an element");
    for (int i = 0; i < count; ++i) elements_[i] = factory_(container_, name_, i, nullptr);
    RegisterArray(container_, name_, *this);
  }
  ~ControlArray() override { UnregisterArray(container_, name_); }

  T& operator[](int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) {
      throw std::out_of_range("control array element does not exist: " + name_ + "(" +
                              std::to_string(index) + ")");
    }
    return *it->second;
  }
  bool Exists(int index) const { return elements_.count(index) != 0; }
  int LBound() const { return elements_.begin()->first; }
  int UBound() const { return elements_.rbegin()->first; }
  int Count() const { return static_cast<int>(elements_.size()); }

  // Creates element `index` (which must not exist) like the lowest element, hidden.
  void Load(int index) {
    if (Exists(index)) {
      throw std::logic_error("control array element already loaded: " + name_ + "(" +
                             std::to_string(index) + ")");
    }
    const T& model = *elements_.begin()->second;
    auto element = factory_(container_, name_, index, &model);
    element->Move(model.Left(), model.Top(), model.Width(), model.Height());
    element->CopyDesignFrom(model);
    element->SetVisible(false);
    ApplyBinders(element->Events(), index);
    elements_[index] = std::move(element);
  }
  // Removes an element loaded at run time; the lowest element stays.
  void Unload(int index) {
    if (!Exists(index) || index == LBound()) {
      throw std::logic_error("cannot unload control array element " + name_ + "(" +
                             std::to_string(index) + ")");
    }
    elements_.erase(index);
  }

  EventTable& PrototypeEvents() override { return elements_.begin()->second->Events(); }

 protected:
  void ForEachElement(const Binder& visit) override {
    for (auto& [index, element] : elements_) visit(element->Events(), index);
  }

 private:
  static std::unique_ptr<T> BuildLikeModel(Container& container, const std::string& name, int index,
                                           const T* model) {
    if constexpr (requires(const T& t) { t.DesignKind(); }) {
      if (model != nullptr) return std::make_unique<T>(container, name, index, model->DesignKind());
    }
    return std::make_unique<T>(container, name, index);
  }

  Container& container_;
  std::string name_;
  Factory factory_;
  std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace torve::forms
