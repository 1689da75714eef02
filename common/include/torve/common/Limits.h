#pragma once
// Limits and fixed values of the controller files and tables.

#include <cstddef>

namespace torve::common {

// Tag table.
inline constexpr int MaxTags = 80;
inline constexpr int MaxMV = 30;
inline constexpr int MaxCV = 40;
inline constexpr int MaxDV = 10;
inline constexpr int MaxInputs = 40;  // MVs then DVs
inline constexpr int MaxMvAsDvColumns = 30;
// Number of trajectory (coincidence) points written on line 4 of the tag file.
inline constexpr int TagFileTrajectoryPoints = 15;

// Widths of the fixed texts.
inline constexpr std::size_t ControllerNameWidth = 8;
inline constexpr std::size_t TagNameWidth = 16;
inline constexpr std::size_t TagDescWidth = 26;
inline constexpr std::size_t StateWordWidth = 4;

// Model file and model horizon (minutes).
inline constexpr int MinModelHorizon = 10;
inline constexpr int MaxModelHorizon = 480;
inline constexpr int DefaultModelHorizon = 60;
inline constexpr int DefaultDataInterval = 60;
inline constexpr float NoModelGain = -99.99f;
inline constexpr float NoModelTolerance = 0.0001f;
inline constexpr int StepResponseFiles = 4;  // <NAME>.tw0 .. <NAME>.tw3

// Tuning file.
inline constexpr int TrajectoryPoints = 15;
inline constexpr float Unbounded = 1000000.0f;  // +INF is kept as 1000000, -INF as -1000000
inline constexpr float DefaultTrajectoryPenalty = 100.0f;

// Controller database and online queue. The workbench keeps 60 controllers and the wizard adds no
// controller to a database that lists 50. The queue is one file for the workbench and the online
// program: both keep at most 50 entries, so that a queue one takes the other takes too.
inline constexpr int WorkbenchMaxControllers = 60;
inline constexpr int MaxQueueEntries = 50;
inline constexpr int WizardMaxControllers = 50;
inline constexpr int DefaultQueuePeriod = 60;

}  // namespace torve::common
