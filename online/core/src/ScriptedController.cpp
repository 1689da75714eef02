/*
 * Binds a controller's context to named members and, on request, writes its tag file, its model
 * file or both, as the two change flags tell.
 */
#include "torve/online/ScriptedController.h"

#include "torve/online/TagModelFiles.h"

namespace torve::online {

ScriptedController::ScriptedController(ControllerContext& context)
    : Tuning(context.Tuning),
      Process(context.Process),
      Results(context.Results),
      Model(context.Model),
      MvAsDvMatrix(context.MvAsDvMatrix),
      ModelChanged(context.ModelChanged),
      MvAsDvChanged(context.MvAsDvChanged),
      context_(context) {}

void ScriptedController::WriteChanges(OnlineState& state) {
  if (MvAsDvChanged != 0) {
    // The tag file is built from the name lists, so the matrix has to be turned into them first.
    MatrixToMvAsDv(context_);
    int result = 0;
    WriteTagFile(state, context_, result);
    MvAsDvChanged = 0;
  }
  if (ModelChanged != 0) {
    WriteModelFile(state, context_);
    ModelChanged = 0;
  }
}

}  // namespace torve::online
