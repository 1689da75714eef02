#pragma once
// The one way an OPC client module reaches its server: one call at a time, each run away from the
// window thread, whose events run while the caller waits. A pass waits for its own call at most a
// limit and goes on without the answer, and never waits on a call left in flight: that call ends
// within the client's own limit, and no other call starts before it has.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace torve::processlink {

class OpcCallPath {
 public:
  OpcCallPath() = default;
  // Waits for the call in flight.
  ~OpcCallPath();
  OpcCallPath(const OpcCallPath&) = delete;
  OpcCallPath& operator=(const OpcCallPath&) = delete;

  // True while a call is in flight.
  bool Busy() const;
  // Waits, letting window events run, until no call is in flight.
  void Settle();

  // Starts `call` in the background; false, with nothing started, while a call is in flight.
  bool Begin(std::function<void()> call);

  // Makes `call` and waits for its answer at most `limit` of real time, letting window events
  // run. Nothing when a call was in flight (`call` is not made: nothing waits on another's call)
  // or `call` has not answered within `limit` (it goes on to its own end; its answer is dropped).
  template <class Call>
  auto Within(std::chrono::milliseconds limit, Call call) -> std::optional<decltype(call())> {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto answer = BeginAnswering(std::move(call));
    if (!answer || !SettleBy(deadline)) return std::nullopt;
    return Taken(*answer);
  }

  // Waits for the call in flight to end, then makes `call` and waits for its answer, letting
  // window events run; each ends within the client's own limit.
  template <class Call>
  auto Await(Call call) -> decltype(call()) {
    Settle();
    if constexpr (std::is_void_v<decltype(call())>) {
      Begin(std::move(call));
      Settle();
      inFlight_.get();
    } else {
      const auto answer = BeginAnswering(std::move(call));
      Settle();
      return Taken(*answer);
    }
  }

 private:
  // Waits, letting window events run, until no call is in flight or `deadline` has passed; true
  // when none is.
  bool SettleBy(std::chrono::steady_clock::time_point deadline);
  // Begins `call` with a place for its answer; null, with nothing begun, while a call is in
  // flight.
  template <class Call>
  auto BeginAnswering(Call call) -> std::shared_ptr<std::optional<decltype(call())>> {
    auto answer = std::make_shared<std::optional<decltype(call())>>();
    if (!Begin([answer, call = std::move(call)]() mutable { *answer = call(); })) return nullptr;
    return answer;
  }
  // The answer of the call that ended; a call that threw passes its exception on.
  template <class Answer>
  Answer Taken(std::optional<Answer>& answer) {
    if (!answer) inFlight_.get();
    return std::move(*answer);
  }

  std::future<void> inFlight_;
};

}  // namespace torve::processlink
