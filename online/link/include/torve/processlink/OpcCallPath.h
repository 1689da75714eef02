#pragma once
// The one way an OPC client module reaches its server: one call at a time, each run away from the
// window thread, whose events run while the caller waits. A pass waits for its own call at most a
// limit and goes on without the answer, and never waits on a call left in flight: that call ends
// within the client's own limit, and no other call starts before it has. The answer of a call
// left in flight stays with whoever holds it, to be taken once the call has ended.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace torve::processlink {

class OpcCallPath {
 public:
  // The answer of a call on the path: there once the call has ended (an exception the call threw
  // comes out of get()).
  template <class Answer>
  using Answering = std::shared_future<Answer>;

  OpcCallPath() = default;
  // Waits for the call in flight.
  ~OpcCallPath();
  OpcCallPath(const OpcCallPath&) = delete;
  OpcCallPath& operator=(const OpcCallPath&) = delete;

  // True while a call is in flight.
  bool Busy() const;
  // Waits, letting window events run, until no call is in flight.
  void Settle();

  // True once the call of `answer` has ended.
  template <class Answer>
  static bool Ended(const Answering<Answer>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // Starts `call` in the background; false, with nothing started, while a call is in flight.
  template <class Call>
  bool Begin(Call call) {
    return BeginAnswering(std::move(call)).has_value();
  }

  // Makes `call` and waits for it to end at most `limit` of real time, letting window events run.
  // Its answer, whether the call ended within `limit` or goes on to its own end; nothing when a
  // call was in flight (`call` is not made: nothing waits on another's call).
  template <class Call>
  auto Begun(std::chrono::milliseconds limit, Call call)
      -> std::optional<Answering<decltype(call())>> {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto answer = BeginAnswering(std::move(call));
    if (answer) SettleBy(deadline);
    return answer;
  }

  // Makes `call` and waits for its answer at most `limit` of real time, letting window events
  // run. Nothing when a call was in flight or `call` has not answered within `limit` (it goes on
  // to its own end; its answer is dropped).
  template <class Call>
  auto Within(std::chrono::milliseconds limit, Call call) -> std::optional<decltype(call())> {
    const auto answer = Begun(limit, std::move(call));
    if (!answer || !Ended(*answer)) return std::nullopt;
    return answer->get();
  }

  // Waits for the call in flight to end, then makes `call` and waits for its answer, letting
  // window events run; each ends within the client's own limit.
  template <class Call>
  auto Await(Call call) -> decltype(call()) {
    Settle();
    const auto answer = BeginAnswering(std::move(call));
    Settle();
    return answer->get();
  }

 private:
  // Waits, letting window events run, until no call is in flight or `deadline` has passed; true
  // when none is.
  bool SettleBy(std::chrono::steady_clock::time_point deadline);
  // Begins `call` with its answer; nothing, with nothing begun, while a call is in flight.
  template <class Call>
  auto BeginAnswering(Call call) -> std::optional<Answering<decltype(call())>> {
    using Answer = decltype(call());
    if (Busy()) return std::nullopt;
    auto task = std::make_shared<std::packaged_task<Answer()>>(std::move(call));
    Answering<Answer> answer = task->get_future().share();
    Start([task] { (*task)(); },
          [answer](std::chrono::milliseconds wait) {
            return answer.wait_for(wait) == std::future_status::ready;
          });
    return answer;
  }
  // Runs `run` on a thread of its own; `endsWithin` tells whether its call ends within a wait.
  void Start(std::function<void()> run, std::function<bool(std::chrono::milliseconds)> endsWithin);

  // The call in flight or last ended: the thread it runs on, and whether it ends within a wait.
  // A call counts as ended once its answer is there, so that its holder may begin the next.
  std::future<void> thread_;
  std::function<bool(std::chrono::milliseconds)> endsWithin_;
};

}  // namespace torve::processlink
