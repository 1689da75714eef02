#pragma once
// The queue's inbox (OwnerRequests::Queue): the start, stop and mode requests of queue entries, as
// the main window's mode buttons, the plant's switches read by the link, the link control and a tag
// save ask them. Every asker posts here; the queue module alone takes them, in the order they were
// asked, when it next writes the queue (WriteOnlineQueue), which every asker does right after it
// asks: the flags and the queue file then say the request, as the scheduler serves it.

#include <utility>
#include <vector>

namespace torve::online {

// One request for a queue entry's start flag, countdown and predict flag.
struct QueueRequest {
  enum class Kind {
    PredictStart,        // a start in PREDICT at the next scheduler pass
    StartFromPlant,      // the plant's master switch: a start in PREDICT, the countdown at the
                         // period, so that the switch held on asks once
    Stop,                // a stop, served by the next scheduler pass
    PredictFromRunning,  // a running entry goes on in PREDICT, its countdown restarted
    Control,             // the entry goes on, or starts, in CONTROL
    PredictFlag,         // the plant's PRED/CONTROL switch: `predict` only, nothing else
  };
  int entry = 0;
  Kind kind = Kind::Stop;
  // For PredictFlag: 1 PREDICT, 0 CONTROL.
  int predict = 0;
};

class QueueRequests {
 public:
  void AskPredictStart(int entry) { Post({entry, QueueRequest::Kind::PredictStart}); }
  void AskStartFromPlant(int entry) { Post({entry, QueueRequest::Kind::StartFromPlant}); }
  void AskStop(int entry) { Post({entry, QueueRequest::Kind::Stop}); }
  void AskPredictFromRunning(int entry) { Post({entry, QueueRequest::Kind::PredictFromRunning}); }
  void AskControl(int entry) { Post({entry, QueueRequest::Kind::Control}); }
  void AskPredictFlag(int entry, int predict) {
    Post({entry, QueueRequest::Kind::PredictFlag, predict});
  }

  // The queue module takes them all, oldest first; none is pending afterwards.
  std::vector<QueueRequest> Take() { return std::exchange(pending_, {}); }

 private:
  void Post(QueueRequest request) { pending_.push_back(request); }

  std::vector<QueueRequest> pending_;
};

}  // namespace torve::online
