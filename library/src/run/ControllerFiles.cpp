#include "run/ControllerFiles.h"

#include "run/FileReplace.h"
#include "torve/textio/Lines.h"

namespace torve::library {
namespace {

textio::DateTimeFields Now(const LibraryContext& ctx) { return RunTimeFields(ctx.clock()); }

bool Replace(const LibraryContext& ctx, const std::string& name, const std::string& bytes) {
  return ReplaceFileInFolder(ctx.folder, name, bytes);
}

}  // namespace

std::optional<ControllerFiles> ControllerFiles::ForName(const Name8& name) {
  std::string base(name.View());
  base = base.substr(0, base.find(' '));
  if (base.empty() || base == "." || base == "..") return std::nullopt;
  if (base.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
  return ControllerFiles(base);
}

void WriteErrorReport(const LibraryContext& ctx, const ControllerFiles& files, const Name8& name,
                      std::int32_t number) {
  Replace(ctx, files.Name("tv8"), textio::JoinLines(ErrorReportLines(name, number, Now(ctx))));
}

void WriteInputEcho(const ControllerCommon& cc, const LibraryContext& ctx,
                    const ControllerFiles& files) {
  Replace(ctx, files.Name("tv8"), textio::JoinLines(InputEchoLines(cc)));
}

void WriteSolution(const LibraryContext& ctx, const ControllerFiles& files,
                   const SolutionFile& solution) {
  Replace(ctx, files.Name("tv9"), solution.Bytes());
}

bool WriteFinalValues(const ControllerCommon& cc, const LibraryContext& ctx,
                      const ControllerFiles& files) {
  const std::string name = files.Name("tvo");
  if (Replace(ctx, name, textio::JoinLines(FinalValuesLines(cc)))) return true;
  RemoveFileInFolder(ctx.folder, name);
  Replace(ctx, files.Name("tv8"), textio::JoinLines(OpenFailureNoteLines(cc.CTRL_NAME, name, Now(ctx))));
  return false;
}

}  // namespace torve::library
