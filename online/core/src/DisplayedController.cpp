#include "torve/online/DisplayedController.h"

#include "torve/online/ContextProcessDataFile.h"
#include "torve/online/ContextTuningFile.h"
#include "torve/online/Results.h"
#include "torve/online/TagModelFiles.h"

namespace torve::online {

void DisplayedController::PlaceInQueue(int entry) {
  context_.Entry = entry;
  context_.Gates.Tuning.reset();
  context_.Gates.Process.reset();
}

void DisplayedController::MarkNoPrediction(float mark) {
  for (int cv = 1; cv <= common::MaxCV; ++cv) context_.Prediction.PredCvValue(cv, 1) = mark;
}

void DisplayedController::FitHorizonToRunPeriod(int runFrequency) {
  context_.ModelHorizon = ModelHorizonInRunSteps(context_.Model, runFrequency);
}

void DisplayedController::ReadTags(OnlineState& state) {
  ReadTagFile(state, context_);
}

void DisplayedController::ReadModel(OnlineState& state) {
  ReadModelFile(state, context_);
}

void DisplayedController::ReadTuning(OnlineState& state) {
  ReadTuningFile(state, context_);
}

void DisplayedController::ReadProcessData(OnlineState& state) {
  ReadProcessDataFile(state, context_);
}

void DisplayedController::ReadResults(OnlineState& state, int& result) {
  online::ReadResults(state, context_, result);
}

void DisplayedController::WriteTuning(OnlineState& state) {
  WriteTuningFile(state, context_);
}

void DisplayedController::WriteProcessData(OnlineState& state) {
  WriteProcessDataFile(state, context_);
}

void DisplayedController::StampFile(const std::optional<std::string>& date,
                                    const std::optional<std::string>& time) {
  if (date) context_.FileDate = *date;
  if (time) context_.FileTime = *time;
}

}  // namespace torve::online
