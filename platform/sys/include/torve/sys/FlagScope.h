#pragma once
// A flag that is set for the life of a scope and cleared at its end, also when the scope is left
// by an exception.

namespace torve::sys {

class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace torve::sys
