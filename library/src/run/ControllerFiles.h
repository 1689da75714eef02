#pragma once
// Writing the run's result files into the controller's folder, each replaced whole (a reader never
// sees half of one), with the retries and the open-failure note of the library's file services.

#include <cstdint>

#include "results/ResultFiles.h"
#include "torve/library/ControllerCommon.h"
#include "torve/library/LibraryContext.h"

namespace torve::library {

// Replaces <NAME>.tv8 by the error report of `number` and its `cause` (ErrorReportLines), stamped
// with the clock's present reading.
void WriteErrorReport(const LibraryContext& ctx, const Name8& name, std::int32_t number,
                      const std::string& cause = {});

// Replaces <NAME>.tv8 by the input echo of the run.
void WriteInputEcho(const ControllerCommon& cc, const LibraryContext& ctx);

// Replaces <NAME>.tv9 by the solution collected so far, taking its bytes.
void WriteSolution(const ControllerCommon& cc, const LibraryContext& ctx, SolutionFile& solution);

// Replaces <NAME>.tvo by the final values of the result blocks. False when it could not be
// written; <NAME>.tv8 then holds the open-failure note naming it.
bool WriteFinalValues(const ControllerCommon& cc, const LibraryContext& ctx);

}  // namespace torve::library
