#pragma once
// The one way an OPC client module reaches its server: one call at a time, each run away from the
// window thread, whose events run while the caller waits. A call asked for while another is in
// flight waits its turn and is made once that one has ended; a pass waits only for a call it
// began on a free path, at most a limit, and never on a call left in flight (that call ends
// within the client's own limit). The answer of a call stays with whoever holds it, to be taken
// once the call has ended.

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
    if (Busy()) return false;
    Queue(std::move(call));
    return true;
  }

  // Makes `call` once the call in flight has ended, at once when none is. Only when it began at
  // once does the caller wait for it, at most `limit` of real time, letting window events run:
  // nothing waits on another's call. Its answer, there once the call has ended.
  template <class Call>
  auto Ask(std::chrono::milliseconds limit, Call call) -> Answering<decltype(call())> {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool beganAtOnce = !Busy();
    auto answer = Queue(std::move(call));
    if (beganAtOnce) {
      WaitUntil(
          [&answer](std::chrono::milliseconds wait) {
            return answer.wait_for(wait) == std::future_status::ready;
          },
          deadline);
    }
    return answer;
  }

  // Waits for `answer`, letting window events run, until `deadline`, also when its call waits its
  // turn behind another: a caller waits only for its own answer; true when it has come.
  template <class Answer>
  bool AwaitWithin(const Answering<Answer>& answer,
                   std::chrono::steady_clock::time_point deadline) {
    return WaitUntil(
        [&answer](std::chrono::milliseconds wait) {
          return answer.wait_for(wait) == std::future_status::ready;
        },
        deadline);
  }

  // Waits for the call in flight to end, then makes `call` and waits for its answer, letting
  // window events run; each ends within the client's own limit.
  template <class Call>
  auto Await(Call call) -> decltype(call()) {
    Settle();
    const auto answer = Queue(std::move(call));
    Settle();
    return answer.get();
  }

 private:
  // Makes `call` once the call in flight has ended, at once when none is; its answer.
  template <class Call>
  auto Queue(Call call) -> Answering<decltype(call())> {
    using Answer = decltype(call());
    auto task = std::make_shared<std::packaged_task<Answer()>>(std::move(call));
    Answering<Answer> answer = task->get_future().share();
    Start([task] { (*task)(); },
          [answer](std::chrono::milliseconds wait) {
            return answer.wait_for(wait) == std::future_status::ready;
          });
    return answer;
  }

  // Waits, letting window events run, until `ended` tells the call it watches has ended or
  // `deadline` has passed; true when it has ended.
  bool WaitUntil(const std::function<bool(std::chrono::milliseconds)>& ended,
                 std::chrono::steady_clock::time_point deadline);
  // Runs `run` on a thread of its own once the call in flight has ended; `endsWithin` tells
  // whether its call ends within a wait.
  void Start(std::function<void()> run, std::function<bool(std::chrono::milliseconds)> endsWithin);

  // The call last asked for: the thread it runs on (which first waits for the thread of the call
  // before), and whether it ends within a wait. A call counts as ended once its answer is there,
  // so that its holder may begin the next.
  std::future<void> thread_;
  std::function<bool(std::chrono::milliseconds)> endsWithin_;
};

}  // namespace torve::processlink
