#pragma once
// A simulated plant for tests and benchmarks of the online program: every CV answers each model
// input (MVs, then DVs) as a first-order lag with dead time, with the gain, time constant and dead
// time (minutes) of the controller's model. Pairs with source "Z" or gain -99.99 give no response.
// The plant moves on the clock in 1-s steps from a steady state the test sets; there is no noise.
// Besides the process values it holds the tags a test sets by name (quality codes, statuses, COMP
// requests, master, PRED/CONTROL and standby switches) and echoes whatever the controller writes,
// so a written watchdog reads back.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "torve/common/ModelData.h"
#include "torve/common/TagTable.h"
#include "torve/ui/Clock.h"

namespace torve::link::plant {

class PlantSimulator {
 public:
  // The plant of `model` over the model inputs and outputs of `tags`, at rest with every value 0
  // at the clock's present time.
  PlantSimulator(const common::TagTable& tags, const common::ModelData& model,
                 const ui::Clock& clock);

  // Sets the steady state: every pair response back to rest and its input history cleared, each
  // named input (MV or DV) and CV to the given value (missing names keep their value). The
  // responses start from here at the clock's present time. Throws std::invalid_argument on a name
  // that is no model input or output.
  void SetSteadyState(const std::map<std::string, double>& values);

  // Moves the DV `name` to `value` from now on. Throws std::invalid_argument on a name that is no
  // DV.
  void MoveDisturbance(const std::string& name, double value);

  // Ties the written tag `tag` to the MV `mv`: while one is written, the MV's present setpoint
  // follows it; otherwise it holds. Throws std::invalid_argument on a name that is no MV.
  void BindSetpoint(const std::string& mv, const std::string& tag);

  // Makes the link tag `tag` read the present value of the model input or CV `variable` (an MV's
  // present setpoint, a CV's measurement). Throws std::invalid_argument on a name that is neither.
  void BindMeasurement(const std::string& variable, const std::string& tag);

  // A tag the test sets (quality code, status, COMP request, master, switch).
  void Set(const std::string& tag, double value);

  // A value the controller writes: an MV's bound setpoint tag moves that MV from now on; every
  // written value reads back under its own name (the watchdog echo).
  void Write(const std::string& tag, double value);

  // Brings the plant up to the clock's present time in whole 1-s steps.
  void Advance();

  // The present value of `tag` after Advance: a model input or output, or one bound to the tag,
  // else the value last set or written under that name, else 0.
  double Read(const std::string& tag) const;

 private:
  struct Pair {
    double gain = 0.0;
    double decay = 0.0;  // the share of the response kept over one second
    int deadSteps = 0;   // dead time in 1-s steps
    double response = 0.0;
  };
  // Index into inputs_ of a model input, or -1.
  int InputIndex(const std::string& name) const;
  // The present value of a model input or CV, or nothing for another name.
  std::optional<double> VariableValue(const std::string& name) const;
  // One 1-s step of every pair.
  void Step();

  const ui::Clock& clock_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> cvNames_;
  int numMV_ = 0;
  std::vector<double> inputs_;        // present input values
  std::vector<double> steadyInputs_;  // the inputs of the steady state
  std::vector<double> steadyCvs_;
  // Per input the deviations of the past steps, newest last, as long as the longest dead time.
  std::vector<std::vector<double>> history_;
  std::vector<std::vector<Pair>> pairs_;                // [cv][input]
  std::map<std::string, std::string> setpointTags_;     // written tag -> MV name
  std::map<std::string, std::string> measurementTags_;  // read tag -> input or CV name
  std::map<std::string, double> tagValues_;
  std::chrono::system_clock::time_point time_;
};

}  // namespace torve::link::plant
