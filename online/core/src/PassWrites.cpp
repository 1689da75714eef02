#include "torve/online/PassWrites.h"

#include "torve/online/BannerNotes.h"

namespace torve::online {

PassWrites::PassWrites(OnlineState& state)
    : state_(state), outermost_(state.CurrentPassWrites == nullptr) {
  if (outermost_) state_.CurrentPassWrites = this;
}

PassWrites::~PassWrites() {
  if (!outermost_) return;
  state_.CurrentPassWrites = nullptr;
  for (const auto& [folder, allWritten] : allWrittenIn_) {
    if (allWritten) EndWriteNotesIn(state_, folder);
  }
}

void PassWrites::Note(const std::filesystem::path& path, bool written) {
  bool& allWritten = allWrittenIn_.try_emplace(path.parent_path(), true).first->second;
  allWritten = allWritten && written;
}

}  // namespace torve::online
