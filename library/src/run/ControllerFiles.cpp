/*
 * Turns the run's results into text and hands each to WriteWithRetry under a name built from the
 * controller name and an extension. The error report and the input echo share tv8, so the later
 * one replaces the other. Only WriteFinalValues passes the outcome on to its caller.
 */
#include "run/ControllerFiles.h"

#include <string>
#include <utility>

#include "torve/library/LibraryFiles.h"
#include "torve/textio/Lines.h"

namespace torve::library {
namespace {

bool Write(const ControllerCommon& cc, const LibraryContext& ctx, const char* extension,
           std::string bytes) {
  return WriteWithRetry(ctx, cc.CTRL_NAME, ControllerFileName(cc.CTRL_NAME, extension),
                        std::move(bytes));
}

}  // namespace

void WriteErrorReport(const LibraryContext& ctx, const Name8& name, std::int32_t number,
                      const std::string& cause) {
  WriteWithRetry(ctx, name, ControllerFileName(name, "tv8"),
                 textio::JoinLines(ErrorReportLines(name, number, ctx.clock(), cause)));
}

void WriteInputEcho(const ControllerCommon& cc, const LibraryContext& ctx) {
  Write(cc, ctx, "tv8", textio::JoinLines(InputEchoLines(cc)));
}

// Take leaves `solution` empty, so a second call without new blocks would hand over an empty text.
void WriteSolution(const ControllerCommon& cc, const LibraryContext& ctx, SolutionFile& solution) {
  Write(cc, ctx, "tv9", solution.Take());
}

bool WriteFinalValues(const ControllerCommon& cc, const LibraryContext& ctx) {
  return Write(cc, ctx, "tvo", textio::JoinLines(FinalValuesLines(cc)));
}

}  // namespace torve::library
