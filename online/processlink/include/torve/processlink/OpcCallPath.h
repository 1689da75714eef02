#pragma once
// The one way an OPC client module reaches its server, each call run away from the window
// thread, whose events run while the caller waits. Reads and writes go in two lanes of their
// own, each one call at a time and in the order asked, so that a pass's read is not held up by
// the writes of the pass before, nor these by the read; every other call (a connect, a
// reconnect, the items' set-up, a link stop) goes alone: it begins once both lanes have ended
// their calls, and nothing begins beside it. A call asked for behind another waits its turn; a
// pass waits only for a call it began on a free lane, at most a limit, and never on a call left
// in flight (that call ends within the client's own limit). The answer of a call stays with
// whoever holds it, to be taken once the call has ended.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace torve::processlink {

class OpcCallPath {
 public:
  // The lane of a call that may be in flight beside a call of the other lane.
  enum class Lane : std::size_t { Reads, Writes };

  // The answer of a call on the path: there once the call has ended (an exception the call threw
  // comes out of get()).
  template <class Answer>
  using Answering = std::shared_future<Answer>;

  OpcCallPath() = default;
  // Waits for the calls in flight.
  ~OpcCallPath();
  OpcCallPath(const OpcCallPath&) = delete;
  OpcCallPath& operator=(const OpcCallPath&) = delete;

  // True while a call is in flight, in either lane or alone.
  bool Busy() const;
  // True while a call of `lane`, or one going alone, is in flight.
  bool Busy(Lane lane) const;
  // Waits, letting window events run, until no call is in flight.
  void Settle();

  // True once the call of `answer` has ended.
  template <class Answer>
  static bool Ended(const Answering<Answer>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // Starts `call` in the background, alone; false, with nothing started, while a call is in
  // flight.
  template <class Call>
  bool Begin(Call call) {
    if (Busy()) return false;
    Queue(std::nullopt, std::move(call));
    return true;
  }

  // Makes `call` in `lane` once the calls asked for before in it have ended, at once when none
  // is in flight. Only when it began at once does the caller wait for it, at most `limit` of real
  // time, letting window events run: nothing waits on another's call. Its answer, there once the
  // call has ended.
  template <class Call>
  auto Ask(Lane lane, std::chrono::milliseconds limit, Call call) -> Answering<decltype(call())> {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool beganAtOnce = !Busy(lane);
    auto answer = Queue(lane, std::move(call));
    if (beganAtOnce) AwaitWithin(answer, deadline);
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

  // Waits for the calls in flight to end, then makes `call` alone and waits for its answer,
  // letting window events run; each ends within the client's own limit.
  template <class Call>
  auto Await(Call call) -> decltype(call()) {
    Settle();
    const auto answer = Queue(std::nullopt, std::move(call));
    Settle();
    return answer.get();
  }

 private:
  using EndsWithin = std::function<bool(std::chrono::milliseconds)>;

  // Makes `call` in `lane`, or alone without one, once the calls it waits for have ended; its
  // answer.
  template <class Call>
  auto Queue(std::optional<Lane> lane, Call call) -> Answering<decltype(call())> {
    using Answer = decltype(call());
    auto task = std::make_shared<std::packaged_task<Answer()>>(std::move(call));
    Answering<Answer> answer = task->get_future().share();
    Start(
        lane, [task] { (*task)(); },
        [answer](std::chrono::milliseconds wait) {
          return answer.wait_for(wait) == std::future_status::ready;
        });
    return answer;
  }

  // Waits, letting window events run, until `ended` tells the call it watches has ended or
  // `deadline` has passed; true when it has ended.
  bool WaitUntil(const EndsWithin& ended, std::chrono::steady_clock::time_point deadline);
  // Runs `run` on a thread of its own once the last call of `lane` has ended, or, without a lane,
  // once the last call of each lane has; `endsWithin` tells whether its call ends within a wait.
  void Start(std::optional<Lane> lane, std::function<void()> run, EndsWithin endsWithin);

  // The call last asked for in a lane (a call going alone is the last of both): the thread it
  // runs on (which first waits for the threads of the calls before it), and whether it ends
  // within a wait. A call counts as ended once its answer is there, so that its holder may begin
  // the next.
  struct Last {
    std::shared_future<void> thread;
    EndsWithin endsWithin;
  };
  std::array<Last, 2> lanes_;
};

}  // namespace torve::processlink
