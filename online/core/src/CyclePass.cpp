/*
 * Collects, per folder, whether the writes noted during a cycle pass succeeded, and ends the write
 * notes of wholly successful folders when the outermost CyclePass is destroyed; nested passes
 * share its map.
 */
#include "torve/online/CyclePass.h"

#include <utility>

#include "torve/online/BannerNotes.h"

namespace torve::online {

CyclePass::CyclePass(OnlineState& state)
    : state_(state), reports_(state), outermost_(!state.PassWritesByFolder) {
  if (outermost_) state_.PassWritesByFolder.emplace();
}

CyclePass::~CyclePass() {
  if (!outermost_) return;
  const auto folders = std::move(*state_.PassWritesByFolder);
  state_.PassWritesByFolder.reset();
  for (const auto& [folder, allWritten] : folders) {
    if (allWritten) EndWriteNotesIn(state_, folder);
  }
}

void NotePassWrite(OnlineState& state, const std::filesystem::path& path, bool written) {
  if (!state.PassWritesByFolder) return;
  // A folder starts as true and one failure sticks: true, false, true gives false.
  bool& allWritten = state.PassWritesByFolder->try_emplace(path.parent_path(), true).first->second;
  allWritten = allWritten && written;
}

}  // namespace torve::online
